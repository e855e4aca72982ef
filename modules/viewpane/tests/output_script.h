// What the save, print and crop tests share: an output device of the image
// library that records the lines it is given and can be told to fail, a
// format that makes it, and the selectors' dialogs answered by script (a
// dialog without a scripted answer is cancelled).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rastra_imageformat.h"
#include "rastra_outputdevice.h"
#include "rastra_printer.h"
#include "rastra_selectors.h"

namespace viewer_test {

class RecordingOutput : public CIOutputDevice {
 public:
  struct Line {
    int dataType = 0;
    int width = 0;
    std::vector<unsigned char> bytes;  // red, green, blue of each pixel; packed bits for bilevel
  };
  // Writing line `failAt` (from 0) fails; -1 never.
  int failAt = -1;
  bool failClose = false;
  bool opened = false;
  bool closed = false;
  std::vector<Line> lines;
  std::vector<unsigned char> red, green, blue;  // the palette given to the device
  std::string name;

 protected:
  using CIOutputDevice::DevWrite;
  int DevOpen(int) override { return opened = true; }
  int DevClose() override {
    closed = true;
    return failClose ? 0 : 1;
  }
  int DevWrite(CIImageData* line) override;
  int DevSetDeviceName(char* n) override {
    name = n ? n : "";
    return 1;
  }
  CXString DevGetDeviceName() override { return CXString(name.c_str()); }
};

// Makes one RecordingOutput per save, configured by `setUp`.
class RecordingFormat : public CIImageFormat {
 public:
  RecordingFormat() : CIImageFormat("Recorded (*.rec)", "rec", CI_ALL_LINE_DATA_TYPES, 0, 0) {}
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  CIInputDevice* CreateInputDevice(char* path) override;
  int CanRead(const char*) override { return 1; }

  std::function<void(RecordingOutput&)> setUp;
  // The devices made, each deleted by its owner: read only before then.
  std::vector<RecordingOutput*> made;
  std::vector<int> dataTypes;
  // Made by CreateInputDevice (the test's own input), or null.
  std::function<CIInputDevice*()> input;
};

// The selectors' dialogs for the test's life.
class ScriptedOutputDialogs : public CISelectorDialogs {
 public:
  ScriptedOutputDialogs() { m_previous = CISetSelectorDialogs(this); }
  ~ScriptedOutputDialogs() override { CISetSelectorDialogs(m_previous); }

  int RunOpenDialog(HWND, unsigned, std::string* path, CIImageFormat** format) override;
  int RunSaveAsDialog(HWND, int dataType, const char* initialName, unsigned, std::string* path,
                      CIImageFormat** format) override;
  CIPrinter* RunPrintDialog(HWND, int dataType, bool, BYTE*, bool) override;

  // Answers of the open and save-as dialogs: the path, with `format`.
  std::vector<std::string> openAnswers, saveAnswers;
  CIImageFormat* format = nullptr;
  // Answers of the print dialog: each makes a printer (null: cancelled).
  std::vector<std::function<CIPrinter*()>> printAnswers;
  int openRuns = 0, saveRuns = 0, printRuns = 0;
  std::vector<int> saveDataTypes, printDataTypes;

 private:
  CISelectorDialogs* m_previous = nullptr;
};

}  // namespace viewer_test
