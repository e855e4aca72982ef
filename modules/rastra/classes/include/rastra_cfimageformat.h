#pragma once

// CFImageFormat: a handle over a registered image format. The format
// belongs to the registry: deleting the handle leaves it alone.

#include "basekit_objects.h"
#include "rastra_export.h"

class CIImageFormat;
class CFOutputDevice;

class RASTRA_API CFImageFormat {
 public:
  // `format` is a CIImageFormat (the base object itself, not a derived
  // format's address: the base is virtual in the standard formats).
  explicit CFImageFormat(void* format);
  CFImageFormat(const CFImageFormat&) = delete;
  CFImageFormat& operator=(const CFImageFormat&) = delete;
  virtual ~CFImageFormat();

  const char* GetDescription();
  const char* GetPattern();
  int GetFormat();
  int Match(unsigned mask);
  unsigned DataType();
  // The format's options dialog for lines of `dataType`.
  int InvokeOptionsDialog(int dataType);
  int HasOptionsDialog();
  // The short name as a value of its own (the format keeps its name as a
  // value and hands out copies, so no pointer into it would outlive the
  // call).
  CXString GetShortName();
  // A new output device of the format for lines of `dataType` written to
  // `path`, in a new handle; null when the format makes none.
  CFOutputDevice* CreateOutputFile(char* path, int dataType);

 private:
  CIImageFormat* m_format;
};
