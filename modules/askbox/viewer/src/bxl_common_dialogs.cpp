/*
 * Defines the constructor and virtual destructor as defaults, without further work.
 */
#include "bxl_common_dialogs.h"

BxlCommonDialogs::BxlCommonDialogs() = default;
BxlCommonDialogs::~BxlCommonDialogs() = default;
