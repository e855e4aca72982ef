// The bases of the image file formats.
//
// A format describes itself (description for the file dialogs, extension,
// file-name pattern, the line data types it writes, the conversion core's
// format type code), makes the input device that reads a file of the format
// and the output device that writes one, tells whether a file is of its
// format and runs its options dialog.
//
// CIOutputFormat is the writing side, CIInputFormat the reading side,
// CIImageFormat both with the texts, and CIStdImageFormat reads through the
// conversion core. A concrete format derives from CIStdImageFormat, gives
// its five values to the virtual base CIImageFormat in its own constructor
// and overrides GetFormat, CreateOutputDevice and InvokeOptionsDialog (and
// CanBeLoaded when it cannot be read):
//
//   class CIFooImageFormat : public CIStdImageFormat {
//    public:
//     CIFooImageFormat() : CIImageFormat("Foo (*.foo)", "foo", 3, 99, 1) {}
//     int GetFormat() override { return 42; }
//     CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
//     int InvokeOptionsDialog(int dataType) override {
//       return RunOptionsDialog(170, dataType);
//     }
//   };
//
// Formats are not copyable: the registry owns each one.
#pragma once

#include "basekit_objects.h"
#include "rastra_export.h"

class CIInputDevice;
class CIOutputDevice;

class RASTRA_API CIOutputFormat {
 public:
  CIOutputFormat(const CIOutputFormat&) = delete;
  CIOutputFormat& operator=(const CIOutputFormat&) = delete;

  // A new output device that writes a file of the format, or a device of
  // the format, with lines of `dataType`; the caller owns it.
  virtual CIOutputDevice* CreateOutputDevice(int dataType, CXString path) = 0;
  // Runs the options dialog for lines of `dataType`; 0 in the base.
  virtual int InvokeOptionsDialog(int dataType);
  virtual ~CIOutputFormat();
  // Nonzero when the file at `path` is of this format.
  virtual int CanRead(const char* path) = 0;
  // The public format number (0 in the bases).
  virtual int GetFormat();

  // Nonzero when `mask` and the accepted data types share a bit.
  int Match(unsigned mask) const { return (mask & m_dataTypes) != 0 ? 1 : 0; }
  // The mask of accepted line data types.
  unsigned DataType() const { return m_dataTypes; }
  int HasOptionsDialog() const { return m_hasOptionsDialog; }
  // The short name: empty for image formats, the name of a print format.
  CXString GetShortName() const { return m_shortName; }

 protected:
  CIOutputFormat(unsigned dataTypes, int hasOptionsDialog);
  // Accepts nothing and has no dialog until a derived class says otherwise
  // (writes "CIOutputFormat()\n" to the debugger output).
  CIOutputFormat();
  void SetShortName(CXString name) { m_shortName = name; }

 private:
  int m_hasOptionsDialog = 0;
  CXString m_shortName;
  unsigned m_dataTypes = 0;
};

class RASTRA_API CIInputFormat {
 public:
  CIInputFormat() = default;
  CIInputFormat(const CIInputFormat&) = delete;
  CIInputFormat& operator=(const CIInputFormat&) = delete;
  virtual ~CIInputFormat();

  // A new input device that reads the file at `path`; the caller owns it.
  virtual CIInputDevice* CreateInputDevice(char* path) = 0;
  // 1: the format can be read; the write-only formats answer 0.
  virtual int CanBeLoaded();
};

class RASTRA_API CIImageFormat : public CIOutputFormat, public CIInputFormat {
 public:
  // Copies both texts (null is taken as empty); the pattern is "*." and
  // the extension. `tag` is the conversion core's format type code.
  CIImageFormat(const char* description, const char* extension, unsigned dataTypes, int tag,
                int hasOptionsDialog);
  ~CIImageFormat() override;

  // The format's own texts, valid as long as the format.
  const char* GetDescription() const { return m_description; }
  const char* GetPattern() const { return m_pattern; }
  const char* GetExtension() const { return m_extension; }
  int GetFormat() override;

 protected:
  // All texts empty, tag 0.
  CIImageFormat();
  int GetTag() const { return m_tag; }

  // The options dialog of a format: runs the setup dialog on template
  // `templateId` for lines of `dataType` through the device interface
  // (CIDeviceUi::RunFormatOptionsDialog, which gives it the library's
  // translator and settings store); `value` is the in-out value of a dialog
  // that keeps no stored values itself (null otherwise). Returns 1 whatever
  // the user pressed, and 1 when nothing can be shown.
  static int RunOptionsDialog(int templateId, int dataType, int* value = nullptr);

 private:
  CXString m_description;
  CXString m_pattern;
  CXString m_extension;
  int m_tag = 0;
};

// A format read through the conversion core.
class RASTRA_API CIStdImageFormat : public virtual CIImageFormat {
 public:
  ~CIStdImageFormat() override;

  // A new CIStdInputDevice on `path`.
  CIInputDevice* CreateInputDevice(char* path) override;
  // Nonzero when the core's recognition of `path` (by extension, with a
  // look into the file where several types share one) gives the tag.
  int CanRead(const char* path) override;
  int GetFormat() override;

 protected:
  CIStdImageFormat() = default;
};
