/*
 * Records the lines written to an output device and answers the selectors' dialogs from queues, so
 * a save or print needs no user. A dialog hands out the format, the format makes and configures a
 * device, and the device copies each line it accepts. Answers are used up front first, and an
 * empty queue means cancel.
 */
#include "output_script.h"

namespace viewer_test {

int RecordingOutput::DevWrite(CIImageData* line) {
  // Refused lines are not stored, so the count is the index of the next line: with failAt 7, seven
  // lines are kept and the eighth fails.
  if (failAt == static_cast<int>(lines.size())) return 0;
  Line copy;
  copy.dataType = line->GetDataType();
  copy.width = line->GetWidth();
  if (copy.dataType == CI_DT_PACKED) {
    const unsigned char* bits = &line->R();
    // Rounds up to whole bytes: 37 pixels take 5.
    copy.bytes.assign(bits, bits + (copy.width + 7) / 8);
  } else {
    const int distance = line->GetDistance();
    for (int x = 0; x < copy.width; ++x) {
      copy.bytes.push_back((&line->R())[x * distance]);
      copy.bytes.push_back((&line->G())[x * distance]);
      copy.bytes.push_back((&line->B())[x * distance]);
    }
  }
  lines.push_back(std::move(copy));
  // A filled red marks the palette as already copied, so later lines skip it.
  if (CIPalette* palette = GetPalette(); palette && red.empty())
    for (int i = 0; i < palette->GetSize(); ++i) {
      const RGBTRIPLE c = palette->GetColor(i);
      red.push_back(c.rgbtRed);
      green.push_back(c.rgbtGreen);
      blue.push_back(c.rgbtBlue);
    }
  return 1;
}

CIOutputDevice* RecordingFormat::CreateOutputDevice(int dataType, CXString path) {
  auto* device = new RecordingOutput;
  device->name = static_cast<const char*>(path);
  // Runs before the device is handed over, so a failAt set here holds from the first line.
  if (setUp) setUp(*device);
  made.push_back(device);
  dataTypes.push_back(dataType);
  return device;
}

CIInputDevice* RecordingFormat::CreateInputDevice(char*) { return input ? input() : nullptr; }

int ScriptedOutputDialogs::RunOpenDialog(HWND, unsigned, std::string* path, CIImageFormat** chosen) {
  ++openRuns;
  if (openAnswers.empty()) return 0;
  *path = openAnswers.front();
  openAnswers.erase(openAnswers.begin());
  *chosen = format;
  return 1;
}

int ScriptedOutputDialogs::RunSaveAsDialog(HWND, int dataType, const char*, unsigned, std::string* path,
                                           CIImageFormat** chosen) {
  ++saveRuns;
  saveDataTypes.push_back(dataType);
  if (saveAnswers.empty()) return 0;
  *path = saveAnswers.front();
  saveAnswers.erase(saveAnswers.begin());
  *chosen = format;
  return 1;
}

CIPrinter* ScriptedOutputDialogs::RunPrintDialog(HWND, int dataType, bool, BYTE*, bool) {
  ++printRuns;
  printDataTypes.push_back(dataType);
  if (printAnswers.empty()) return nullptr;
  // Copied out first, because erase destroys the queued element.
  auto answer = printAnswers.front();
  printAnswers.erase(printAnswers.begin());
  return answer ? answer() : nullptr;
}

}  // namespace viewer_test
