// The bases of the print formats: printer languages that the library sends
// to a printer through a printer profile.
//
// A print format has a short name (under which profiles name it and under
// which it keeps its options, a subsection of the profile's section), the
// mask of line data types it accepts, and makes the output device that
// writes its language. CIStdPrintFormat writes through the conversion core
// with a standard output device; a format with options derives from it,
// adds its option fields and overrides the slots it needs:
//
//   ReadOptions(storage)          the storage stands in the profile's
//   InvokeOptionsDialog(storage)  section; change into the short name, read
//                                 (and write), change back with "..".
//
// Formats are not copyable: the print format registry owns each one and
// deletes it through this base.
#pragma once

#include "basekit_objects.h"
#include "rastra_export.h"

class CIOutputDevice;
class CIPersistentStorage;

// The mask of line data types that every registered print format accepts:
// every data type but 4096.
constexpr unsigned CI_PRINT_DATA_TYPES = 2035;

// The two flags a format is made with: whether InvokeOptionsDialog shows a
// dialog, and whether the options it keeps hold a resolution of their own.
enum CIOptionsDialog : int {
  CI_NO_OPTIONS_DIALOG = 0,
  CI_HAS_OPTIONS_DIALOG = 1,
};
enum CIOptionsResolution : int {
  CI_OPTIONS_WITHOUT_RESOLUTION = 0,
  CI_OPTIONS_WITH_RESOLUTION = 1,
};

class RASTRA_API CIPrintFormat {
 public:
  CIPrintFormat(const CIPrintFormat&) = delete;
  CIPrintFormat& operator=(const CIPrintFormat&) = delete;
  virtual ~CIPrintFormat();

  // A new output device writing this language for lines of `dataType` to
  // the device (printer queue) `name`; the caller owns it; null on failure.
  virtual CIOutputDevice* CreateOutputDevice(int dataType, CXString name) = 0;
  // Shows the options dialog and stores the options; nothing in the base.
  virtual void InvokeOptionsDialog(CIPersistentStorage* storage);
  // Reads the options into the format; nothing in the base.
  virtual void ReadOptions(CIPersistentStorage* storage);
  // The resolution (dpi) the format proposes for a new profile.
  virtual int GetDefaultResolution() = 0;

  // Nonzero when `mask` and the accepted data types share a bit.
  int Match(unsigned mask) const { return (mask & m_dataTypes) != 0 ? 1 : 0; }
  unsigned DataType() const { return m_dataTypes; }
  int HasOptionsDialog() const { return m_hasOptionsDialog; }
  // Nonzero only when the format has an options dialog whose options hold
  // a resolution of their own (the profile's resolution field then shows
  // GetDefaultResolution and is disabled).
  int OptionsHasResolution() const { return m_hasOptionsDialog && m_optionsHaveResolution ? 1 : 0; }
  CXString GetShortName() const { return m_shortName; }

 protected:
  CIPrintFormat(unsigned dataTypes, int hasOptionsDialog, int optionsHaveResolution);
  CIPrintFormat();
  void SetShortName(const CXString& name) { m_shortName = name; }

 private:
  unsigned m_dataTypes = 0;
  int m_hasOptionsDialog = 0;
  int m_optionsHaveResolution = 0;
  CXString m_shortName;
};

class RASTRA_API CIStdPrintFormat : public CIPrintFormat {
 public:
  // A standard output device of the core format `typeCode` on the sink kind
  // `sink` (CI_SINK_...).
  CIOutputDevice* CreateOutputDevice(int dataType, CXString name) override;

  int GetTypeCode() const { return m_typeCode; }
  int GetSink() const { return m_sink; }

 protected:
  CIStdPrintFormat(unsigned dataTypes, int hasOptionsDialog, int optionsHaveResolution, int typeCode,
                   int sink);

 private:
  int m_typeCode;
  int m_sink;
};
