// The wizard run by the control's DoCalibration on the emulated multi-camera
// scanner of the simulated bus, with pixtool's calibration object, played
// as an operator would inside its modal loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

#include "calib_msg.h"
#include "calib_msg_codes.h"
#include "control_test_support.h"
#include "pf/debug_output.h"
#include "camera_geometry.h"
#include "oc_scanner_system.h"
#include "pf/aspi_multicam.h"
#include "scsilink_holder.h"
#include "temp_folder.h"
#include "tuner_ids.h"
#include "tuner_resource.h"
#include "wizard_script.h"
#include "whole_file.h"

using namespace control_test;
using wizard_test::CountingSink;
using wizard_test::Look;
using wizard_test::Msg;
using wizard_test::Press;
using wizard_test::Read;
using wizard_test::Turn;

namespace {

// Where the emulated scanner sits on the bus: adapter 0, target 4.
constexpr int kScannerDevice = 4;
// A scanner of the SCSI transport beside it: adapter 0, target 5.
constexpr int kOtherScannerDevice = 5;
// The resolution of the chart sheet drawn at build time.
constexpr int kSheetDpi = 200;
// How far (chart scan pixels) the chart lies inside a camera's field.
constexpr std::int64_t kChartInsetPixels = 20;

pf::aspi::MulticamSettings Scanner(int generation, int cameras) {
  pf::aspi::MulticamSettings settings;
  settings.generation = generation;
  settings.cameras = cameras;
  return settings;
}

// The chart sheet drawn at build time.
std::vector<BYTE> ChartSheet() { return suite_test::ReadWholeFile<std::vector<BYTE>>(TUNER_CHART_DIR "/chart.ppm"); }

// The camera the sheet instruction names by its letter; 0 when none.
int InstructedCamera(const std::string& instruction) {
  const std::string prefix = "ｶﾒﾗ ";
  const size_t at = instruction.find(prefix);
  if (at == std::string::npos || at + prefix.size() >= instruction.size()) return 0;
  return instruction[at + prefix.size()] - 'A' + 1;
}

class WizardOnEmulator : public RegisteredModuleTest {
 protected:
  WizardOnEmulator() : RegisteredModuleTest(TUNER_MODULE) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
    EXPECT_EQ(chdir(folder.path().c_str()), 0);
    bus->AddAdapter("sim");
    pf::aspi::InstallBus(bus);
  }
  ~WizardOnEmulator() override {
    // The engine's texts tell where a failed run stopped.
    if (HasFailure()) std::cout << "The engine's texts:\n" << engineTexts.Text();
    pf::aspi::InstallBus(nullptr);
    if (!previous_.empty()) {
      EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
  }

  void AttachScanner(const pf::aspi::MulticamSettings& settings) {
    scanner = std::make_shared<pf::aspi::EmulatedMulticamScanner>(settings);
    bus->Attach(0, kScannerDevice, scanner);
  }
  void WriteChart(const char* name = "IT8DATA.IT8") {
    std::error_code error;
    std::filesystem::copy_file(TUNER_CHART_DIR "/IT8DATA.IT8", folder.path() + "/" + name, error);
    ASSERT_FALSE(error) << error.message();
  }
  // Where a corner of the chart goes on the glass (1/1200 inch) for a
  // camera field's edge `at50` (1/50 inch): a little inside the field, as
  // an operator lays it, wherever the pixels of the chart scans fall (two-
  // camera scanners scan the chart at 144 dpi, whose pixels are 8 1/3 of
  // these units: the frame's edges fall between them).
  LONG OnGlass(std::int32_t at50) const {
    const std::int64_t dpi = scanner->Settings().cameras == 2 ? PX_CHART_DPI_TWO_CAMERAS : PX_CHART_DPI;
    const std::int64_t pixel = static_cast<std::int64_t>(at50) * dpi / 50 + kChartInsetPixels;
    return static_cast<LONG>(pixel * 1200 / dpi);
  }
  // A turn of the operator: lays the chart where the instruction on the
  // status line says (the named camera's field on the glass), or for
  // `camera` when given, and presses Next.
  Turn LayChart(int given = 0) {
    return [this, given](HWND w) {
      const pf::aspi::MulticamSettings& settings = scanner->Settings();
      const int camera = given != 0 ? given : InstructedCamera(Read(w).status);
      laid.push_back(camera);
      std::int32_t group = 0, x = 0, y = 0, width = 0, length = 0;
      double position = 0;
      ASSERT_TRUE(GetCamPosUnstitched(settings.generation, settings.cameras, camera, &group, &position, &x, &y,
                                      &width, &length))
          << camera;
      std::string error;
      ASSERT_TRUE(scanner->LaySheetImage(sheet, kSheetDpi, OnGlass(x), OnGlass(y), error)) << error;
      wizard_test::Picture(w, "emulator-g" + std::to_string(settings.generation) + "-run-camera-" +
                                  std::to_string(camera) + "-" + std::to_string(laid.size()));
      Press(w, IDC_NEXT);
    };
  }
  // What a body leaves on the four lines: a message code each, or for the
  // status line (code 0) the sheet instruction naming `camera`.
  struct Expected {
    int info1, info2, status, action;
    int camera;
    std::string picture;
  };
  // A turn that expects `e` with Retry, Next and Cancel on, saves a
  // picture and then acts.
  static Turn Check(const Expected& e, const Turn& act) {
    return [e, act](HWND w) {
      const Look look = Read(w);
      EXPECT_EQ(look.info1, Msg(e.info1)) << e.picture;
      EXPECT_EQ(look.info2, Msg(e.info2)) << e.picture;
      if (e.camera == 0) {
        EXPECT_EQ(look.status, Msg(e.status)) << e.picture;
      } else {
        EXPECT_EQ(InstructedCamera(look.status), e.camera) << e.picture << ": " << look.status;
      }
      EXPECT_EQ(look.action, Msg(e.action)) << e.picture;
      EXPECT_TRUE(look.retry && look.next && look.cancel) << e.picture;
      wizard_test::Picture(w, "emulator-" + e.picture);
      act(w);
    };
  }
  // The last turn of a whole run: completion, "&Finish" with Retry and
  // Cancel off, a picture, and Finish pressed.
  static Turn Finish(const std::string& picture) {
    return [picture](HWND w) {
      const Look look = Read(w);
      EXPECT_EQ(look.info1, "");
      EXPECT_EQ(look.info2, "");
      EXPECT_EQ(look.status, Msg(kMsgCalibrationComplete)) << look.status;
      EXPECT_EQ(look.action, Msg(kMsgClickFinish));
      EXPECT_EQ(look.nextCaption, "&Finish");
      EXPECT_TRUE(!look.retry && look.next && !look.cancel);
      wizard_test::Picture(w, "emulator-" + picture);
      Press(w, IDC_NEXT);
    };
  }
  // The calibration report written after the verification.
  std::string Report() const { return suite_test::ReadWholeFile(folder.path() + "/Calib.Log"); }
  int Commands(pf::aspi::MulticamCommand command) const {
    const auto log = scanner->CommandLog();
    return static_cast<int>(std::count(log.begin(), log.end(), command));
  }

  // Creates the control as qiv does (hidden, BxlCreate(0)) and runs
  // DoCalibration(0) with `turns` played in the wizard; its answer.
  LONG DoCalibration(const char* what, const std::vector<Turn>& turns) {
    PfComPtr<IDispatch> control;
    CreateControl(kProgIdTunerCtrl, &control);
    if (!control) return -1;
    LONG created = -1;
    EXPECT_EQ(Call(control.Get(), tuner_dispid::kBxlCreate, DISPATCH_METHOD, {Arg::I4(0)}, &created), S_OK);
    EXPECT_EQ(created, 0);
    // The control's events are declared and never fired.
    PfComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    PfComPtr<IConnectionPoint> point;
    if (container) {
      EXPECT_EQ(container->FindConnectionPoint(DIID__DTunerEvents, &point), S_OK);
    }
    auto* sink = new CountingSink;
    sink->AddRef();
    DWORD cookie = 0;
    if (point) {
      EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    }
    LONG answer = -1;
    wizard_test::Play(what, turns, [&] {
      EXPECT_EQ(Call(control.Get(), tuner_dispid::kDoCalibration, DISPATCH_METHOD, {Arg::I4(0)}, &answer), S_OK);
    });
    EXPECT_EQ(sink->events, 0) << what;
    if (point) point->Unadvise(cookie);
    sink->Release();
    return answer;
  }

  // The operator presses Next.
  const Turn next = [](HWND w) { Press(w, IDC_NEXT); };
  suite_test::TempFolder folder{"tuner"};
  PfDebugOutputCapture engineTexts;
  const std::vector<BYTE> sheet = ChartSheet();
  std::vector<int> laid;  // the cameras the chart was laid for
  std::shared_ptr<pf::aspi::Bus> bus = std::make_shared<pf::aspi::Bus>();
  std::shared_ptr<pf::aspi::EmulatedMulticamScanner> scanner;

 private:
  std::string previous_;
};

}  // namespace

TEST_F(WizardOnEmulator, WithoutAScannerTheWizardOffersRetryAndCancel) {
  const LONG answer = DoCalibration("no scanner on the bus", {
                                                                 [](HWND w) {
                                                                   const Look look = Read(w);
                                                                   EXPECT_EQ(look.group, "情報: ");
                                                                   EXPECT_EQ(look.info1, Msg(kMsgInitFailed));
                                                                   EXPECT_EQ(look.info2, Msg(kMsgCheckScannerRetry));
                                                                   EXPECT_EQ(look.status, Msg(kMsgScannerNotConfirmed));
                                                                   EXPECT_EQ(look.action, Msg(kMsgClickRetryOrCancel));
                                                                   EXPECT_TRUE(look.retry && !look.next && look.cancel);
                                                                   wizard_test::Picture(w, "emulator-no-scanner");
                                                                   Press(w, IDCANCEL);
                                                                 },
                                                             });
  EXPECT_EQ(answer, VARIANT_TRUE) << "DoCalibration answers TRUE";
}

TEST_F(WizardOnEmulator, RetryAfterAMissingChartGoesOnWithOneCalibrationObject) {
  AttachScanner(Scanner(4, 2));
  const LONG answer = DoCalibration(
      "chart missing, then supplied",
      {
          [&](HWND w) {
            const Look look = Read(w);
            EXPECT_TRUE(look.retry && !look.next && look.cancel);
            wizard_test::Picture(w, "emulator-chart-missing");
            WriteChart("it8data.it8");
            Press(w, IDC_RETRY);
          },
          [&](HWND w) {
            const Look look = Read(w);
            EXPECT_EQ(look.info1, Msg(kMsgIntroFollowWizard));
            EXPECT_EQ(look.status, Msg(kMsgIntroSheetRequests));
            EXPECT_TRUE(look.retry && look.next && look.cancel);
            wizard_test::Picture(w, "emulator-g4-introduction");
            Press(w, IDCANCEL);
          },
      });
  EXPECT_EQ(answer, VARIANT_TRUE) << "DoCalibration answers TRUE";
  EXPECT_GE(Commands(pf::aspi::MulticamCommand::CancelCalibration), 1) << "the engine's cancel reached the scanner";
  EXPECT_FALSE(scanner->SessionOpen()) << "the calibration object closed the scanner";
}

TEST_F(WizardOnEmulator, AGenerationFiveScannerGoesThroughThePlatenToTheColourPromptOfItsLastCamera) {
  AttachScanner(Scanner(5, 4));
  WriteChart();

  std::string prompt;
  const LONG answer = DoCalibration("generation 5 up to the first colour camera",
                                    {
                                        [](HWND w) { Press(w, IDC_NEXT); },
                                        [](HWND w) {
                                          wizard_test::Picture(w, "emulator-g5-platen");
                                          Press(w, IDC_NEXT);
                                        },
                                        [](HWND w) {
                                          EXPECT_EQ(Read(w).status, Msg(kMsgPlatenRemove));
                                          Press(w, IDC_NEXT);
                                        },
                                        [&](HWND w) {
                                          prompt = Read(w).status;
                                          wizard_test::Picture(w, "emulator-g5-colour-camera-4");
                                          Press(w, IDC_NEXT);
                                        },
                                        [&](HWND w) {
                                          const Look look = Read(w);
                                          wizard_test::Picture(w, "emulator-g5-colour-no-sheet");
                                          EXPECT_EQ(look.status, Msg(kMsgColourSheetNotFound)) << "no chart laid";
                                          wizard_test::PressCloseBox(w);
                                        },
                                    });
  EXPECT_EQ(answer, VARIANT_TRUE);
  EXPECT_EQ(prompt, "ｶﾒﾗ D の矢印をｽｷｬﾅの 10.2 (su) の位置に合わせて、IT8ｼｰﾄをｾｯﾄします。");
  EXPECT_GE(Commands(pf::aspi::MulticamCommand::CancelCalibration), 1);
}

TEST_F(WizardOnEmulator, AGreyToneCameraWithoutTheSheetIsMeasuredAgainByNextAndCancelEndsTheCalibration) {
  AttachScanner(Scanner(4, 2));
  WriteChart();
  const LONG answer = DoCalibration(
      "generation 4, the first grey-tone camera without the sheet",
      {
          next,
          next,
          Check({kMsgGreyToneCameras, kMsgGreyToneArrows, 0, kMsgPressNextToContinue, 1, "g4-grey-no-sheet-prompt"},
                next),
          // No sheet was laid: the same camera is asked for again.
          Check({kMsgGreyToneCameras, kMsgGreyToneArrows, kMsgGreyToneSheetNotFound, kMsgPressNextToContinue, 0,
                 "g4-grey-sheet-not-found"},
                LayChart(1)),
          Check({kMsgGreyToneCameras, kMsgGreyToneArrows, 0, kMsgPressNextToContinue, 2, "g4-grey-then-camera-2"},
                [](HWND w) { Press(w, IDCANCEL); }),
      });
  EXPECT_EQ(answer, VARIANT_TRUE);
  EXPECT_EQ(laid, (std::vector<int>{1}));
  EXPECT_GE(Commands(pf::aspi::MulticamCommand::BasicCalibration), 1);
  EXPECT_GE(Commands(pf::aspi::MulticamCommand::CancelCalibration), 1) << "Cancel at the grey-tone step";
  EXPECT_FALSE(scanner->SessionOpen());
}

TEST_F(WizardOnEmulator, AGenerationFiveScannerIsCalibratedFromStartToFinishBesideAnotherHolderOfTheTransport) {
  AttachScanner(Scanner(5, 4));
  WriteChart();
  ASSERT_FALSE(sheet.empty());
  // Another process holds the SCSI transport and a scanner of its own on
  // the same bus open through the whole run (the transport's table of this
  // test's own).
  bus->Attach(0, kOtherScannerDevice, std::make_shared<pf::aspi::EmulatedScanner>());
  const std::string table = "tuner-test-" + std::to_string(getpid());
  setenv("PF_SCSILINK_SHM", table.c_str(), 1);
  wizard_test::ScsilinkHolder holder(kOtherScannerDevice);
  ASSERT_TRUE(holder.Opened()) << "the other process opened the transport and the scanner";
  const std::vector<BYTE> flashBefore = scanner->Flash();
  const LONG answer = DoCalibration(
      "generation 5, a whole calibration",
      {
          Check({kMsgIntroFollowWizard, kMsgIntroSheetSupplied, kMsgIntroSheetRequests, kMsgPressNextToStart, 0,
                 "g5-run-introduction"},
                next),
          Check({kMsgPlatenUses, kMsgPlatenSet, kMsgPlatenDuration, kMsgPlatenAction, 0, "g5-run-platen"}, next),
          Check({kMsgPlatenDone, kMsgPlatenDoneInfo2, kMsgPlatenRemove, kMsgPlatenDoneAction, 0, "g5-run-platen-done"},
                next),
          Check({kMsgColourRuns, kMsgColourRunsInfo2, 0, kMsgPressNextToContinue, 4, "g5-run-colour-prompt-4"},
                LayChart()),
          Check({kMsgColourRuns, kMsgColourRunsInfo2, 0, kMsgPressNextToContinue, 3, "g5-run-colour-prompt-3"},
                LayChart()),
          Check({kMsgColourRuns, kMsgColourRunsInfo2, 0, kMsgPressNextToContinue, 2, "g5-run-colour-prompt-2"},
                LayChart()),
          Check({kMsgColourRuns, kMsgColourRunsInfo2, 0, kMsgPressNextToContinue, 1, "g5-run-colour-prompt-1"},
                LayChart()),
          Finish("g5-run-finish"),
      });
  EXPECT_EQ(answer, VARIANT_TRUE);
  EXPECT_EQ(laid, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_NE(scanner->Flash(), flashBefore) << "the new matrix is in the scanner's flash";
  EXPECT_GE(Commands(pf::aspi::MulticamCommand::SaveCalibration), 1);
  EXPECT_NE(Report().find("[MX]"), std::string::npos) << "the calibration report:\n" << Report();
  EXPECT_EQ(Commands(pf::aspi::MulticamCommand::CancelCalibration), 0);
  const int held = holder.Check();
  EXPECT_EQ(held, wizard_test::ScsilinkHolder::kHeld) << "the other process " << wizard_test::ScsilinkHolder::Describe(held);
  unsetenv("PF_SCSILINK_SHM");
}

namespace {

constexpr char kFlashWriteFailed[] = "The calibration could not be saved in the scanner's flash memory.";

// The first matrix of the scanner's working block: 18 bytes, row by row.
std::vector<BYTE> FirstMatrix(const pf::aspi::EmulatedMulticamScanner& scanner) {
  const std::array<BYTE, 54> block = scanner.Matrices();
  return std::vector<BYTE>(block.begin(), block.begin() + 18);
}

// The lines "  M[r,c]: value" of the engine's texts, in order.
std::vector<std::string> MatrixLines(const std::string& texts) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while ((at = texts.find("  M[", at)) != std::string::npos) {
    const std::size_t end = texts.find('\n', at);
    lines.push_back(texts.substr(at, end - at));
    at = end;
  }
  return lines;
}

}  // namespace

// Every camera's chart measured, the flash refuses the calibration: the
// wizard says so (not that the sheet was not found), and each Next runs the
// last camera's step again over its chart where it lies (never a camera 0
// without a geometry row); nothing reaches the flash.
TEST_F(WizardOnEmulator, ARefusedFlashWriteSaysSoAndNextRunsTheLastCameraAgain) {
  AttachScanner(Scanner(5, 4));
  WriteChart();
  scanner->SetFault(pf::aspi::MulticamCommand::SaveCalibration, pf::aspi::MulticamFault::FlashWriteFails);
  const std::vector<BYTE> flashBefore = scanner->Flash();
  std::vector<std::string> failures;
  const Turn refused = [&](HWND w) {
    const Look look = Read(w);
    failures.push_back(look.status);
    EXPECT_EQ(look.action, Msg(kMsgPressNextToContinue));
    EXPECT_TRUE(look.retry && look.next && look.cancel);
    wizard_test::Picture(w, "emulator-g5-flash-write-refused-" + std::to_string(failures.size()));
    Press(w, failures.size() < 2 ? IDC_NEXT : IDCANCEL);
  };
  const LONG answer = DoCalibration("generation 5, the flash refuses the calibration",
                                    {next, next, next, LayChart(), LayChart(), LayChart(), LayChart(), refused,
                                     refused});
  EXPECT_EQ(answer, VARIANT_TRUE);
  EXPECT_EQ(laid, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(failures, (std::vector<std::string>{kFlashWriteFailed, kFlashWriteFailed}));
  EXPECT_EQ(Commands(pf::aspi::MulticamCommand::SaveCalibration), 2) << "Next wrote again";
  EXPECT_EQ(engineTexts.Text().find("GetCamPosUnstitched Failed!!!"), std::string::npos) << engineTexts.Text();
  EXPECT_EQ(scanner->Flash(), flashBefore);
  EXPECT_GE(Commands(pf::aspi::MulticamCommand::CancelCalibration), 1) << "Cancel ended the calibration";
}

// On a scanner whose scans go through its matrix, a refused flash write
// leaves the identity in it, so that the step that runs again measures its
// chart as the first time: the repeated fit gives the same matrix, and the
// calibration ends complete.
TEST_F(WizardOnEmulator, AFlashWriteRefusedOnceIsDoneByTheRepeatedStep) {
  AttachScanner(Scanner(4, 2));
  WriteChart();
  scanner->SetFault(pf::aspi::MulticamCommand::SaveCalibration, pf::aspi::MulticamFault::FlashWriteFails, 1);
  const std::vector<BYTE> flashBefore = scanner->Flash();
  std::vector<BYTE> afterRefusal;
  const LONG answer = DoCalibration(
      "generation 4, the flash refuses the calibration once",
      {next, next, LayChart(), LayChart(), LayChart(),
       [&](HWND w) {
         EXPECT_EQ(Read(w).status, kFlashWriteFailed);
         afterRefusal = FirstMatrix(*scanner);
         wizard_test::Picture(w, "emulator-g4-flash-write-refused");
         Press(w, IDC_NEXT);
       },
       Finish("g4-flash-write-refused-once-finish")});
  EXPECT_EQ(answer, VARIANT_TRUE);
  EXPECT_EQ(laid, (std::vector<int>{1, 2, 1}));
  const std::vector<BYTE> identity = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(afterRefusal, identity) << "the scanner measures through the identity again";
  const std::vector<std::string> fits = MatrixLines(engineTexts.Text());
  ASSERT_GE(fits.size(), 18u) << engineTexts.Text();
  EXPECT_EQ(std::vector<std::string>(fits.begin(), fits.begin() + 9),
            std::vector<std::string>(fits.begin() + 9, fits.begin() + 18))
      << "the repeated fit gives the matrix of the refused one";
  EXPECT_NE(FirstMatrix(*scanner), identity) << "the fitted matrix is in the scanner";
  EXPECT_NE(scanner->Flash(), flashBefore);
  EXPECT_EQ(Commands(pf::aspi::MulticamCommand::SaveCalibration), 2);
  EXPECT_EQ(Commands(pf::aspi::MulticamCommand::CancelCalibration), 0);
}

TEST_F(WizardOnEmulator, AGenerationFourScannerIsCalibratedFromStartToFinish) {
  AttachScanner(Scanner(4, 2));
  WriteChart();
  const std::vector<BYTE> flashBefore = scanner->Flash();
  std::string firstPrompt;
  const LONG answer = DoCalibration(
      "generation 4, a whole calibration",
      {
          Check({kMsgIntroFollowWizard, kMsgIntroSheetSupplied, kMsgIntroSheetRequests, kMsgPressNextToStart, 0,
                 "g4-run-introduction"},
                next),
          Check({kMsgBasicDoneInfo1, kMsgBasicDoneInfo2, kMsgBasicDoneStatus, kMsgPressNextToContinue, 0,
                 "g4-run-basic-done"},
                next),
          Check({kMsgGreyToneCameras, kMsgGreyToneArrows, 0, kMsgPressNextToContinue, 1, "g4-run-grey-prompt-1"},
                [&](HWND w) {
                  firstPrompt = Read(w).status;
                  LayChart()(w);
                }),
          Check({kMsgGreyToneCameras, kMsgGreyToneArrows, 0, kMsgPressNextToContinue, 2, "g4-run-grey-prompt-2"},
                LayChart()),
          // The colour step of camera 2 ran at once on the sheet laid for
          // its grey tone; camera 1 remains.
          Check({kMsgColourRuns, kMsgColourRunsInfo2, 0, kMsgPressNextToContinue, 1, "g4-run-colour-prompt-1"},
                LayChart()),
          Finish("g4-run-finish"),
      });
  EXPECT_EQ(answer, VARIANT_TRUE);
  EXPECT_EQ(firstPrompt, "ｶﾒﾗ A の矢印をｽｷｬﾅの 2.2 (su) の位置に合わせて、IT8ｼｰﾄをｾｯﾄします。");
  EXPECT_EQ(laid, (std::vector<int>{1, 2, 1}));
  EXPECT_GE(Commands(pf::aspi::MulticamCommand::BasicCalibration), 1);
  EXPECT_NE(scanner->Flash(), flashBefore) << "the new grey-tone records and matrix are in the scanner's flash";
  EXPECT_GE(Commands(pf::aspi::MulticamCommand::SaveCalibration), 1);
  EXPECT_NE(Report().find("[MX]"), std::string::npos) << "the calibration report:\n" << Report();
  EXPECT_EQ(Commands(pf::aspi::MulticamCommand::CancelCalibration), 0);
  EXPECT_FALSE(scanner->SessionOpen()) << "the calibration object closed the scanner";
}

namespace {

// Cancel on the colour step (step 11), with one camera's colour measured.
struct CancelCase {
  int generation;
  const char* how;  // "button", "escape" or "close"
};

class CancelOnEmulator : public WizardOnEmulator, public ::testing::WithParamInterface<CancelCase> {};

}  // namespace

TEST_P(CancelOnEmulator, AtTheColourStepEndsTheCalibrationAndGivesTheScannerItsOwnMatrixBack) {
  const CancelCase c = GetParam();
  const bool later = c.generation >= 5;
  AttachScanner(later ? Scanner(5, 4) : Scanner(4, 2));
  WriteChart();
  const std::array<BYTE, 54> matricesBefore = scanner->Matrices();
  const std::vector<BYTE> flashBefore = scanner->Flash();
  // Up to the colour prompt of the second camera: generation 5 through the
  // platen and the light profile, generation 4 through both cameras' grey
  // tone (the colour of camera 2 runs at once after it).
  std::vector<Turn> turns = later ? std::vector<Turn>{next, next, next, LayChart()}
                                  : std::vector<Turn>{next, next, LayChart(), LayChart()};
  std::optional<wizard_test::LineRecorder> lines;
  bool bypassedBefore = false;
  turns.push_back([&](HWND w) {
    const Look look = Read(w);
    EXPECT_EQ(look.info1, Msg(kMsgColourRuns));
    EXPECT_EQ(InstructedCamera(look.status), later ? 3 : 1) << look.status;
    EXPECT_TRUE(look.retry && look.next && look.cancel);
    wizard_test::Picture(w, "emulator-g" + std::to_string(c.generation) + "-cancel-colour-" + c.how);
    bypassedBefore = scanner->MatrixBypassed();
    scanner->ClearLog();
    lines.emplace(w);
    const std::string how = c.how;
    if (how == "button") Press(w, IDCANCEL);
    if (how == "escape") wizard_test::PressEscape(w);
    if (how == "close") wizard_test::PressCloseBox(w);
  });
  const LONG answer = DoCalibration(c.how, turns);
  EXPECT_EQ(answer, VARIANT_TRUE);
  ASSERT_TRUE(lines.has_value()) << "the colour step was reached";
  // The cancel's texts come first on each line.
  const std::pair<int, const char*> texts[] = {{IDC_INFO_LINE1, "Cancelling"},
                                               {IDC_INFO_LINE2, " "},
                                               {IDC_STATUS_LINE, "Cancelling..."},
                                               {IDC_ACTION_LINE, "Please wait."}};
  for (const auto& [id, text] : texts) {
    const std::vector<std::string> given = lines->TextsOf(id);
    ASSERT_FALSE(given.empty()) << id;
    EXPECT_EQ(given.front(), text) << id;
  }
  lines.reset();
  // The engine's cancel reached the scanner, then the scanner's own matrix
  // was written back (generation 4, which replaced it for the measurement)
  // or is in force again (generation 5, which bypassed it).
  const std::vector<pf::aspi::MulticamCommand> log = scanner->CommandLog();
  const auto cancel = std::find(log.begin(), log.end(), pf::aspi::MulticamCommand::CancelCalibration);
  ASSERT_NE(cancel, log.end()) << "the engine's cancel";
  if (later) {
    EXPECT_TRUE(bypassedBefore) << "the colour measurement bypassed the matrix";
    EXPECT_FALSE(scanner->MatrixBypassed());
  } else {
    EXPECT_NE(std::find(cancel, log.end(), pf::aspi::MulticamCommand::WriteMatrices), log.end())
        << "the saved matrix written back after the cancel";
  }
  EXPECT_EQ(scanner->Matrices(), matricesBefore);
  EXPECT_EQ(scanner->Flash(), flashBefore) << "nothing saved";
  EXPECT_NE(std::find(cancel, log.end(), pf::aspi::MulticamCommand::Close), log.end());
  EXPECT_FALSE(scanner->SessionOpen()) << "the calibration object was destroyed and closed the scanner";
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelOnEmulator,
                         ::testing::Values(CancelCase{4, "button"}, CancelCase{4, "escape"}, CancelCase{5, "close"}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) {
                           return "Generation" + std::to_string(info.param.generation) + "By" +
                                  std::string(info.param.how);
                         });
