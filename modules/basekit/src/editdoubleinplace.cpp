/*
 * Joins the in-place editing template to the validated real-number field.
 */
#include "basekit_editdoubleinplace.h"

CXEditDoubleInPlace::CXEditDoubleInPlace(int item, int subItem, CString text)
    : CXEditInPlaceOf<CXEditDouble>(item, subItem, std::move(text)) {}

CXEditDoubleInPlace::~CXEditDoubleInPlace() = default;
