// Saving, saving as and printing the view: progress events, the host's stop,
// devices that fail, the selection, the threshold guard for bilevel input,
// the save-as fallback, print cancelled, and saved TIFFs read back by
// tifftopnm as the image is shown.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "method_vocabulary.h"
#include "output_line_layout.h"
#include "output_script.h"
#include "pf/registry.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "tiff_fixtures.h"
#include "vengine_filters.h"
#include "viewer_test_support.h"

using namespace viewer_test;

namespace {

class Saving : public ViewerTest {
 protected:
  // Opens a grey TIFF of width x height by name (the viewer keeps its input
  // device, which saving needs).
  void OpenGrey(int width, int height) {
    const std::string tiff = folder.File("grey.tif");
    ASSERT_TRUE(MakeTiff(TiffKind::kGrey, width, height, 300, tiff));
    ASSERT_TRUE(viewer->OpenFile(tiff.c_str()));
  }
  // Saves through the save-as selector into a recording device.
  bool SaveAsRecorded() {
    dialogs.saveAnswers.push_back(folder.path() + "/out.rec");
    return viewer->SaveAs() != FALSE;
  }
  std::vector<double> ProgressDone() const {
    std::vector<double> done;
    for (const auto& e : sink->Of(viewer_event::kSaveInProgress)) done.push_back(e.values.at(0));
    return done;
  }

  suite_test::TempFolder folder{"viewpane-save"};
  ScriptedOutputDialogs dialogs;
  RecordingFormat format;
  // The last device made; it lives until its save ends.
  RecordingOutput* last = nullptr;

  void SetUp() override {
    ViewerTest::SetUp();
    dialogs.format = &format;
    format.setUp = [this](RecordingOutput& device) { configure(device); };
  }
  std::function<void(RecordingOutput&)> configure = [](RecordingOutput&) {};
};

TEST_F(Saving, ProgressReachesTheHostEveryLineUnderTwoHundredAndEveryTenthOfAThousand) {
  struct Case {
    int lines;
    std::vector<double> firstEvents;
    size_t events;  // the final one included
  };
  for (const Case& c : {Case{150, {1, 2, 3, 4}, 151}, Case{1000, {1, 11, 21, 31}, 101}}) {
    SCOPED_TRACE(c.lines);
    OpenGrey(4, c.lines);
    sink->events.clear();
    viewer->SetModified(TRUE);
    EXPECT_TRUE(SaveAsRecorded());
    const std::vector<double> done = ProgressDone();
    ASSERT_EQ(done.size(), c.events);
    EXPECT_EQ(std::vector<double>(done.begin(), done.begin() + 4), c.firstEvents);
    const auto events = sink->Of(viewer_event::kSaveInProgress);
    EXPECT_EQ(events.back().values, (std::vector<double>{double(c.lines), double(c.lines), 1}));
    EXPECT_EQ(events.front().values.at(2), 0);
    EXPECT_FALSE(viewer->IsImageModified());
  }
}

TEST_F(Saving, AStopInTheFirstEventWritesNothingAndKeepsTheImageModified) {
  OpenGrey(4, 20);
  std::vector<RecordingOutput::Line>* written = nullptr;
  format.setUp = [&](RecordingOutput& device) { written = &device.lines; };
  size_t linesAtStop = 99;
  sink->onEvent = [&](const EventSink::Event& e, VARIANT* args, UINT count) {
    if (e.id != viewer_event::kSaveInProgress || count != 3) return;
    if (e.values.at(0) == 1 && e.values.at(2) == 0) {
      linesAtStop = written ? written->size() : 99;
      *args[0].plVal = TRUE;
    }
  };
  viewer->SetModified(TRUE);
  sink->events.clear();
  EXPECT_FALSE(SaveAsRecorded());
  EXPECT_EQ(linesAtStop, 0u);
  const auto events = sink->Of(viewer_event::kSaveInProgress);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events.back().values, (std::vector<double>{1, 20, 1}));
  EXPECT_TRUE(viewer->IsImageModified());
  EXPECT_TRUE(viewer->MethodAvailable(kFileSave));
}

TEST_F(Saving, ADeviceThatFailsLeavesTheImageModified) {
  struct Case {
    const char* what;
    int failAt;
    bool failClose;
  };
  for (const Case& c : {Case{"first line", 0, false}, Case{"mid-way", 7, false}, Case{"close", -1, true}}) {
    SCOPED_TRACE(c.what);
    OpenGrey(6, 15);
    viewer->SetModified(TRUE);
    configure = [&](RecordingOutput& device) {
      device.failAt = c.failAt;
      device.failClose = c.failClose;
    };
    EXPECT_FALSE(SaveAsRecorded());
    EXPECT_TRUE(viewer->IsImageModified());
    // The view is as it was: the next save writes it all.
    configure = [](RecordingOutput&) {};
    EXPECT_TRUE(SaveAsRecorded());
    EXPECT_FALSE(viewer->IsImageModified());
  }
}

TEST_F(Saving, TheSelectionIsWrittenOnlyWithTheSelectTool) {
  OpenGrey(10, 8);
  ASSERT_TRUE(viewer->ScaleClear());
  double left = 0, top = 0, right = 0, bottom = 0;
  OCHANDLE engine = viewer->GetHandle();
  ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &left, &top, &right, &bottom);
  const auto select = [&] {
    viewer->Selection().SetPoint(0, left + 2, top + 3, 0.0);
    viewer->Selection().SetPoint(1, left + 7, top + 5, 0.0);
  };
  struct Result {
    size_t lines;
    int width;
  };
  const auto save = [&] {
    std::vector<RecordingOutput::Line> lines;
    configure = [&](RecordingOutput&) {};
    format.setUp = [&](RecordingOutput& device) { last = &device; };
    // The record is taken in the last progress event, while the device lives.
    sink->onEvent = [&](const EventSink::Event& e, VARIANT*, UINT) {
      if (e.id == viewer_event::kSaveInProgress && e.values.at(2) == 1 && last) lines = last->lines;
    };
    EXPECT_TRUE(SaveAsRecorded());
    return Result{lines.size(), lines.empty() ? 0 : lines.front().width};
  };
  select();
  Result whole = save();
  EXPECT_EQ(whole.lines, 8u);
  EXPECT_EQ(whole.width, 10);
  viewer->MethodActivated(kToolsSelect, 1);
  select();
  Result part = save();
  EXPECT_EQ(part.lines, 2u);
  EXPECT_EQ(part.width, 5);
  // An empty selection with the select tool: the whole image.
  viewer->Selection().SetPoint(0, 0.0, 0.0, 0.0);
  viewer->Selection().SetPoint(1, 0.0, 0.0, 0.0);
  whole = save();
  EXPECT_EQ(whole.lines, 8u);
}

TEST_F(Saving, BilevelInputIsWrittenThroughAThresholdThatGoesAfterwards) {
  struct Case {
    TiffKind kind;
    int dataType;
  };
  for (const Case& c : {Case{TiffKind::kBilevelG4, CI_DT_PACKED}, Case{TiffKind::kGrey, CI_DT_PAL256_RGB}}) {
    const std::string tiff = folder.File("in.tif");
    ASSERT_TRUE(MakeTiff(c.kind, 16, 6, 300, tiff));
    ASSERT_TRUE(viewer->OpenFile(tiff.c_str()));
    // Shown below 1:1 a bilevel image renders grey; written, it is bilevel.
    ASSERT_TRUE(viewer->Scale(2.0, TRUE));
    int lineType = -1;
    bool thresholdWhileWriting = false;
    format.setUp = [&](RecordingOutput&) {};
    sink->onEvent = [&](const EventSink::Event& e, VARIANT*, UINT) {
      if (e.id == viewer_event::kSaveInProgress && e.values.at(0) == 1)
        thresholdWhileWriting = viewer->FindFilter(OC_STOCK_THRESHOLD) != nullptr;
    };
    dialogs.saveDataTypes.clear();
    EXPECT_TRUE(SaveAsRecorded());
    ASSERT_EQ(dialogs.saveDataTypes.size(), 1u);
    lineType = dialogs.saveDataTypes[0];
    EXPECT_EQ(lineType, c.dataType);
    EXPECT_EQ(thresholdWhileWriting, c.kind == TiffKind::kBilevelG4);
    EXPECT_EQ(viewer->FindFilter(OC_STOCK_THRESHOLD), nullptr);
  }
}

TEST_F(Saving, WithoutAnOutputDeviceForItsInputSaveFileAsksWhereToSave) {
  // An image read through the open dialog from an input of the test's own:
  // the library has no file format to write it again.
  format.input = [] { return new MemoryImage(5, 4, CI_DT_GREY); };
  dialogs.openAnswers.push_back("memory.rec");
  ASSERT_TRUE(viewer->OpenFile(""));
  viewer->SetModified(TRUE);
  // Cancelled: nothing saved.
  EXPECT_FALSE(viewer->SaveFile("ignored.tif"));
  EXPECT_EQ(dialogs.saveRuns, 1);
  EXPECT_TRUE(viewer->IsImageModified());
  for (std::int32_t id : {kFileSaveAs, kFileClose, kFilePrint}) EXPECT_TRUE(viewer->MethodAvailable(id)) << id;
  dialogs.saveAnswers.push_back(folder.path() + "/chosen.rec");
  EXPECT_TRUE(viewer->SaveFile("ignored.tif"));
  EXPECT_EQ(dialogs.saveRuns, 2);
  EXPECT_FALSE(viewer->IsImageModified());
  EXPECT_FALSE(viewer->MethodAvailable(kFileSave));
}

TEST_F(Saving, WithoutAnImageOrInputNothingIsSaved) {
  EXPECT_FALSE(viewer->SaveFile("x.tif"));
  EXPECT_FALSE(viewer->SaveAs());
  EXPECT_EQ(dialogs.saveRuns, 0);
  // An image attached without a file has no input to save against.
  ASSERT_TRUE(Load(new MemoryImage(4, 4, CI_DT_GREY)));
  EXPECT_FALSE(viewer->SaveFile("x.tif"));
}

TEST_F(Saving, PrintingNeverChangesTheModifiedFlag) {
  OpenGrey(4, 4);
  for (BOOL modified : {FALSE, TRUE}) {
    viewer->SetModified(modified);
    // Cancelled: no failure.
    EXPECT_TRUE(viewer->BxlPrint());
    EXPECT_EQ(viewer->IsImageModified(), modified);
    // A printer that makes no device is a failure.
    dialogs.printAnswers.push_back([] { return new CIPrinter(CXString("")); });
    EXPECT_FALSE(viewer->BxlPrint());
    EXPECT_EQ(viewer->IsImageModified(), modified);
  }
  EXPECT_EQ(dialogs.printDataTypes, (std::vector<int>{CI_DT_PAL256_RGB, CI_DT_PAL256_RGB, CI_DT_PAL256_RGB,
                                                      CI_DT_PAL256_RGB}));
}

TEST(OutputLineLayout, OnlyTheFourRenderedFormatsCanBeWritten) {
  struct Case {
    std::int32_t type;
    int dataType, bytes, red, blue;
  };
  for (const Case& c : {Case{2, 2, 1, 0, 0}, Case{4, 128, 1, 0, 0}, Case{6, 16, 3, 2, 0}, Case{7, 16, 4, 2, 0},
                        Case{0, 0, 0, 0, 0}, Case{3, 0, 0, 0, 0}, Case{5, 0, 0, 0, 0}, Case{1, 0, 0, 0, 0}}) {
    const OutputLineLayout l = OutputLineLayoutOf(c.type);
    EXPECT_EQ(l.dataType, c.dataType) << c.type;
    EXPECT_EQ(l.bytesPerPixel, c.bytes) << c.type;
    EXPECT_EQ(l.redOffset, c.red) << c.type;
    EXPECT_EQ(l.blueOffset, c.blue) << c.type;
  }
}

// The saved file as libtiff's tools read it equals what the viewer shows at
// 1:1, filters included.
TEST_F(Saving, ASavedTiffReadByTifftopnmIsTheImageAsShown) {
  struct Case {
    const char* name;
    TiffKind kind;
    bool invert;
  };
  for (const Case& c : {Case{"grey inverted", TiffKind::kGrey, true}, Case{"colour inverted", TiffKind::kRgb, true},
                        Case{"bilevel", TiffKind::kBilevelG4, false}}) {
    SCOPED_TRACE(c.name);
    const std::string tiff = folder.File("source.tif");
    const std::string saved = folder.path() + "/saved.tif";
    ASSERT_TRUE(MakeTiff(c.kind, 13, 9, 300, tiff));
    pnm_test::PnmImage source;
    ASSERT_TRUE(PeerPixels(tiff, source));
    ASSERT_TRUE(viewer->OpenFile(tiff.c_str()));
    OCHANDLE engine = viewer->GetHandle();
    if (c.invert) {
      OCHANDLE invert = ocMethodAs<OcViewCreateStockFilterFn>(engine, "mCreateStockFilter")(engine, "ocInvertColor");
      ASSERT_NE(invert, nullptr);
      ocMethodAs<OcViewSetFilterFn>(engine, "mSetFilter")(engine, invert, 0);
    }
    ASSERT_TRUE(viewer->SaveFile(saved.c_str()));
    pnm_test::PnmImage back;
    ASSERT_TRUE(PeerPixels(saved, back));
    // As wide as the image, also where a bilevel row ends inside a byte.
    ASSERT_EQ(back.width, source.width);
    ASSERT_EQ(back.height, source.height);
    std::vector<uint8_t> want = pnm_test::RgbOf(source);
    if (c.invert)
      for (uint8_t& v : want) v = static_cast<uint8_t>(255 - v);
    EXPECT_EQ(pnm_test::RgbOf(back), want);
  }
}

// Saving writes the file's format again with the stored TIFF options: a
// Group 4 TIFF comes back with the bilevel compression the options name
// (none on a new installation), and tifftopnm reads the image as shown.
TEST_F(Saving, AGroupFourTiffSavedBackTakesTheStoredBilevelCompression) {
  const std::string key = "Software\\bxl\\qiv\\rastra\\TiffOptions";
  const auto store = [&](const char* value) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    if (value)
      RegSetValueExA(h, "BWCompression", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>(std::strlen(value) + 1));
    else
      RegDeleteValueA(h, "BWCompression");
    RegCloseKey(h);
  };
  struct Case {
    const char* stored;  // null: nothing stored yet
    const char* scheme;
  };
  for (const Case& c : {Case{nullptr, "None"}, Case{"2", "CCITT Group 4"}, Case{"4", "LZW"}, Case{"0", "None"}}) {
    SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
    store(c.stored);
    const std::string tiff = folder.File("g4.tif");
    const std::string saved = folder.path() + "/saved-g4.tif";
    ASSERT_TRUE(MakeTiff(TiffKind::kBilevelG4, 37, 11, 300, tiff));
    pnm_test::PnmImage source;
    ASSERT_TRUE(PeerPixels(tiff, source));
    ASSERT_TRUE(viewer->OpenFile(tiff.c_str()));
    ASSERT_TRUE(viewer->SaveFile(saved.c_str()));
    std::string scheme;
    ASSERT_TRUE(PeerCompression(saved, scheme));
    EXPECT_EQ(scheme, c.scheme);
    pnm_test::PnmImage back;
    ASSERT_TRUE(PeerPixels(saved, back));
    ASSERT_EQ(back.height, source.height);
    ASSERT_EQ(back.width, source.width);
    EXPECT_EQ(pnm_test::RgbOf(back), pnm_test::RgbOf(source));
  }
  store("0");
}

// A quarter turn saves every row and column of the image, whatever the
// window's size: the saved file is pamflip's turn of the source, pixel for
// pixel (the turned extent once came out a hair short of whole and lost a
// line to truncation in a 1024 x 768 window).
TEST_F(Saving, AQuarterTurnedImageIsSavedWholeAtEveryWindowSize) {
  struct Turn {
    const char* name;
    double degrees;  // as the Rotate Right, Left and 180 commands turn
    const char* pamflip;
  };
  const std::string tiff = folder.File("turn.tif");
  ASSERT_TRUE(MakeTiff(TiffKind::kRgb, 96, 64, 300, tiff));
  const std::string source = folder.path() + "/turn-source.ppm";
  ASSERT_TRUE(RunTool({"/usr/bin/tifftopnm", "-quiet", tiff}, source));
  for (const SIZE client : {SIZE{1024, 768}, SIZE{640, 480}, SIZE{333, 257}, SIZE{201, 101}}) {
    for (const Turn& turn : {Turn{"right", -90.0, "-cw"}, Turn{"left", 90.0, "-ccw"}, Turn{"half", 180.0, "-r180"}}) {
      SCOPED_TRACE(std::string(turn.name) + " in " + std::to_string(client.cx) + " x " + std::to_string(client.cy));
      TearDown();
      ASSERT_NO_FATAL_FAILURE(Make(client.cx, client.cy));
      ASSERT_TRUE(viewer->OpenFile(tiff.c_str()));
      ASSERT_TRUE(viewer->Rotate(turn.degrees, FALSE));
      const std::string saved = folder.path() + "/turned.tif";
      ASSERT_TRUE(viewer->SaveFile(saved.c_str()));
      const std::string expected = folder.path() + "/turned-peer.ppm";
      ASSERT_TRUE(RunTool({"/usr/bin/pamflip", turn.pamflip, source}, expected));
      pnm_test::PnmImage want, back;
      ASSERT_TRUE(pnm_test::ReadPnmFile(expected, want));
      ASSERT_TRUE(PeerPixels(saved, back));
      ASSERT_EQ(back.width, want.width);
      ASSERT_EQ(back.height, want.height);
      EXPECT_EQ(pnm_test::RgbOf(back), pnm_test::RgbOf(want));
    }
  }
}

}  // namespace
