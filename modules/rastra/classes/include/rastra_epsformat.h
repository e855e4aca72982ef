// The Encapsulated PostScript image format (public number 8, core type 7):
// bilevel, grey and RGB lines, no options; the core reads the files too.
#pragma once

#include "rastra_plainformats.h"

class RASTRA_API CIEpsOutputFile : public CIPlainOutputFile<CI_TYPE_EPS> {
 public:
  CIEpsOutputFile(int dataType, const CString& path) : CIPlainOutputFile<CI_TYPE_EPS>(dataType, path) {}
};

class RASTRA_API CIEpsImageFormat : public CIPlainImageFormat<8, CIEpsOutputFile> {
 public:
  CIEpsImageFormat() : CIImageFormat("Encapsulated Postscript (*.eps)", "eps", 307, CI_TYPE_EPS, 0) {}
};
