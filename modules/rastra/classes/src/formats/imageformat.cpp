/*
 * Holds the base classes of the formats: what an output format can take, the texts that describe
 * an image format, and the standard way to read one. Derived formats supply their data through the
 * constructor and override the defaults here where they differ.
 */
#include "rastra_imageformat.h"

#include "pf/debug_output.h"
#include "rastra_ci.h"
#include "rastra_deviceui.h"
#include "rastra_stdinputdevice.h"

CIOutputFormat::CIOutputFormat(unsigned dataTypes, int hasOptionsDialog)
    : m_hasOptionsDialog(hasOptionsDialog), m_dataTypes(dataTypes) {}

CIOutputFormat::CIOutputFormat() { OutputDebugStringA("CIOutputFormat()\n"); }

CIOutputFormat::~CIOutputFormat() = default;

int CIOutputFormat::InvokeOptionsDialog(int) { return 0; }

int CIOutputFormat::GetFormat() { return 0; }

CIInputFormat::~CIInputFormat() = default;

int CIInputFormat::CanBeLoaded() { return 1; }

CIImageFormat::CIImageFormat(const char* description, const char* extension, unsigned dataTypes,
                             int tag, int hasOptionsDialog)
    : CIOutputFormat(dataTypes, hasOptionsDialog),
      m_description(description ? description : ""),
      m_extension(extension ? extension : ""),
      m_tag(tag) {
  // The file pattern is built from the extension, so "tif" gives "*.tif"; a null extension has
  // become empty by now and gives "*.".
  m_pattern = CXString("*.") + m_extension;
}

CIImageFormat::CIImageFormat() : CIOutputFormat(0, 0) {}

CIImageFormat::~CIImageFormat() = default;

int CIImageFormat::GetFormat() { return 0; }

int CIImageFormat::RunOptionsDialog(int templateId, int dataType, int* value) {
  CIGetDeviceUi()->RunFormatOptionsDialog(templateId, dataType, value);
  // The result is 1 however the dialog was closed, so it does not tell OK from Cancel.
  return 1;
}

CIStdImageFormat::~CIStdImageFormat() = default;

CIInputDevice* CIStdImageFormat::CreateInputDevice(char* path) {
  return new CIStdInputDevice(CXString(path ? path : ""));
}

int CIStdImageFormat::CanRead(const char* path) {
  if (!path) return 0;
  // The file is recognised by comparing the type the core reports with the format's own tag, not
  // by its extension.
  return ci_filetype(path) == GetTag() ? 1 : 0;
}

int CIStdImageFormat::GetFormat() { return 0; }
