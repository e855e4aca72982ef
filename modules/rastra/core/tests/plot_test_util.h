// Shared pieces of the plotter writer tests (Graphtec, LTX, CCRF, Océ,
// Versatec): option words, whole jobs written to a file, packed lines made
// of black spans, and a fixture that gives each test its own temporary
// folder and environment.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "raster_test_util.h"

namespace plot_test {

using rastra_test::Bytes;
using rastra_test::Desc;
using rastra_test::ReadAll;
using rastra_test::Text;

// Sets the first option words of a type (the rest keep their values).
inline void SetWords(int type, std::initializer_list<int32_t> words) {
  ci_ioctl_cmd cmd{};
  cmd.type = type;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &cmd));
  int i = 0;
  for (int32_t w : words) cmd.words[i++] = w;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd));
}

inline std::vector<int32_t> Words(int type, int count) {
  ci_ioctl_cmd cmd{};
  cmd.type = type;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &cmd);
  return std::vector<int32_t>(cmd.words, cmd.words + count);
}

inline void SetScale(int32_t scale) {
  ci_ioctl_cmd cmd{};
  cmd.type = CI_TYPE_PRINT_COMMON;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &cmd));
  cmd.words[0] = scale;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd));
}

// A packed line (1 = white) of `pixels` with the black spans [first, last].
inline Bytes Black(int pixels, std::initializer_list<std::pair<int, int>> spans) {
  std::vector<int> black(static_cast<size_t>(pixels), 0);
  for (auto [first, last] : spans)
    for (int x = first; x <= last && x < pixels; ++x) black[static_cast<size_t>(x)] = 1;
  return raster_test::PackBlack(black);
}

// What a job left: the error of the first line refused (then nothing more
// is written) or of ci_close when it failed, else 0; the writer's result of
// the close; and the file.
struct Job {
  int error = 0;
  int refused_at = -1;  // index of the refused line, -1 when none was
  int closed = 0;
  Bytes file;
};

// JobSpec::height of a job that expects as many lines as it writes.
inline constexpr int kLineCount = INT32_MIN;

struct JobSpec {
  int type = 0;
  ci_pixdesc desc = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  std::vector<Bytes> lines;
  int height = kLineCount;
  int width = 0;
  int sink = CI_SINK_FILE;
};

// Writes the lines through the writing channel on `path` (a printer name
// for the printer sinks) and closes it; a file written is read back.
inline Job RunJob(const std::string& path, const JobSpec& spec) {
  Job job;
  o_i req{};
  req.path = path.c_str();
  req.type = spec.type;
  req.mode = CI_MODE_WRITE;
  req.sink = spec.sink;
  req.width = spec.width;
  req.height = spec.height == kLineCount ? static_cast<int32_t>(spec.lines.size()) : spec.height;
  if (ci_open(&req) != 1) {
    job.error = req.error;
    return job;
  }
  for (size_t i = 0; i < spec.lines.size(); ++i) {
    Bytes copy = spec.lines[i];
    copy.push_back(0);  // a run-length line's terminator
    ci_line line = raster_test::LineOf(spec.desc, copy.data(), static_cast<int32_t>(spec.lines[i].size()));
    if (ci_write(&line) != 1) {
      job.error = line.error;
      job.refused_at = static_cast<int>(i);
      break;
    }
  }
  job.closed = ci_close(CI_HANDLE_WRITE);
  if (job.error == 0 && job.closed < 0) job.error = job.closed;
  if (spec.sink == CI_SINK_FILE && std::filesystem::is_regular_file(path)) job.file = ReadAll(path);
  return job;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Repeat(const Bytes& part, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

inline Bytes Be16(uint32_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
inline Bytes Le16(uint32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

// Each test runs with TMP pointing at a folder of its own (the writers'
// spools go there) and without the "CCRF" cap; both are put back after it.
class PlotTest : public rastra_test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    const char* tmp = std::getenv("TMP");
    had_tmp_ = tmp != nullptr;
    if (tmp) old_tmp_ = tmp;
    tmp_ = Path("tmp");
    std::filesystem::create_directories(tmp_);
    setenv("TMP", tmp_.c_str(), 1);
    unsetenv("CCRF");
  }
  void TearDown() override {
    if (had_tmp_)
      setenv("TMP", old_tmp_.c_str(), 1);
    else
      unsetenv("TMP");
    unsetenv("CCRF");
    CoreTest::TearDown();
  }
  // The files in the temporary folder.
  size_t TempFiles() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tmp_)) ++n;
    return n;
  }
  Job Run(const JobSpec& spec, const std::string& name = "out") { return RunJob(Path(name), spec); }

  std::string tmp_;

 private:
  bool had_tmp_ = false;
  std::string old_tmp_;
};

}  // namespace plot_test
