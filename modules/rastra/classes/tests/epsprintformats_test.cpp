// The "EPS", "LTX" and "CCRF" print formats and their devices: what each
// format is and makes, the EPS printer device's need of the height, the CCRF
// words, LTX through the core's LTX writer, the LTX dialog that keeps
// nothing, and an EPS printer job that Ghostscript renders as the source.
#include "rastra_epsprintformats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "printer_language_test_support.h"
#include "peer_process.h"
#include "raster_test_util.h"
#include "rastra_epsformat.h"
#include "settings_test_support.h"

namespace {

using namespace printlang_test;
using rastra_settings_test::MemoryStorage;

// Inherits the device's constructors and redeclares two of its members as public, so a test can
// call them directly on a temporary. Nothing is overridden: the answers are the device's own.
template <class Device>
struct Exposed : Device {
  using Device::Device;
  using Device::GetCancelDialogResource;
  using Device::DeviceCanScale;
};

class RawPrintFormats : public PrinterLanguageTest {};

TEST_F(RawPrintFormats, EachFormatDescribesItselfAndMakesItsDevice) {
  struct Case {
    const char* name;
    // Returns a new object that the caller owns; the loop puts it into a unique_ptr at once.
    std::function<CIStdPrintFormat*()> make;
    int typeCode;
    int hasDialog;
    int defaultResolution;
    bool canScale;
    // Tells the device's class by dynamic_cast, so a null pointer gives false as well as a device
    // of another class.
    std::function<bool(CIOutputDevice*)> isItsDevice;
  } cases[] = {
      {"EPS", [] { return new CIEpsPrintFormat; }, CI_TYPE_EPS, 0, 300, true,
       [](CIOutputDevice* d) { return dynamic_cast<CIEpsOutputDevice*>(d) != nullptr; }},
      {"LTX", [] { return new CILtxPrintFormat; }, CI_TYPE_LTX, 1, 300, false,
       [](CIOutputDevice* d) { return dynamic_cast<CILtxOutputDevice*>(d) != nullptr; }},
      {"CCRF", [] { return new CICCRFPrintFormat; }, CI_TYPE_CCRF, 0, 400, true,
       [](CIOutputDevice* d) { return dynamic_cast<CICCRFOutputDevice*>(d) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CIPrintFormat> format(c.make());
    // The type code and the sink are read through this class, hence the cast from the base
    // pointer. The variable does not hide the namespace in the lines below: a name before :: is
    // looked up only among namespaces and types.
    auto* std = dynamic_cast<CIStdPrintFormat*>(format.get());
    ASSERT_NE(nullptr, std);
    EXPECT_EQ(c.name, std::string(format->GetShortName()));
    EXPECT_EQ(CI_PRINT_DATA_TYPES, format->DataType());
    EXPECT_EQ(c.hasDialog, format->HasOptionsDialog());
    EXPECT_EQ(0, format->OptionsHasResolution()) << "the profile's resolution field stays enabled";
    EXPECT_EQ(c.typeCode, std->GetTypeCode());
    EXPECT_EQ(CI_SINK_QUEUE, std->GetSink());
    EXPECT_EQ(c.defaultResolution, format->GetDefaultResolution());

    std::unique_ptr<CIOutputDevice> device(format->CreateOutputDevice(CI_DT_PACKED, kQueue));
    ASSERT_TRUE(c.isItsDevice(device.get()));
    auto* out = dynamic_cast<CIStdOutputDevice*>(device.get());
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(c.typeCode, out->GetTypeCode()) << "the device writes the format's core type";
    EXPECT_EQ(CI_SINK_QUEUE, out->GetSink());
    EXPECT_EQ(CI_DT_PACKED, out->GetDataType());
  }
  EXPECT_EQ(CI_CANCEL_PRINTING, Exposed<CIEpsOutputDevice>(CI_DT_PACKED, kQueue, 2).GetCancelDialogResource());
  EXPECT_EQ(CI_CANCEL_PRINTING, Exposed<CILtxOutputDevice>(CI_DT_PACKED, kQueue, 2).GetCancelDialogResource());
  EXPECT_EQ(CI_CANCEL_PRINTING, Exposed<CICCRFOutputDevice>(CI_DT_PACKED, kQueue, 2).GetCancelDialogResource());
  EXPECT_TRUE(Exposed<CIEpsOutputDevice>(CI_DT_PACKED, kQueue, 2).DeviceCanScale());
  EXPECT_FALSE(Exposed<CILtxOutputDevice>(CI_DT_PACKED, kQueue, 2).DeviceCanScale());
  EXPECT_TRUE(Exposed<CICCRFOutputDevice>(CI_DT_PACKED, kQueue, 2).DeviceCanScale());
}

TEST_F(RawPrintFormats, OnlyTheEpsPrinterDeviceNeedsTheImageHeight) {
  CIEpsOutputDevice printer(CI_DT_PACKED, kQueue, CI_SINK_QUEUE);
  EXPECT_EQ(1, printer.ImageHeightMustBeSpecified());
  CIEpsOutputFile file(CI_DT_PACKED, Path("height.eps").c_str());
  EXPECT_EQ(0, file.ImageHeightMustBeSpecified());
}

TEST_F(RawPrintFormats, TheFormatsWithoutOptionsNeitherReadNorWriteTheProfile) {
  MemoryStorage storage;
  // Set beforehand so that the last check can tell whether a format moved the storage to another
  // section.
  storage.SetSection("PrintOptions\\PrinterProfiles\\STD02");
  PrintDialogUi ui;
  // A dialog, if one were asked for, would be accepted, the answer that would let a format store
  // something.
  ui.ok = true;
  CIEpsPrintFormat eps;
  CICCRFPrintFormat ccrf;
  // The list type is spelled out because the two addresses have different pointer types, from
  // which a bare braced list could not deduce its element type.
  for (CIPrintFormat* format : std::initializer_list<CIPrintFormat*>{&eps, &ccrf}) {
    format->ReadOptions(&storage);
    format->InvokeOptionsDialog(&storage);
  }
  EXPECT_TRUE(ui.asked.empty());
  EXPECT_TRUE(storage.writes().empty());
  EXPECT_EQ("PrintOptions\\PrinterProfiles\\STD02", storage.section());
}

TEST_F(RawPrintFormats, TheLtxDialogChangesNothingWhetherOkOrCancel) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    MemoryStorage storage;
    storage.SetSection("PrintOptions\\PrinterProfiles\\STD04");
    storage.FailReads(true);  // a read would show as a default taken
    PrintDialogUi ui;
    ui.ok = ok;
    CILtxPrintFormat format;
    format.InvokeOptionsDialog(&storage);
    // Must stop the test on failure, since the next lines index the first entry. The count is one
    // for OK and for Cancel alike.
    ASSERT_EQ(1u, ui.asked.size());
    EXPECT_EQ(CI_DLG_LTX_OPTIONS, ui.asked[0].templateId);
    EXPECT_TRUE(ui.asked[0].values.empty());
    EXPECT_TRUE(storage.writes().empty());
    EXPECT_EQ("PrintOptions\\PrinterProfiles\\STD04", storage.section());
    EXPECT_EQ(300, format.GetDefaultResolution());
  }
}

TEST_F(RawPrintFormats, TheCcrfDeviceSetsZeroItsResolutionAndOne) {
  const Pixels rows = rasterformat_test::BilevelImage(64, 8);
  // 400 is the format's default resolution; 200 and 508 show that the word follows the job and is
  // not a constant.
  for (int resolution : {400, 200, 508}) {
    SCOPED_TRACE(resolution);
    rasterformat_test::CoreReset::Run();
    // None of the expected words is 9, so a word the device failed to set would show up in the
    // checks below.
    SetCoreWords(CI_TYPE_CCRF, {9, 9, 9});
    {
      // The device is destroyed at the end of this block, before the core's words are read back.
      CICCRFOutputDevice device(CI_DT_PACKED, kQueue, CI_SINK_QUEUE);
      PrintImage(device, rows, resolution);
    }
    const ci_ioctl_cmd block = rasterformat_test::CoreBlock(CI_TYPE_CCRF);
    EXPECT_EQ(0, block.words[0]);
    EXPECT_EQ(resolution, block.words[1]);
    EXPECT_EQ(1, block.words[2]);
  }
}

TEST_F(RawPrintFormats, CcrfAndLtxJobsAreWhatTheCoreWritersMake) {
  struct Case {
    const char* name;
    std::function<CIStdOutputDevice*()> make;
    int type;
    // Run after the core is reset and before the reference is written. It is empty for LTX, whose
    // reference uses what the reset core holds.
    std::function<void()> words;  // the block the reference writer gets
    bool openWithWidth;           // whether the reference's open request states the width
  } cases[] = {
      {"CCRF", [] { return new CICCRFOutputDevice(CI_DT_PACKED, kQueue, CI_SINK_QUEUE); }, CI_TYPE_CCRF,
       [] { SetCoreWords(CI_TYPE_CCRF, {0, 400, 1}); }, true},
      // LTX is the core's LTX writer (not RTL), with the model the core
      // holds. The standard output device opens the core's channel without
      // the image's width, so the reference is opened so too.
      {"LTX", [] { return new CILtxOutputDevice(CI_DT_PACKED, kQueue, CI_SINK_QUEUE); }, CI_TYPE_LTX, [] {},
       false},
  };
  const Pixels rows = rasterformat_test::BilevelImage(120, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rasterformat_test::CoreReset::Run();
    // Each case starts with an empty spool folder, so the job read below cannot be the one left by
    // the case before.
    std::filesystem::remove_all(spool_);
    std::filesystem::create_directories(spool_);
    {
      std::unique_ptr<CIStdOutputDevice> device(c.make());
      PrintImage(*device, rows, 400);
    }
    const Bytes job = OnlyJob();
    // The device's run may have left words in the core. Without this second reset the reference
    // could inherit them, and a wrong word would then appear on both sides and go unnoticed.
    rasterformat_test::CoreReset::Run();
    const Bytes reference = CoreWriterBytes(Path("reference.raw"), c.type, rows, 400, c.words, c.openWithWidth);
    // Rules out a match between two empty outputs.
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(reference, job);
  }
}

TEST_F(RawPrintFormats, TheLtxJobHasTheLtxHeaderWithTheImagesHeightAndItsTrailer) {
  const Pixels rows = rasterformat_test::BilevelImage(64, 16);
  {
    CILtxOutputDevice device(CI_DT_PACKED, kQueue, CI_SINK_QUEUE);
    PrintImage(device, rows);
  }
  const Bytes job = OnlyJob();
  // 0x8001, 1, height 16 (little-endian words), then the width word, 0, the
  // rows and 0x8002.
  ASSERT_GE(job.size(), 12u);
  // Height 16 is 0x0010, so its low byte 0x10 comes first. Bytes 6 and 7, the width word, are not
  // compared.
  EXPECT_EQ(Bytes({0x01, 0x80, 0x01, 0x00, 0x10, 0x00}), Bytes(job.begin(), job.begin() + 6));
  EXPECT_EQ(Bytes({0x00, 0x00}), Bytes(job.begin() + 8, job.begin() + 10));
  // Taken from the end of the job, so the check does not depend on how many bytes the rows take.
  EXPECT_EQ(Bytes({0x02, 0x80}), Bytes(job.end() - 2, job.end()));
}

// Ghostscript renders the EPS job, cropped to its bounding box at the
// image's resolution, pixel for pixel as the image printed.
TEST_F(RawPrintFormats, AnEpsPrinterJobRendersAsTheSource) {
  SUITE_NEED_PEER("/usr/bin/gs");
  // 400 x 100 pixels at 300 dpi: a bounding box of 96 x 24 points, and
  // rows of 50 bytes (an even count, which the writer keeps as it is).
  const Pixels rows = rasterformat_test::BilevelImage(400, 100);
  {
    CIEpsOutputDevice device(CI_DT_PACKED, kQueue, CI_SINK_QUEUE);
    PrintImage(device, rows, 300);
  }
  const Bytes job = OnlyJob();
  ASSERT_FALSE(job.empty());
  const std::string eps = Path("job.eps");
  {
    // Binary mode keeps the job's bytes as they are, and the end of the block closes the stream,
    // so the file is complete before Ghostscript opens it.
    std::ofstream out(eps, std::ios::binary);
    out.write(reinterpret_cast<const char*>(job.data()), static_cast<std::streamsize>(job.size()));
  }
  const std::string pbm = Path("job.pbm");
  const std::string err = Path("job.err");
  // At 300 dpi the 96 x 24 point box becomes 96 / 72 * 300 = 400 by 24 / 72 * 300 = 100 pixels,
  // one for each source pixel. The batch and no-pause switches make Ghostscript exit by itself
  // instead of waiting for input.
  ASSERT_EQ(0, suite_test::RunPeer({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                                     "-sDEVICE=pbmraw", "-r300", "-sOutputFile=" + pbm, eps},
                                    "", "", err))
      << raster_test::TextOf(err);
  raster_test::Pnm pnm;
  ASSERT_TRUE(raster_test::ParsePnm(output_test::ReadFile(pbm), pnm));
  ASSERT_EQ(400, pnm.width);
  ASSERT_EQ(100, pnm.height);
  const size_t rowBytes = 50;
  // The loop below indexes the data without further checks, so exactly 50 * 100 = 5000 bytes must
  // be there.
  ASSERT_EQ(rowBytes * 100, pnm.data.size());
  // Differences are counted, so a bad rendering gives one failure with its extent instead of one
  // for each pixel.
  size_t differ = 0;
  for (size_t y = 0; y < 100; ++y)
    for (size_t x = 0; x < 400; ++x) {
      // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 7 - 2 = 5.
      const int black = (pnm.data[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;  // PBM: 1 is black
      // The source has the opposite sense, 0 for black, so it is turned into PBM's before
      // comparing.
      if (black != (rows[y][x] == 0 ? 1 : 0)) ++differ;
    }
  EXPECT_EQ(0u, differ) << "pixels of the rendered job that differ from the image";
}

}  // namespace
