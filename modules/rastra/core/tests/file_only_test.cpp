// Writers that go back in their output (to complete their header, to turn
// their rows or to read their file back) take a file only: each one works on
// a file sink and is refused on the printer queue and on the SCSI printer
// before anything reaches the printer, with the core's "Illegal Seek". The
// queue records its jobs through the spooler's recorder; the SCSI printer is
// an emulated one on the simulated bus.
#include <unistd.h>

#include <cerrno>

#include "core_test_util.h"
#include "pf/aspi_simbus.h"
#include "pf/spooler.h"
#include "scsilink.h"

namespace rastra_test {
namespace {

constexpr int kWidth = 64;
constexpr int kLines = 6;

// A writer under test: its type code and, for the tiled CALS type, the CALS
// type its option block asks for (0: the option is left alone).
struct Writer {
  int type;
  const char* name;
  int calsType;
};

const Writer kFileOnly[] = {
    {CI_TYPE_PCX, "PCX", 0},          {CI_TYPE_DXF, "DXF", 0},
    {CI_TYPE_DXB, "DXB", 0},          {CI_TYPE_CAL, "CALS type 1", 0},
    {CI_TYPE_RNL, "GTX run records", 0}, {CI_TYPE_GTX_G3, "GTX Group 3", 0},
    {CI_TYPE_GTX_G4, "GTX Group 4", 0}, {CI_TYPE_RAS, "Sun raster", 0},
    {CI_TYPE_BMP, "BMP", 0},          {CI_TYPE_RIF, "tiled CALS type 2", 2},
    {CI_TYPE_RIF, "tiled CALS type 1", 1}, {CI_TYPE_JPEG, "JPEG", 0},
    {CI_TYPE_VIF, "VIF", 0},          {CI_TYPE_RLC, "overlay RLC", 0},
    {CI_TYPE_PRO_RLC, "Pro Scan RLC", 0},
};

// Writers that work in one pass and so take every sink.
const Writer kAnySink[] = {
    {CI_TYPE_TIFF, "TIFF", 0},
    {CI_TYPE_TIFF_PRINT, "TIFF print", 0},
    {CI_TYPE_BXL_DEBUG, "debug dump", 0},
};

const int kSinks[] = {CI_SINK_FILE, CI_SINK_QUEUE, CI_SINK_SCSI};

const char* SinkName(int sink) {
  switch (sink) {
    case CI_SINK_FILE: return "file";
    case CI_SINK_QUEUE: return "printer queue";
    case CI_SINK_SCSI: return "SCSI printer";
    default: return "?";
  }
}

// Line y of the test image: packed bits, a black bar that moves right.
Bytes ImageLine(int y) {
  Bytes bits(kWidth / 8, 0xFF);
  bits[static_cast<size_t>(y % (kWidth / 8))] = 0x00;
  return bits;
}

class FileOnlyWriters : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    spool_ = Path("spool");
    std::filesystem::create_directories(spool_);
    setenv("PF_SPOOL_RECORD", spool_.c_str(), 1);
    setenv("PF_SCSILINK_SHM", ("rastra-fileonly-" + std::to_string(getpid())).c_str(), 1);
    setenv("PF_SCSILINK_DIR", folder_.c_str(), 1);
    bus_ = std::make_shared<pf::aspi::Bus>();
    bus_->AddAdapter("sparrow");
    // A scanner, so that the transport opens its library, and the printer.
    bus_->Attach(0, 2, std::make_shared<pf::aspi::EmulatedScanner>(pf::aspi::ScannerPreset::Gen4Bw));
    printer_ = std::make_shared<pf::aspi::EmulatedPrinter>("Xpress");
    bus_->Attach(0, 4, printer_);
    pf::aspi::InstallBus(bus_);
    ASSERT_EQ(SCAN_OK, scanOpenLib());
  }
  void TearDown() override {
    CoreTest::TearDown();
    winscsi_close();
    for (int i = 0; i < 100 && scanCloseLib() == SCAN_OK; ++i) {
    }
    pf::aspi::InstallBus(nullptr);
  }

  static void SetCalsType(int calsType) {
    if (calsType == 0) return;
    ci_ioctl_cmd cmd{};
    cmd.type = CI_TYPE_RIF;
    cmd.words[1] = calsType;
    ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd));
  }
  // The printer name of a printer sink, a new file for the file sink.
  std::string Target(const Writer& w, int sink) {
    switch (sink) {
      case CI_SINK_QUEUE: return "Plotter";
      case CI_SINK_SCSI: return "Xpress";
      default: return Path(std::string("out-") + std::to_string(w.type) + "-" + std::to_string(w.calsType));
    }
  }
  // Every byte that reached a printer: the queue's jobs and the SCSI
  // printer's data.
  size_t PrintedJobs() const { return PfSpoolListJobs(spool_).size(); }
  size_t PrintedScsi() const { return printer_->Printed().size(); }

  std::string spool_;
  std::shared_ptr<pf::aspi::Bus> bus_;
  std::shared_ptr<pf::aspi::EmulatedPrinter> printer_;
};

// Writes the test image on the open writing channel and closes it.
void WriteTheImage() {
  for (int y = 0; y < kLines; ++y) {
    Bytes bits = ImageLine(y);
    ci_line line = WriteLine(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), bits);
    ASSERT_EQ(1, ci_write(&line)) << "line " << y << ": " << ci_errtext(line.error);
  }
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
}

TEST_F(FileOnlyWriters, WorkOnAFileAndAreRefusedByEveryPrinterSink) {
  for (const Writer& w : kFileOnly) {
    for (int sink : kSinks) {
      SCOPED_TRACE(std::string(w.name) + " on the " + SinkName(sink));
      SetCalsType(w.calsType);
      const size_t jobsBefore = PrintedJobs(), scsiBefore = PrintedScsi();
      const std::string target = Target(w, sink);
      o_i req{};
      req.path = target.c_str();
      req.type = w.type;
      req.mode = CI_MODE_WRITE;
      req.sink = sink;
      req.height = kLines;
      const int opened = ci_open(&req);
      if (sink == CI_SINK_FILE) {
        ASSERT_EQ(1, opened) << ci_errtext(req.error);
        ASSERT_NO_FATAL_FAILURE(WriteTheImage());
        // The core's own reader takes the file back.
        o_i info = OpenRead(target, w.type);
        ASSERT_EQ(0, info.error) << ci_errtext(info.error);
        uint8_t buffer[1024];
        ci_rline line{};
        line.handle = CI_HANDLE_READ;
        line.buffer = buffer;
        line.capacity = sizeof buffer;
        int lines = 0;
        while (lines < kMostLines && ci_read(&line) == 1) ++lines;
        EXPECT_EQ(-1, line.error) << ci_errtext(line.error) << "; " << kReaderDidNotEnd;
        EXPECT_EQ(kLines, lines);
        EXPECT_EQ(kLines, info.height);
        // The trace formats keep the traced extent; the rasters their width.
        if (w.type != CI_TYPE_DXF && w.type != CI_TYPE_DXB) {
          EXPECT_EQ(kWidth, info.width);
        }
        ci_close(CI_HANDLE_READ);
        continue;
      }
      EXPECT_EQ(0, opened);
      EXPECT_EQ(ci_err(CI_E_SEEK), req.error);
      EXPECT_STREQ("Error: Illegal Seek", ci_errtext(req.error));
      // Nothing is left open: no channel, no output, no printer sink.
      EXPECT_EQ(nullptr, ci_channel(CI_HANDLE_WRITE));
      EXPECT_EQ(0, ci_output_state().nesting);
      EXPECT_EQ(0, ci_printer_sink);
      // A line and the close that follow find no channel, whatever the
      // open said; no writer runs without its file.
      Bytes bits = ImageLine(0);
      ci_line line = WriteLine(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), bits);
      EXPECT_EQ(0, ci_write(&line));
      EXPECT_EQ(ci_err(CI_E_JOB_ID), line.error) << ci_errtext(line.error);
      EXPECT_EQ(ci_err(CI_E_JOB_ID), ci_close(CI_HANDLE_WRITE));
      // Nothing reached the printer, not even an empty job.
      EXPECT_EQ(jobsBefore, PrintedJobs());
      EXPECT_EQ(scsiBefore, PrintedScsi());
    }
  }
  EXPECT_EQ(0, PfSpoolerOpenHandles());
}

// The writers that work in one pass are not refused: the guard stops the
// file-only ones only.
TEST_F(FileOnlyWriters, OnePassWritersTakeEverySink) {
  for (const Writer& w : kAnySink) {
    for (int sink : kSinks) {
      SCOPED_TRACE(std::string(w.name) + " on the " + SinkName(sink));
      const size_t jobsBefore = PrintedJobs(), scsiBefore = PrintedScsi();
      const std::string target = Target(w, sink);
      o_i req{};
      req.path = target.c_str();
      req.type = w.type;
      req.mode = CI_MODE_WRITE;
      req.sink = sink;
      req.height = kLines;
      ASSERT_EQ(1, ci_open(&req)) << ci_errtext(req.error);
      ASSERT_NO_FATAL_FAILURE(WriteTheImage());
      switch (sink) {
        case CI_SINK_FILE: EXPECT_GT(ReadAll(target).size(), 0u); break;
        case CI_SINK_QUEUE: EXPECT_EQ(jobsBefore + 1, PrintedJobs()); break;
        case CI_SINK_SCSI: EXPECT_GT(PrintedScsi(), scsiBefore); break;
        default: break;
      }
    }
  }
  EXPECT_EQ(0, PfSpoolerOpenHandles());
}

// Under a job-control header the output is the header's: a file-only writer
// is refused on a printer queue opened by the header whatever sink the
// channel names, and the header's job goes on to its trailer.
TEST_F(FileOnlyWriters, AreRefusedUnderAJobControlHeaderOnAPrinter) {
  ci_ctrl record{};
  record.language = 1;
  ci_ctrl_defaults(&record);
  ASSERT_EQ(nullptr, ci_ctrl_open("Plotter", CI_SINK_QUEUE, &record));
  ASSERT_EQ(1, ci_output_state().nesting);
  for (int sink : kSinks) {
    SCOPED_TRACE(SinkName(sink));
    o_i req{};
    req.path = "Plotter";
    req.type = CI_TYPE_BMP;
    req.mode = CI_MODE_WRITE;
    req.sink = sink;
    EXPECT_EQ(0, ci_open(&req));
    EXPECT_EQ(ci_err(CI_E_SEEK), req.error) << ci_errtext(req.error);
    EXPECT_EQ(1, ci_output_state().nesting);
  }
  // A channel that asks for a file inside the queue's output is refused as
  // before, and leaves the output as it found it.
  o_i file{};
  file.path = "Plotter";
  file.type = CI_TYPE_BXL_DEBUG;
  file.mode = CI_MODE_WRITE;
  file.sink = CI_SINK_FILE;
  EXPECT_EQ(0, ci_open(&file));
  EXPECT_EQ(EIO, file.error) << ci_errtext(file.error);
  EXPECT_EQ(1, ci_output_state().nesting);
  EXPECT_EQ(1u, ci_ctrl_close(nullptr, CI_SINK_QUEUE, &record));
  const std::vector<std::string> jobs = PfSpoolListJobs(spool_);
  ASSERT_EQ(1u, jobs.size());
  PfSpoolJob job;
  ASSERT_TRUE(PfSpoolReadJob(jobs[0], job));
  EXPECT_EQ(plotctrl_header_text(&record) + plotctrl_trailer_text(&record),
            std::string(job.data.begin(), job.data.end()));
}

}  // namespace
}  // namespace rastra_test
