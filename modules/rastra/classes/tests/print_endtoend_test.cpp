// Printing end to end, as the application's callers print: start-up, a
// printer over the stored print options, its output device on the profile
// road, lines, close. The recording back end of the printer queues gets one
// raw job whose bytes are the control language's header, exactly what the
// bare core writer writes for the same lines and option words, and the
// language's trailer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host_setup_undone.h"
#include "output_test_support.h"
#include "pf/spooler.h"
#include "rastra_app.h"
#include "rastra_ci.h"
#include "rastra_outputdevice.h"
#include "rastra_printer.h"
#include "settings_test_support.h"
#include "spool_record_test_support.h"

namespace {

using spool_record_test::Escaped;
using spool_record_test::RecordingTest;
using rastra_settings_test::SetRegistryText;
using Bytes = std::vector<unsigned char>;

const std::string kPlotter = "Software\\bxl\\qiv\\rastra\\PrintOptions\\Printers\\Plotter 1";
const std::string kUel = "\x1b%-12345X";

// The job control of the built-in profiles, as the plotters receive it.
const std::string kHpPjlHeader = kUel +
                                 "@PJL RESET\r\n"
                                 "@PJL JOB NAME = \"IMAGE\"\r\n"
                                 "@PJL SET RESOLUTION = 600\r\n";
const std::string kXeroxPjlHeader = kUel +
                                    "@PJL RESET\r\n"
                                    "@PJL JOB NAME = \"IMAGE\"\r\n"
                                    "@PJL SET MEDIASOURCE = AUTO\r\n";
const std::string kPjlTrailer = kUel + "@PJL EOJ\r\n@PJL RESET\r\n" + kUel;

constexpr int kWidth = 800;
constexpr int kRowBytes = kWidth / 8;

// A page of packed rows that no two writers' compressions would confuse:
// white rows, black rows, stripes, runs that move from row to row.
std::vector<Bytes> Page(int lines, int seed) {
  std::vector<Bytes> rows;
  for (int y = 0; y < lines; ++y) {
    Bytes row(kRowBytes, 0xFF);
    switch ((y + seed) % 5) {
      case 0: break;
      case 1: row.assign(kRowBytes, 0x00); break;
      case 2:
        for (int i = 0; i < kRowBytes; ++i) row[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7 + y * 13 + seed);
        break;
      default:
        for (int i = (y * 3 + seed) % kRowBytes; i < kRowBytes; i += 11) row[static_cast<size_t>(i)] = 0x0F;
        break;
    }
    rows.push_back(row);
  }
  return rows;
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What the conversion core's writer of `type` alone writes into a file for
// `rows` at `resolution` dpi, `height` lines announced (and the image's
// `width` when given), its option block holding `words` (the rest 0).
Bytes BareCore(int type, const std::vector<int32_t>& words, const std::vector<Bytes>& rows, int height,
               int resolution, const std::string& path, int width = 0) {
  o_i request{};
  request.path = path.c_str();
  request.type = type;
  request.mode = CI_MODE_WRITE;
  request.sink = CI_SINK_FILE;
  request.height = height;
  request.width = width;
  if (ci_open(&request) != 1) {
    ADD_FAILURE() << "the bare writer " << type << " did not open: " << request.error;
    return {};
  }
  ci_ioctl_cmd block{};
  block.type = type;
  for (size_t i = 0; i < words.size(); ++i) block.words[i] = words[i];
  ci_ioctl(request.handle, CI_IOCTL_SET, &block);
  for (const Bytes& bytes : rows) {
    Bytes copy = bytes;
    ci_line line{};
    line.handle = request.handle;
    line.resolution = resolution;
    line.pixdesc.kind = CI_KIND_BILEVEL;
    line.pixdesc.form = CI_FORM_PACKED;
    line.pixdesc.palkind = CI_PAL_NONE;
    line.length = static_cast<int32_t>(copy.size());
    line.buffer = copy.data();
    if (ci_write(&line) != 1) {
      ADD_FAILURE() << "the bare writer refused a line: " << line.error;
      break;
    }
  }
  ci_close(request.handle);
  Bytes written = output_test::ReadFile(path);
  unlink(path.c_str());
  return written;
}

class PrintEndToEndTest : public RecordingTest {
 protected:
  PrintEndToEndTest() : RecordingTest("e2e") {}
  void SetUp() override {
    RecordingTest::SetUp();
    rastra_Initialize("\\Software\\Bxl\\Qiv");
  }

  // The output device of "Plotter 1" on the road of the profile `title`.
  std::unique_ptr<CIOutputDevice> DeviceOf(const char* title) {
    SetRegistryText(kPlotter, "UseWindowsDriver", "0");
    SetRegistryText(kPlotter, "Profile", title);
    CIPrinter printer{CXString("Plotter 1")};
    return std::unique_ptr<CIOutputDevice>(printer.CreateOutputDevice(CI_DT_PACKED, 0));
  }

  // Opens at `resolution` for the page's lines, writes them as lines of
  // `width` pixels, closes.
  static void PrintPage(CIOutputDevice& device, const std::vector<Bytes>& rows, int resolution,
                        int width = kWidth) {
    ASSERT_EQ(device.Open(resolution, static_cast<int>(rows.size())), 1) << "error " << device.GetLastError();
    for (size_t y = 0; y < rows.size(); ++y) {
      Bytes copy = rows[y];
      CIImageData line(copy.data(), width, 1, CI_DT_PACKED);
      ASSERT_EQ(device.Write(&line), 1) << "line " << y << ": error " << device.GetLastError();
    }
    ASSERT_EQ(device.Close(), 1) << "error " << device.GetLastError();
  }

  // The one job recorded, its printer checked.
  Bytes OnlyJob() {
    const std::vector<std::string> jobs = PfSpoolListJobs(m_folder);
    if (jobs.size() != 1) {
      ADD_FAILURE() << jobs.size() << " jobs recorded, one expected";
      return {};
    }
    PfSpoolJob job;
    if (!PfSpoolReadJob(jobs[0], job)) {
      ADD_FAILURE() << jobs[0] << " is no recorded job";
      return {};
    }
    EXPECT_EQ(job.printer, "Plotter 1");
    EXPECT_EQ(job.datatype, "RAW");
    return Bytes(job.data.begin(), job.data.end());
  }

  static std::string Scratch(const char* name) { return output_test::TempFolder() + "/" + name + "-" + std::to_string(getpid()); }

 private:
  rastra_test::HostSetUpUndone hostSetUp_;
};

// Splits a job into header, body and trailer, each checked against what it
// must be.
void ExpectFramed(const Bytes& job, const std::string& header, const Bytes& body, const std::string& trailer) {
  const std::string text = Text(job);
  ASSERT_GE(text.size(), header.size() + trailer.size()) << "the job is too short: " << Escaped(text);
  EXPECT_EQ(Escaped(text.substr(0, header.size())), Escaped(header)) << "the job's header";
  EXPECT_EQ(Escaped(text.substr(text.size() - trailer.size())), Escaped(trailer)) << "the job's trailer";
  const std::string middle = text.substr(header.size(), text.size() - header.size() - trailer.size());
  EXPECT_EQ(middle.size(), body.size()) << "the body's length";
  EXPECT_TRUE(middle == Text(body)) << "the body is not the bare writer's output";
}

// STD01: "RTL" framed by "HP PJL". The profile's options stored nothing, so
// the writer works at the printing area's (the profile's) 600 dpi, render
// type -1, uncompressed, manual quality.
TEST_F(PrintEndToEndTest, RtlProfileJobIsHeaderBareRtlBodyAndTrailer) {
  std::unique_ptr<CIOutputDevice> device = DeviceOf("HP DesignJet 2500C");
  ASSERT_NE(device, nullptr) << "no output device on the RTL profile road";
  const std::vector<Bytes> page = Page(100, 0);
  ASSERT_NO_FATAL_FAILURE(PrintPage(*device, page, 300));
  device.reset();
  const Bytes job = OnlyJob();
  const Bytes bare = BareCore(CI_TYPE_RTL, {kRowBytes, 600, 0, -1, 0}, page, 100, 300, Scratch("bare-rtl"));
  ASSERT_FALSE(bare.empty());
  ExpectFramed(job, kHpPjlHeader, bare, kPjlTrailer);
}

// A width that ends inside a byte: with margins compensated but nothing to
// cut, the lines reach the writer as they came, their white padding bits
// included (a copy would turn them black, a sliver on the plot's edge), and
// the writer is told the image's width.
TEST_F(PrintEndToEndTest, RtlProfileJobOfAnOddWidthKeepsTheLinesBytes) {
  constexpr int kOddWidth = kWidth - 3;
  std::unique_ptr<CIOutputDevice> device = DeviceOf("HP DesignJet 2500C");
  ASSERT_NE(device, nullptr) << "no output device on the RTL profile road";
  const std::vector<Bytes> page = Page(40, 2);
  ASSERT_NO_FATAL_FAILURE(PrintPage(*device, page, 300, kOddWidth));
  device.reset();
  const Bytes job = OnlyJob();
  const Bytes bare =
      BareCore(CI_TYPE_RTL, {kRowBytes, 600, 0, -1, 0}, page, 40, 300, Scratch("bare-rtl-odd"), kOddWidth);
  ASSERT_FALSE(bare.empty());
  ExpectFramed(job, kHpPjlHeader, bare, kPjlTrailer);
}

// The profile's stored "RTL" options reach the writer's words.
TEST_F(PrintEndToEndTest, RtlProfileStoredOptionsReachTheWriter) {
  const std::string rtl = "Software\\bxl\\qiv\\rastra\\PrintOptions\\PrinterProfiles\\STD01\\RTL";
  SetRegistryText(rtl, "RenderType", "7");
  SetRegistryText(rtl, "Compression", "2");
  SetRegistryText(rtl, "Quality", "3");
  std::unique_ptr<CIOutputDevice> device = DeviceOf("HP DesignJet 2500C");
  ASSERT_NE(device, nullptr);
  const std::vector<Bytes> page = Page(60, 2);
  ASSERT_NO_FATAL_FAILURE(PrintPage(*device, page, 300));
  device.reset();
  // A render type other than -1 works at the device's resolution.
  const Bytes bare = BareCore(CI_TYPE_RTL, {kRowBytes, 300, 2, 7, 3}, page, 60, 300, Scratch("bare-rtl"));
  ASSERT_FALSE(bare.empty());
  ExpectFramed(OnlyJob(), kHpPjlHeader, bare, kPjlTrailer);
}

// STD07: "CALS" framed by "Xerox PJL"; the plot writer is told one line
// more and gets the first line twice.
TEST_F(PrintEndToEndTest, CalsProfileJobIsHeaderBareCalsPlotBodyAndTrailer) {
  std::unique_ptr<CIOutputDevice> device = DeviceOf("XEROX 8830");
  ASSERT_NE(device, nullptr) << "no output device on the CALS profile road";
  const std::vector<Bytes> page = Page(100, 1);
  ASSERT_NO_FATAL_FAILURE(PrintPage(*device, page, 300));
  device.reset();
  std::vector<Bytes> plotted = page;
  plotted.insert(plotted.begin(), page.front());
  const Bytes bare = BareCore(CI_TYPE_CALS_PLOT, {0, kRowBytes, 300}, plotted, 101, 300, Scratch("bare-cals"));
  ASSERT_FALSE(bare.empty());
  ExpectFramed(OnlyJob(), kXeroxPjlHeader, bare, kPjlTrailer);
}

// Three pages through one device as a set make one job: the header once,
// each page's whole image in order, the trailer once.
TEST_F(PrintEndToEndTest, SetOfThreePagesIsOneJobFramedOnce) {
  std::unique_ptr<CIOutputDevice> device = DeviceOf("HP DesignJet 2500C");
  ASSERT_NE(device, nullptr);
  // The bare writer's pages first: while the set's job is open, the core's
  // printer output is its.
  std::vector<std::vector<Bytes>> pages;
  Bytes bodies;
  for (int page = 0; page < 3; ++page) {
    pages.push_back(Page(20 + 10 * page, page));
    const Bytes bare = BareCore(CI_TYPE_RTL, {kRowBytes, 600, 0, -1, 0}, pages.back(),
                                static_cast<int>(pages.back().size()), 300, Scratch("bare-set"));
    ASSERT_FALSE(bare.empty());
    bodies.insert(bodies.end(), bare.begin(), bare.end());
  }
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    device->TreatAsPartOfSet(1);
    device->TreatAsFirstInSet(page == 0 ? 1 : 0);
    device->TreatAsLastInSet(page == 2 ? 1 : 0);
    ASSERT_NO_FATAL_FAILURE(PrintPage(*device, pages[static_cast<size_t>(page)], 300));
    EXPECT_TRUE(PfSpoolListJobs(m_folder).size() == (page == 2 ? 1u : 0u))
        << "the job is handed over only after the last page";
  }
  device.reset();
  ExpectFramed(OnlyJob(), kHpPjlHeader, bodies, kPjlTrailer);
}

// Two plots one after the other are two jobs, each framed on its own.
TEST_F(PrintEndToEndTest, TwoPlotsAreTwoJobs) {
  std::unique_ptr<CIOutputDevice> device = DeviceOf("HP DesignJet 2500C");
  ASSERT_NE(device, nullptr);
  const std::vector<Bytes> page = Page(30, 3);
  ASSERT_NO_FATAL_FAILURE(PrintPage(*device, page, 300));
  ASSERT_NO_FATAL_FAILURE(PrintPage(*device, page, 300));
  device.reset();
  const std::vector<std::string> jobs = PfSpoolListJobs(m_folder);
  ASSERT_EQ(jobs.size(), 2u);
  const Bytes bare = BareCore(CI_TYPE_RTL, {kRowBytes, 600, 0, -1, 0}, page, 30, 300, Scratch("bare-two"));
  for (const std::string& path : jobs) {
    SCOPED_TRACE(path);
    PfSpoolJob job;
    ASSERT_TRUE(PfSpoolReadJob(path, job));
    ExpectFramed(Bytes(job.data.begin(), job.data.end()), kHpPjlHeader, bare, kPjlTrailer);
  }
}

}  // namespace
