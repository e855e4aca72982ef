// What the tests of the print formats that send a printer language of the
// conversion core share: a fixture with a fresh registry, a fresh core and
// the spooler's recording back end in a folder of its own; the recorded
// job; the same image written by the bare core writer into a file, as the
// reference a job's bytes must equal; and a device interface that answers
// the print formats' options dialogs as the test says.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pf/spooler.h"
#include "rasterformat_test_support.h"
#include "rastra_deviceui.h"
#include "spool_record_test_support.h"

namespace printlang_test {

using rasterformat_test::Bytes;
using rasterformat_test::Pixels;

// The printer queue the jobs are sent to.
inline const char* const kQueue = "Plotter";

class PrinterLanguageTest : public rasterformat_test::FormatTest {
 protected:
  void SetUp() override {
    FormatTest::SetUp();
    static int serial = 0;
    spool_ = output_test::TempFolder() + "/spool-" + std::to_string(++serial);
    std::filesystem::remove_all(spool_);
    std::filesystem::create_directories(spool_);
    setenv("PF_SPOOL_RECORD", spool_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PF_SPOOL_RECORD");
    std::filesystem::remove_all(spool_);
    FormatTest::TearDown();
  }

  // The jobs recorded so far, oldest first.
  std::vector<PfSpoolJob> Jobs() const { return spool_record_test::RecordedJobs(spool_); }
  // The bytes of the only recorded job (a failure when there is not
  // exactly one).
  Bytes OnlyJob() const {
    const std::vector<PfSpoolJob> jobs = Jobs();
    if (jobs.size() != 1) {
      ADD_FAILURE() << jobs.size() << " jobs recorded, 1 expected";
      return {};
    }
    EXPECT_EQ(kQueue, jobs[0].printer);
    return Bytes(jobs[0].data.begin(), jobs[0].data.end());
  }

  std::string spool_;
};

// Writes `rows` as packed bilevel lines at `resolution` with the bare core
// writer of `type` into a file (sink 0), after `setWords` has set its option
// block, and returns the file's bytes. The open request states the image's
// width unless `withWidth` is false. The core's blocks are left as the
// writer left them.
template <class SetWords>
Bytes CoreWriterBytes(const std::string& path, int type, const Pixels& rows, int resolution, SetWords setWords,
                      bool withWidth = true) {
  o_i request{};
  request.path = path.c_str();
  request.type = type;
  request.mode = CI_MODE_WRITE;
  request.sink = CI_SINK_FILE;
  request.width = rows.empty() || !withWidth ? 0 : static_cast<int>(rows[0].size());
  request.height = static_cast<int>(rows.size());
  if (ci_open(&request) != 1) {
    ADD_FAILURE() << "the core does not open " << path << ": " << request.error;
    return {};
  }
  setWords();
  ci_set_lines(static_cast<int>(rows.size()));
  ci_line line{};
  line.handle = request.handle;
  line.resolution = resolution;
  line.pixdesc.kind = CI_KIND_BILEVEL;
  line.pixdesc.form = CI_FORM_PACKED;
  for (const Bytes& row : rows) {
    Bytes bytes = rasterformat_test::LineBytes(row, CI_DT_PACKED);
    line.length = static_cast<int>(bytes.size());
    bytes.push_back(0);
    line.buffer = bytes.data();
    line.error = 0;
    if (ci_write(&line) != 1) {
      ADD_FAILURE() << "the core writer refuses a line: " << line.error;
      ci_close(request.handle);
      return {};
    }
  }
  ci_close(request.handle);
  return output_test::ReadFile(path);
}

// Sets the first words of the core's option block of `type`, the others
// keeping what the core holds.
inline void SetCoreWords(int type, std::initializer_list<int> words) {
  ci_ioctl_cmd block{};
  block.type = type;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &block);
  block.type = type;
  int i = 0;
  for (int word : words) block.words[i++] = word;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block);
}

// Installed while it lives: answers every print options dialog with OK and
// `answer` (when given) or with Cancel, and records what each was given.
class PrintDialogUi : public CIDeviceUi {
 public:
  struct Asked {
    int templateId;
    std::vector<int> values;
    bool valuesGiven;
  };

  PrintDialogUi() : m_previous(CISetDeviceUi(this)) {}
  ~PrintDialogUi() override { CISetDeviceUi(m_previous); }
  PrintDialogUi(const PrintDialogUi&) = delete;
  PrintDialogUi& operator=(const PrintDialogUi&) = delete;

  int RunPrintOptionsDialog(int templateId, int* values, int count, CWnd*) override {
    Asked asked{templateId, {}, values != nullptr};
    if (values)
      for (int i = 0; i < count; ++i) asked.values.push_back(values[i]);
    this->asked.push_back(asked);
    if (!ok) return 0;
    for (int i = 0; values && i < count && i < static_cast<int>(answer.size()); ++i) values[i] = answer[static_cast<size_t>(i)];
    return 1;
  }

  bool ok = false;          // false: Cancel
  std::vector<int> answer;  // the values given back on OK
  std::vector<Asked> asked;

 private:
  CIDeviceUi* m_previous;
};

// Opens `device` at `resolution` for the image's height, writes every row
// as a packed line and closes it; a failure names the step.
inline void PrintImage(CIStdOutputDevice& device, const Pixels& rows, int resolution = 300) {
  ASSERT_FALSE(rows.empty());
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  ASSERT_EQ(1, device.Open(resolution, height)) << "open: error " << device.GetLastError();
  device.GetScaling(width, height, nullptr, nullptr, nullptr, nullptr);
  for (int y = 0; y < height; ++y) {
    Bytes bytes = rasterformat_test::LineBytes(rows[static_cast<size_t>(y)], CI_DT_PACKED);
    CIImageData line(bytes.data(), width, 1, CI_DT_PACKED);
    ASSERT_EQ(1, device.Write(&line)) << "line " << y << ": error " << device.GetLastError();
  }
  ASSERT_EQ(1, device.Close()) << "close: error " << device.GetLastError();
}

}  // namespace printlang_test
