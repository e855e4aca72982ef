// Batch print and batch convert of the main frame: the selection answered
// by scripted dialogs, real image files made by ImageMagick, the log read
// from its window and checked line by line.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "batch/batch_geometry.h"
#include "control_test_support.h"
#include "pf/commdlg.h"
#include "qiv_test_support.h"
#include "rastra_app.h"
#include "rastra_deviceui.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_filedialogs.h"
#include "rastra_imageformatregistry.h"
#include "rastra_logdialog.h"
#include "rastra_selectors.h"
#include "scoped_env.h"
#include "scripted_message_boxes.h"
#include "temp_folder.h"
#include "window_picture.h"

namespace fs = std::filesystem;

namespace {

// Answers the batch dialogs with one scripted batch; without one the
// dialog is cancelled. Installed for its life.
class ScriptedBatch : public CISelectorDialogs {
 public:
  // CISetSelectorDialogs hands back the handler it replaces. The destructor reinstalls that one,
  // so nested instances must end in the reverse order of their making.
  ScriptedBatch() { m_previous = CISetSelectorDialogs(this); }
  ~ScriptedBatch() override { CISetSelectorDialogs(m_previous); }

  // Returning 0 stands for Cancel and leaves the outputs untouched; 1 stands for OK with files,
  // format, folder and options filled in.
  int RunBatchConvertDialog(HWND, unsigned, CISelectedFiles* files, CIImageFormat** target, std::string* folder,
                            CIConvertOptions* chosen) override {
    if (paths.empty()) return 0;
    // The format is looked up by file name, so the extension gets a dummy stem: "bmp" becomes
    // "x.bmp".
    AddFiles(files);
    *target = Registry()->GetImageFormat(("x." + targetExtension).c_str());
    *folder = targetFolder;
    *chosen = options;
    return 1;
  }
  // Uses the same paths as the convert dialog, so one selection can serve both commands; the
  // folder and the options play no part here.
  int RunBatchPrintDialog(HWND, unsigned, CISelectedFiles* files, CXString* printer) override {
    if (paths.empty()) return 0;
    AddFiles(files);
    *printer = "Plotter 1";
    return 1;
  }

  // Full paths in selection order, which is also the order of the log. Leaving this empty is how a
  // test cancels the dialog.
  std::vector<std::string> paths;
  // Without the dot. It picks the output format, and the outputs carry it in place of the input's
  // extension: grey.bmp becomes grey.tif for "tif".
  std::string targetExtension = "bmp";
  std::string targetFolder;
  // The rotation counts thousandths of a degree and the scale is a percentage: 90000 and 50 turn a
  // 1000 x 400 picture into 200 x 500.
  CIConvertOptions options;

 private:
  static CIImageFormatRegistry* Registry() { return rastra_GetApp()->GetImageFormatRegistry(); }
  void AddFiles(CISelectedFiles* files) {
    for (const std::string& path : paths) files->Add(path, Registry());
  }
  CISelectorDialogs* m_previous = nullptr;
};

// The lines of the log window's list.
std::vector<std::string> ListLines(HWND log) {
  std::vector<std::string> lines;
  HWND list = control_test::ChildById(log, CI_IDC_LOG_LIST);
  if (!list) return lines;
  // A failed count is negative, so the loop below does not run and the result is empty.
  const auto count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const auto length = static_cast<int>(::SendMessageA(list, LB_GETTEXTLEN, i, 0));
    // One byte more than the length, for the terminator that LB_GETTEXT writes. An error length of
    // -1 is raised to 0 and still gives a one-byte buffer.
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    ::SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    // Cuts the terminator off again; with it inside, the string would differ from a literal of the
    // same text.
    text.resize(std::strlen(text.c_str()));
    lines.push_back(text);
  }
  return lines;
}

// The log is known by its list control, not by its title, and a null window counts as no log, so
// callers can pass whatever is active.
bool IsLog(HWND window) { return window && control_test::ChildById(window, CI_IDC_LOG_LIST) != nullptr; }

// Counts lines, not occurrences: a line that holds the part twice counts once.
int CountContaining(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty, since an empty string matches at each position and the
// loop would not end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// Start of the progress line. Success appends "OK" to that same line and a failed write appends
// its error text, so tests look for this text as a prefix or with "OK" joined to it.
constexpr char kConverting[] = "変換中...";
constexpr char kPrinting[] = "印刷中...";

// Fixture for both batch commands. A test fills `dialogs` through MakeInput and the options, then
// calls Run or RunAndSaveLog, which send the command to the frame and work the log window from a
// callback while the command is still running.
class Batch : public qiv_test::TabbedFrame {
 protected:
  void SetUp() override {
    TabbedFrame::SetUp();
    // The devices pump the thread's messages while they work, as in the
    // program, which is what serves the log's Abort button.
    rastra_InstallDialogDeviceUi();
    // Both folders must exist before a test starts: convert writes into the first, and the second
    // is the batch's target.
    fs::create_directories(In(""));
    fs::create_directories(Out(""));
    dialogs.targetFolder = Out("");
  }

  // Joining an empty name leaves a trailing separator, so In("") and Out("") name the folders
  // themselves, ending in a slash.
  std::string In(const std::string& name) const { return (fs::path(folder.path()) / "in" / name).string(); }
  std::string Out(const std::string& name) const { return (fs::path(folder.path()) / "out" / name).string(); }

  // Makes `name` in the input folder with ImageMagick and selects it.
  void MakeInput(const std::string& name, const std::string& imageMagickArgs) {
    // Eight bits a sample unless the picture is bilevel, and a stated
    // resolution, which the library's readers need.
    // Bitmaps are written with the classic header.
    std::string depth = imageMagickArgs.find("-monochrome") == std::string::npos ? " -depth 8" : " -depth 1";
    // Stands behind the caller's arguments on the command line, so it applies to the finished
    // picture just before it is written.
    depth += " -density 200 -units PixelsPerInch";
    const std::string prefix = fs::path(name).extension() == ".bmp" ? "BMP3:" : "";
    const auto result =
        control_test::RunCommand("convert " + imageMagickArgs + depth + " '" + prefix + In(name) + "'");
    // A failed ASSERT leaves this helper but not the test that called it; the name then stays out
    // of the selection and the test body goes on.
    ASSERT_EQ(result.status, 0) << "ImageMagick's convert is needed: " << result.output;
    dialogs.paths.push_back(In(name));
  }

  // Runs `command`; the log's lines as shown once it runs modally (the
  // folder replaced by "<dir>"), after `whileWorking` saw each tick of the
  // modeless phase. Empty when no log was shown.
  std::vector<std::string> Run(UINT command, const std::function<void(HWND log)>& whileWorking = {}) {
    // Stays empty when the dialog is cancelled, since no log appears; that case is no failure
    // here. A log that was seen but gave no lines is one.
    std::vector<std::string> shown;
    bool sawLog = false;
    control_test::DriveModal(
        "the batch log",
        [&](HWND active) {
          if (!IsLog(active)) return false;
          sawLog = true;
          // The OK button is hidden while the batch works and shown once the log waits for the
          // operator, so its visibility tells the two phases apart.
          if (!::IsWindowVisible(control_test::ChildById(active, IDOK))) {
            if (whileWorking) whileWorking(active);
            return false;
          }
          // The lines are read before OK is posted, because the list goes away with the window.
          shown = ListLines(active);
          if (!picture.empty()) SaveWindowPicture(active, picture.c_str());
          ::PostMessageA(active, WM_COMMAND, IDOK, 0);
          return true;
        },
        [&] { frame->SendMessage(WM_COMMAND, command); });
    // The temporary folder differs from run to run; the placeholder gives the lines a fixed text
    // to compare with.
    for (std::string& line : shown) line = Replace(line, folder.path(), "<dir>");
    if (sawLog && shown.empty()) ADD_FAILURE() << "the log never reached its modal phase";
    return shown;
  }

  // Runs `command` and saves its log with the log's Save button, the file
  // dialog answered with `path`; the saved text with the folder replaced by
  // "<dir>".
  std::string RunAndSaveLog(UINT command, const std::string& path) {
    // Each tick handles at most one step, and returning false asks for another tick: press Save in
    // the log, answer the file dialog, then close the log when it is active again.
    enum class Step { Log, FileDialog, Saved } step = Step::Log;
    const bool driven = control_test::DriveModal(
        "the batch log and its save dialog",
        [&](HWND active) {
          switch (step) {
            case Step::Log:
              if (!IsLog(active) || !::IsWindowVisible(control_test::ChildById(active, IDOK))) return false;
              if (!picture.empty()) SaveWindowPicture(active, picture.c_str());
              ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(CI_IDC_LOG_SAVE, BN_CLICKED), 0);
              // Advancing at once keeps a later tick from pressing Save a second time while the
              // file dialog is still opening.
              step = Step::FileDialog;
              return false;
            case Step::FileDialog:
              // The log can still be the active window for some ticks after the click. The file
              // dialog is recognised by edt1, its file name field.
              if (IsLog(active) || !control_test::ChildById(active, edt1)) return false;
              ::SetDlgItemTextA(active, edt1, path.c_str());
              ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
              step = Step::Saved;
              return false;
            case Step::Saved:
              // Waits until the file dialog has closed and the log is back in front; an OK posted
              // earlier could reach the wrong window.
              if (!IsLog(active)) return false;
              ::PostMessageA(active, WM_COMMAND, IDOK, 0);
              return true;
          }
          return false;
        },
        [&] { frame->SendMessage(WM_COMMAND, command); });
    EXPECT_TRUE(driven);
    std::ifstream saved(path, std::ios::binary);
    EXPECT_TRUE(saved) << path << " was not saved";
    // Read in binary, so line ends are compared as they were written.
    return Replace(std::string(std::istreambuf_iterator<char>(saved), {}), folder.path(), "<dir>");
  }

  // Presses Abort once the log shows the progress line of file `file`.
  std::function<void(HWND)> AbortDuringFile(int file, const char* progress) {
    // The callback keeps the `progress` pointer and the fixture, so pass a string that outlives
    // the run, such as the constants above.
    return [this, file, progress](HWND log) {
      // Finished files keep their progress lines, so the count reaches 2 when the second file
      // starts: one line ending in OK and one still open. `aborted` limits the callback to one
      // press.
      if (aborted || CountContaining(ListLines(log), progress) < file) return;
      aborted = true;
      ::SendMessageA(log, WM_COMMAND, IDCANCEL, 0);
    };
  }

  std::string Identify(const std::string& path) {
    const auto result = control_test::RunCommand("identify -format '%w x %h' '" + path + "'");
    EXPECT_EQ(result.status, 0) << "ImageMagick's identify is needed: " << result.output;
    return result.output;
  }

  // Declared before `dialogs`, so it is destroyed after it.
  suite_test::TempFolder folder{"qiv-batch"};
  ScriptedBatch dialogs;
  // File name for a picture of the finished log; empty saves none.
  std::string picture;
  // Set by the Abort callback. Reset it before another run in the same test, or the callback does
  // nothing.
  bool aborted = false;
};

}  // namespace

// The fine angle is the remainder of a division by 90000 and keeps the sign of the rotation; the
// quarter turns are the rest, brought into 0 to 270000. For -135000 the remainder is -45000, and
// the remaining -90000 becomes 270000.
TEST(BatchGeometry, RotationSplitsIntoFineAngleAndQuarterTurns) {
  const struct {
    int rotation, fine, quarter;
  } cases[] = {
      {0, 0, 0},           {135000, 45000, 90000},  {-45000, -45000, 0}, {-135000, -45000, 270000},
      {90000, 0, 90000},   {30000, 30000, 0},       {-90000, 0, 270000}, {359000, 89000, 270000},
      {-359000, -89000, 90000}, {180000, 0, 180000},
  };
  for (const auto& c : cases) {
    const qiv::RotationSplit split = qiv::SplitRotation(c.rotation);
    EXPECT_EQ(split.fine, c.fine) << c.rotation;
    EXPECT_EQ(split.quarter, c.quarter) << c.rotation;
  }
  // A quarter or three-quarter turn swaps width and height; a half turn does not.
  EXPECT_TRUE(qiv::TurnsSideways(90000));
  EXPECT_TRUE(qiv::TurnsSideways(270000));
  EXPECT_FALSE(qiv::TurnsSideways(180000));
  EXPECT_FALSE(qiv::TurnsSideways(0));
  // The fraction is dropped, not rounded: 33.3 % of 401 is 133.53 and gives 133.
  const qiv::ScaledSize size = qiv::ScaleSize(33.3, 1000, 401);
  EXPECT_EQ(size.width, 333);
  EXPECT_EQ(size.height, 133);
}

// No input is made, so the scripted dialogs see an empty path list and answer 0.
TEST_F(Batch, CancellingTheSelectionShowsNoLog) {
  EXPECT_TRUE(Run(qiv::kBatchConvert).empty());
  EXPECT_TRUE(Run(qiv::kBatchPrint).empty());
}

TEST_F(Batch, ThreeGoodFilesGiveTheGoldenLog) {
  for (const char* name : {"a", "b", "c"}) MakeInput(std::string(name) + ".tif", "-size 30x20 xc:gray50");
  picture = "qiv_batch_convert_log.png";
  const std::vector<std::string> log = Run(qiv::kBatchConvert);
  // The whole list is compared, so an extra or reordered line fails too: one opening line, four
  // lines for each of three files and two totals make 15.
  std::vector<std::string> golden = {"連続変換開始"};
  for (const char* name : {"a", "b", "c"}) {
    golden.push_back(std::string("ｵｰﾌﾟﾆﾝｸﾞ  <dir>/in/") + name + ".tif");
    golden.push_back(std::string("ｵｰﾌﾟﾆﾝｸﾞ  <dir>/out/") + name + ".bmp");
    golden.push_back("変換中...OK");
    golden.push_back("----------");
  }
  golden.push_back("3 試しています。");
  golden.push_back("3 成功しました。");
  EXPECT_EQ(log, golden);
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(Identify(Out(std::string(name) + ".bmp")), "30 x 20");
}

// Bilevel, grey and colour inputs, each from another file format. Half of 1000 x 400 is 500 x 200,
// and the quarter turn makes that 200 x 500.
TEST_F(Batch, RotationAndScaleGiveTheTurnedSizeForEachFormat) {
  MakeInput("wide.tif", "-size 1000x400 xc:white -fill black -draw 'rectangle 10,10 200,100' -monochrome");
  MakeInput("grey.bmp", "-size 1000x400 gradient:white-black -type Grayscale");
  MakeInput("colour.pcx", "-size 1000x400 gradient:red-blue -type TrueColor");
  dialogs.targetExtension = "tif";
  dialogs.options.rotation = 90000;
  dialogs.options.scale = 50;
  const std::vector<std::string> log = Run(qiv::kBatchConvert);
  EXPECT_EQ(CountContaining(log, "変換中...OK"), 3) << ::testing::PrintToString(log);
  for (const char* name : {"wide.tif", "grey.tif", "colour.tif"}) EXPECT_EQ(Identify(Out(name)), "200 x 500") << name;
}

// The operator's road: a folder of files in each readable format made by
// ImageMagick, one damaged on the way, turned and halved into TIFF files; the
// log saved from its window reads as the golden one.
TEST_F(Batch, AFolderOfEachFormatIsTurnedAndHalvedAndTheSavedLogIsTheGoldenOne) {
  // The order of these inputs is the order of the golden log: plan, damaged, photo, sheet.
  MakeInput("plan.tif", "-size 1000x400 xc:white -fill black -draw 'rectangle 10,10 200,100' -monochrome");
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the batch opens it. Its path is selected by hand because MakeInput did not make it.
  std::ofstream(In("damaged.tif")) << "II*\0 not a tiff";
  dialogs.paths.push_back(In("damaged.tif"));
  MakeInput("photo.pcx", "-size 1000x400 gradient:red-blue -type TrueColor");
  MakeInput("sheet.bmp", "-size 1000x400 gradient:white-black -type Grayscale");
  dialogs.targetExtension = "tif";
  dialogs.options.rotation = 90000;
  dialogs.options.scale = 50;
  picture = "qiv_batch_road_log.png";
  const std::string saved = RunAndSaveLog(qiv::kBatchConvert, folder.path() + "/log.txt");
  std::ifstream goldenFile(std::string(SUITE_TEST_SOURCE_DIR) + "/tests/data/batch_road_log.txt", std::ios::binary);
  ASSERT_TRUE(goldenFile) << "the golden log is missing";
  // Compared byte for byte, so the golden file must hold "<dir>" wherever the log names the
  // temporary folder.
  EXPECT_EQ(saved, std::string(std::istreambuf_iterator<char>(goldenFile), {}));
  for (const char* name : {"plan.tif", "photo.tif", "sheet.tif"}) EXPECT_EQ(Identify(Out(name)), "200 x 500") << name;
  EXPECT_FALSE(fs::exists(Out("damaged.tif")));
}

// 30000 is less than a quarter turn, so all of it is fine angle and the canvas grows to hold the
// tilted picture: 866 + 200 wide and 500 + 346 high.
TEST_F(Batch, AFineAngleStraightensInsteadOfTurning) {
  MakeInput("tilt.tif", "-size 1000x400 gradient:white-black -type Grayscale");
  dialogs.targetExtension = "tif";
  dialogs.options.rotation = 30000;
  Run(qiv::kBatchConvert);
  // |cos 30| x 1000 + |sin 30| x 400 and |sin 30| x 1000 + |cos 30| x 400.
  EXPECT_EQ(Identify(Out("tilt.tif")), "1066 x 846");
}

TEST_F(Batch, SpeckleOptionsLeaveAGreyImageUnfiltered) {
  MakeInput("grey.tif", "-size 64x48 gradient:white-black -type Grayscale");
  dialogs.targetExtension = "pcx";
  dialogs.options.despeckle = 1;
  dialogs.options.holeFilling = 1;
  dialogs.options.speckleSize = 8;
  const std::vector<std::string> log = Run(qiv::kBatchConvert);
  EXPECT_EQ(CountContaining(log, "変換中...OK"), 1) << ::testing::PrintToString(log);
  // The AE metric counts the pixels that differ. compare reports it on the error stream, hence the
  // redirection, and "null:" discards the difference picture.
  const auto same = control_test::RunCommand("compare -metric AE '" + In("grey.tif") + "' '" + Out("grey.pcx") +
                                             "' null: 2>&1");
  EXPECT_EQ(same.output, "0");
}

// The damaged file stands between two good ones, so c.bmp can exist only if the run went on after
// the failure. It counts as tried but not as succeeded: 3 and 2.
TEST_F(Batch, AnUnreadableFileIsLoggedAndTheRunGoesOn) {
  MakeInput("a.tif", "-size 30x20 xc:white");
  std::ofstream(In("broken.tif")) << "II*\0 not a tiff";
  dialogs.paths.push_back(In("broken.tif"));
  MakeInput("c.tif", "-size 30x20 xc:white");
  const std::vector<std::string> log = Run(qiv::kBatchConvert);
  // Guards the index size() - 2 below, which would wrap round on a shorter log.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "3 試しています。");
  EXPECT_EQ(log.back(), "2 成功しました。");
  EXPECT_EQ(CountContaining(log, "<dir>/in/broken.tif"), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(Identify(Out("c.bmp")), "30 x 20");
}

TEST_F(Batch, AnOutputThatCannotBeOpenedIsLoggedAfterItsTitle) {
  MakeInput("a.tif", "-size 30x20 xc:white");
  // The output's name is taken by a folder.
  fs::create_directories(Out("a.bmp"));
  const std::vector<std::string> log = Run(qiv::kBatchConvert);
  ASSERT_GE(log.size(), 5u) << ::testing::PrintToString(log);
  EXPECT_EQ(log[1], "ｵｰﾌﾟﾆﾝｸﾞ  <dir>/in/a.tif");
  EXPECT_EQ(log[2], "ｵｰﾌﾟﾆﾝｸﾞ  <dir>/out/a.bmp");
  EXPECT_NE(log[3], "----------") << "the output's error text follows its title";
  EXPECT_EQ(CountContaining(log, "OK"), 0);
  EXPECT_EQ(log.back(), "0 成功しました。");
}

// The same four files go through both commands. The file in work when Abort is pressed counts as
// tried but not as succeeded, so the totals are 2 and 1.
TEST_F(Batch, AbortInTheSecondOfFourFilesEndsBothCommandsAfterIt) {
  for (const char* name : {"1.tif", "2.tif", "3.tif", "4.tif"}) {
    // Abort has to arrive while the second file is still in work, so the pictures must be large
    // enough for a tick to fall into that time.
    MakeInput(name, "-size 2000x3000 gradient:white-black -type Grayscale");
  }
  const struct {
    UINT command;
    const char* progress;
  } commands[] = {{qiv::kBatchConvert, kConverting}, {qiv::kBatchPrint, kPrinting}};
  suite_test::TempFolder spool("qiv-spool");
  // The print run leaves its jobs as files in this folder, where they are counted at the end.
  setenv("PF_SPOOL_RECORD", spool.path().c_str(), 1);
  for (const auto& command : commands) {
    // The flag is still set from the first command; without the reset the second would run to its
    // end.
    aborted = false;
    const std::vector<std::string> log = Run(command.command, AbortDuringFile(2, command.progress));
    ASSERT_TRUE(aborted) << command.progress;
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 2], "2 試しています。") << ::testing::PrintToString(log);
    EXPECT_EQ(log.back(), "1 成功しました。");
    EXPECT_EQ(CountContaining(log, "<dir>/in/3.tif"), 0) << "the third file is never opened";
    // The first file's line has its OK; the aborted second file's line must not get one.
    EXPECT_EQ(CountContaining(log, std::string(command.progress) + "OK"), 1);
  }
  // The printer got the first file and the aborted second one; a third or
  // fourth opened after Abort would be an empty page each.
  int jobs = 0;
  for (const auto& entry : fs::directory_iterator(spool.path())) {
    // rfind from position 0 asks whether the name starts with a dot; such files are not counted as
    // jobs.
    jobs += entry.is_regular_file() && entry.path().filename().string().rfind('.', 0) != 0 ? 1 : 0;
  }
  EXPECT_EQ(jobs, 2);
  unsetenv("PF_SPOOL_RECORD");
}

TEST_F(Batch, AFailedWriteEndsTheProgressLineWithTheErrorAndNoOk) {
  // Opening /dev/full succeeds and writing to it fails for lack of space, so the error comes after
  // the progress line has begun, unlike an output that cannot be opened at all.
  MakeInput("big.tif", "-size 2000x2000 gradient:white-black -type Grayscale");
  // The output's name leads to a device that takes no data.
  fs::create_symlink("/dev/full", Out("big.bmp"));
  const std::vector<std::string> log = Run(qiv::kBatchConvert);
  const auto progress = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind(kConverting, 0) == 0;
  });
  // Must hold before the line is dereferenced below.
  ASSERT_NE(progress, log.end()) << ::testing::PrintToString(log);
  EXPECT_GT(progress->size(), std::string(kConverting).size()) << "the error text follows the progress text";
  EXPECT_EQ(CountContaining(log, "OK"), 0) << ::testing::PrintToString(log);
  EXPECT_EQ(log.back(), "0 成功しました。");
}

// Batch print with the library's own dialogs and no printer queue: the
// print button of the file dialog tells the operator that no printer is
// installed, the dialog stays for a Cancel, and no log is shown.
TEST_F(Batch, WithoutAPrinterQueueThePrintButtonSaysSo) {
  MakeInput("1.tif", "-size 20x20 gradient:white-black -type Grayscale");
  std::ofstream(folder.path() + "/no-queues") << "# no queue\n";
  // The file holds just a comment, so the print dialog finds no queue. The former value of the
  // variable comes back at the end of the scope.
  suite_test::ScopedEnv queues("PF_SPOOL_QUEUES", (folder.path() + "/no-queues").c_str());
  // The fixture's scripted dialogs would answer without showing a window, so they are set aside
  // for the library's own and put back after the run.
  CISelectorDialogs* scripted = CISetSelectorDialogs(nullptr);
  rastra_InstallFileSelectorDialogs();
  suite_test::ScriptedMessageBoxes boxes;
  enum { kChoose, kTold, kDone } step = kChoose;
  bool sawLog = false;
  const bool driven = control_test::DriveModal(
      "the batch print dialog",
      [&](HWND active) {
        // Noted before the filter below, which would return early on a log window because it has
        // no file name field.
        sawLog = sawLog || IsLog(active);
        if (!active || !::GetDlgItem(active, edt1)) return false;
        if (step == kChoose) {
          ::SetDlgItemTextA(active, edt1, dialogs.paths[0].c_str());
          ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          step = kTold;
          return false;
        }
        // Cancel waits until the message has been counted; posted sooner, it could close the
        // dialog before the operator was told.
        if (boxes.Count() == 0) return false;
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        step = kDone;
        return true;
      },
      [&] { frame->SendMessage(WM_COMMAND, qiv::kBatchPrint); });
  CISetSelectorDialogs(scripted);
  EXPECT_TRUE(driven);
  // Has to stop the test on failure, since the next line reads the first box.
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_NE(boxes.boxes[0].text.find("No printers are installed"), std::string::npos) << boxes.boxes[0].text;
  EXPECT_FALSE(sawLog);
}
