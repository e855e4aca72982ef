// What the tests of the raster print formats share: a device interface
// that answers the print options dialogs as the test says and records what
// each was given, a control channel that can use the printable area and
// records what it is told, and a file written through a device or the bare
// core writer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_file_support.h"
#include "output_test_support.h"
#include "rastra_ctrlchannel.h"
#include "rastra_deviceui.h"

namespace print_format_test {

// Installed while it lives. Each dialog records its template and the values
// it was given; `answer` (empty: Cancel) is written back on OK.
class DialogUi : public CIDeviceUi {
 public:
  DialogUi() : m_previous(CISetDeviceUi(this)) {}
  ~DialogUi() override { CISetDeviceUi(m_previous); }
  DialogUi(const DialogUi&) = delete;
  DialogUi& operator=(const DialogUi&) = delete;

  struct Shown {
    int templateId;
    std::vector<int> values;
  };
  std::vector<Shown> shown;
  std::vector<int> answer;

  int RunPrintOptionsDialog(int templateId, int* values, int count, CWnd*) override {
    shown.push_back({templateId, std::vector<int>(values, values + count)});
    if (answer.empty()) return 0;
    for (int i = 0; i < count && i < static_cast<int>(answer.size()); ++i) values[i] = answer[static_cast<size_t>(i)];
    return 1;
  }

 private:
  CIDeviceUi* m_previous;
};

// A channel whose language offers the printable area (when `area` is 1);
// records the areas it is set to and writes nothing.
class AreaChannel : public CICtrlChannel {
 public:
  AreaChannel(int area, std::vector<std::string>* log, std::string name)
      : m_area(area), m_log(log), m_name(std::move(name)) {}

 protected:
  int DevOpen(const CString&, int) override { return 1; }
  int DevClose() override { return 1; }
  void DevSetFileMode(int) override {}
  int DevSetResolution(int) override { return 0; }
  int DevSetCopies(int) override { return 0; }
  int DevSetSets(int) override { return 0; }
  int DevSetMediaSource(int) override { return 0; }
  int DevSetQuality(int) override { return 0; }
  int DevSetArea(int area) override {
    m_log->push_back(m_name + ".SetArea(" + std::to_string(area) + ")");
    return 1;
  }
  int DevCanUseResolution() override { return 0; }
  int DevCanUseCopies() override { return 0; }
  int DevCanUseSets() override { return 0; }
  int DevCanUseMediaSource() override { return 0; }
  int DevCanUseQuality() override { return 0; }
  int DevCanUseArea() override { return m_area; }
  int DevCanUseEncapsulation() override { return 1; }
  CICtrlChannel* CreateSubChannel() override { return nullptr; }
  int DevOpen(const CString&) override { return 1; }

 private:
  int m_area;
  std::vector<std::string>* m_log;
  std::string m_name;
};

// Writes `lines` packed rows of the picture, in the order given by
// `order` (row numbers), through a bare standard output device of `type`
// announcing `announced` lines; the file's bytes.
inline output_test::Bytes BareWrite(int type, const format_test::Picture& p, const std::vector<int>& order,
                                     int announced, int resolution, const std::string& path) {
  CIStdOutputDevice device(type, CI_DT_PACKED, CString(path.c_str()), CI_SINK_FILE);
  EXPECT_EQ(1, device.Open(resolution, announced));
  const int rowBytes = (p.width + 7) / 8;
  for (int y : order) {
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y)) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    CIImageData line(row.data(), p.width, 1, CI_DT_PACKED);
    EXPECT_EQ(1, device.Write(&line)) << "row " << y;
  }
  EXPECT_EQ(1, device.Close());
  return output_test::ReadFile(path);
}

}  // namespace print_format_test
