// The pages of the setup sheet on emulated scanners: what each reads, what
// it writes on OK and only when something changed, the ranges it gives its
// controls, and a scanner that cannot be opened.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "basekit_editdouble.h"
#include "basekit_editint.h"
#include "basekit_value.h"
#include "paper_loading_page.h"
#include "paper_offset_page.h"
#include "pf/controls.h"
#include "scripted_message_boxes.h"
#include "setup_bus_fixture.h"
#include "setupkit_resource.h"

namespace {

using pf::aspi::Answer;
using pf::aspi::kOpRead;
using pf::aspi::kOpReadBuffer;
using pf::aspi::kOpSend;
using pf::aspi::kOpWriteBuffer;
using setupkit_test::Click;
using setupkit_test::Enabled;
using setupkit_test::ItemText;
using setupkit_test::SendItem;
using setupkit_test::SetupBusTest;




// FromHandlePermanent finds just the C++ object already attached to the control. The result is
// null when there is none or when it is of another class, so a wrong id shows up as a null pointer
// and not as a bad cast.
template <class Edit>
Edit* EditOf(HWND page, int id) {
  return dynamic_cast<Edit*>(CWnd::FromHandlePermanent(::GetDlgItem(page, id)));
}

// The commands that change a scanner's settings.
std::size_t Writes(const pf::aspi::EmulatedScanner& device) {
  return device.LogOf(kOpWriteBuffer).size() + device.LogOf(kOpSend).size();
}

// WRITE BUFFER commands to one of the scanner's buffers.
int BufferWrites(const pf::aspi::EmulatedScanner& device, BYTE buffer) {
  int count = 0;
  // Byte 2 of a WRITE BUFFER command block is the buffer id. A block too short to hold it is not
  // counted.
  for (const auto& command : device.LogOf(kOpWriteBuffer))
    if (command.cdb.size() > 2 && command.cdb[2] == buffer) ++count;
  return count;
}

// The paper edges in 1/1200 inch.
std::vector<LONG> PaperEdges(CSScannerInterface& scanner) {
  CXRestricted<CXValue> a(false, false), b(false, false), c(false, false), d(false, false);
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
  // that has a result. After a failed read the test goes on and compares whatever the four values
  // hold.
  EXPECT_EQ(scanner.GetPaperEdgeAdjustments(&a, &b, &c, &d), 0);
  return {a.GetValue().To1200(), b.GetValue().To1200(), c.GetValue().To1200(), d.GetValue().To1200()};
}

LONG VerticalAdjustment(CSScannerInterface& scanner) {
  CXRestricted<LONG> adjustment(false, false);
  EXPECT_EQ(scanner.GetVerticalAdjustment(&adjustment), 0);
  return adjustment.GetValue();
}

// Adds nothing to the fixture but the suite's name. The tests follow one pattern: attach emulated
// scanners, prepare their settings, make a sheet and run it with a callback that plays the
// operator. The callback returns the button that ends the sheet, IDOK to write or IDCANCEL to
// leave, and the device is examined afterwards.
class SetupPages : public SetupBusTest {};

// ---------------------------------------------------------------------------
// Paper loading

TEST_F(SetupPages, PaperLoadingStaysDisabledAndUnreadOnScannersOfOtherTypes) {
  // Type 2 is the aperture card scanner; type 1 is given to a generation 4
  // scanner through its attribute page.
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    if (type == 2) {
      Attach("scanner 0:1 preset=aperture-card\n");
    } else {
      std::string error;
      // The bus is built by hand here because the inquiry page has to be changed before a scanner
      // set reads it. Attach serves the card scanner, whose preset already has the wanted type.
      bus = pf::aspi::BuildBusFromConfiguration("adapter 0 s\nscanner 0:1 preset=gen4-colour\n", "", error);
      ASSERT_TRUE(bus) << error;
      std::vector<BYTE> c1 = Device(1)->InquiryPage(0xC1);
      // Byte 7 of this page carries the type, as the check of naType below confirms.
      c1[7] = 1;
      Device(1)->SetInquiryPage(0xC1, c1);
      // The old scanner set is dropped before its bus is replaced, and the new one is made after
      // the bus is installed, so that it finds the changed page.
      scanners.reset();
      pf::aspi::InstallBus(bus);
      scanners = std::make_unique<CSScannerSet>();
    }
    ASSERT_EQ(Scanner(0)->GetAttribute(naType), type);
    auto sheet = MakeSheet();
    // Cleared after the set-up, so that the log holds what the sheet itself sends.
    Device(1)->ClearLog();
    Run(*sheet, [](CScannerSetupDlg& shown) {
      HWND page = shown.GetPage(0)->m_hWnd;
      for (int id : {IDC_MANUAL_LOAD_RADIO, IDC_AUTOMATIC_LOAD_RADIO, IDC_LOAD_DELAY_LABEL, IDC_LOAD_DELAY_EDIT,
                     IDC_LOAD_DELAY_SPIN})
        EXPECT_FALSE(Enabled(page, id)) << id;
      return IDOK;
    });
    EXPECT_TRUE(Device(1)->LogOf(kOpReadBuffer).empty());
    // Buffer 2 holds the paper loading method and delay. OK was pressed, so this also shows that
    // the disabled page sends nothing.
    EXPECT_EQ(BufferWrites(*Device(1), 2), 0);
  }
}

TEST_F(SetupPages, AutomaticLoadingIsShownAndSwitchingToManualWritesMethodZeroWithTheDelay) {
  Attach("scanner 0:1 preset=gen5\n");
  // A delay of 25 differs from the 10 a page shows without a successful read, so the text checked
  // below must have come from the scanner.
  WithOpen(Scanner(0), [](CSScannerInterface& s) { ASSERT_EQ(s.SetPaperLoadMethod(kAutomaticLoad, 25), 0); });
  auto sheet = MakeSheet();
  Run(*sheet, [](CScannerSetupDlg& shown) {
    HWND page = shown.GetPage(0)->m_hWnd;
    EXPECT_EQ(::IsDlgButtonChecked(page, IDC_AUTOMATIC_LOAD_RADIO), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(page, IDC_MANUAL_LOAD_RADIO), BST_UNCHECKED);
    EXPECT_EQ(ItemText(page, IDC_LOAD_DELAY_EDIT), "25");
    EXPECT_TRUE(Enabled(page, IDC_LOAD_DELAY_EDIT));
    // Each radio button is set by its own call: first the old choice is cleared, then the new one
    // checked. The delay controls must follow the final state.
    Click(page, IDC_AUTOMATIC_LOAD_RADIO, BST_UNCHECKED);
    Click(page, IDC_MANUAL_LOAD_RADIO);
    EXPECT_FALSE(Enabled(page, IDC_LOAD_DELAY_EDIT));
    EXPECT_FALSE(Enabled(page, IDC_LOAD_DELAY_SPIN));
    return IDOK;
  });
  WithOpen(Scanner(0), [](CSScannerInterface& s) {
    int method = -1, delay = -1;
    ASSERT_EQ(s.GetPaperLoadMethod(&method, &delay), 0);
    EXPECT_EQ(method, kManualLoad);
    // The delay edit was disabled when OK was pressed, yet its value goes along with the method.
    // Switching to manual therefore does not lose the delay.
    EXPECT_EQ(delay, 25);
  });
}

TEST_F(SetupPages, ADelayOutsideItsRangeKeepsTheSheetOpenAndWritesNothing) {
  Attach("scanner 0:1 preset=gen5\n");
  auto sheet = MakeSheet();
  suite_test::ScriptedMessageBoxes boxes;
  Run(*sheet, [this, &boxes](CScannerSetupDlg& shown) {
    HWND page = shown.GetPage(0)->m_hWnd;
    Click(page, IDC_MANUAL_LOAD_RADIO, BST_UNCHECKED);
    Click(page, IDC_AUTOMATIC_LOAD_RADIO);
    ::SetDlgItemTextA(page, IDC_LOAD_DELAY_EDIT, "101");
    Device(1)->ClearLog();
    // OK is sent from inside the callback, so that the sheet can be examined after its refusal.
    // Returning IDOK would end the callback first.
    shown.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // A window handle that is still set means the sheet did not close. The IDCANCEL below then
    // ends it without another validation message.
    EXPECT_NE(shown.m_hWnd, nullptr);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(BufferWrites(*Device(1), 2), 0);
    return IDCANCEL;
  });
}

TEST_F(SetupPages, AScannerThatRefusesThePaperLoadReadShowsNoButtonAndDelayTenAndWritesNothing) {
  Attach("scanner 0:1 preset=gen5\n");
  WithOpen(Scanner(0), [](CSScannerInterface& s) { ASSERT_EQ(s.SetPaperLoadMethod(kAutomaticLoad, 25), 0); });
  Device(1)->ClearLog();
  // A queued answer serves one command, so it has to be in place before the sheet is made and the
  // first page reads. The check of Queued below proves that the page's read used it up.
  Device(1)->Queue(kOpReadBuffer, Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest));
  auto sheet = MakeSheet();
  Run(*sheet, [this](CScannerSetupDlg& shown) {
    HWND page = shown.GetPage(0)->m_hWnd;
    EXPECT_EQ(Device(1)->Queued(kOpReadBuffer), 0u) << "the page read";
    EXPECT_EQ(::IsDlgButtonChecked(page, IDC_MANUAL_LOAD_RADIO), BST_UNCHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(page, IDC_AUTOMATIC_LOAD_RADIO), BST_UNCHECKED);
    EXPECT_EQ(ItemText(page, IDC_LOAD_DELAY_EDIT), "10");
    // With neither button checked the delay has no method to belong to, so its edit is disabled as
    // it is for manual loading.
    EXPECT_FALSE(Enabled(page, IDC_LOAD_DELAY_EDIT));
    return IDOK;
  });
  // The delay of 10 on the page is a mere display value. Were it taken for a change, OK would
  // replace the scanner's 25.
  EXPECT_EQ(BufferWrites(*Device(1), 2), 0);
  // The buffer keeps the delay in its first byte and the method in its second.
  EXPECT_EQ(Device(1)->BufferContents(2), (std::vector<BYTE>{25, kAutomaticLoad})) << "the scanner keeps its own";
}

// Switching to a scanner whose reads are refused shows the defaults on both
// pages, nothing of the first scanner: OK without changes writes nothing to
// it, and a changed factor writes the factor alone: the offsets it never
// told stay as the scanner keeps them.
TEST_F(SetupPages, AfterAScannerWhoseReadsAreRefusedNothingOfThePreviousOneReachesIt) {
  struct Case {
    const char* what;
    const char* factor;  // typed on the second scanner, or null
    // The WRITE BUFFER commands expected on the second scanner: to buffer 0 for the factor and to
    // buffer 8 for the paper edges.
    int factorWrites, edgeWrites;
  } cases[] = {{"no change", nullptr, 0, 0}, {"the factor typed", "0.5", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Attach("scanner 0:1 preset=gen5\nscanner 0:2 preset=gen5\n");
    // The first scanner gets settings that are all different from the defaults, so that any value
    // carried over to the second one would be seen.
    WithOpen(Scanner(0), [](CSScannerInterface& s) {
      ASSERT_EQ(s.SetPaperLoadMethod(kAutomaticLoad, 25), 0);
      CXValue a = CXValue::From1200(24), b = CXValue::From1200(-12), c = CXValue::From1200(48),
              d = CXValue::From1200(-36);
      ASSERT_EQ(s.SetPaperEdgeAdjustments(&a, &b, &c, &d), 0);
      ASSERT_EQ(s.SetVerticalAdjustment(-250), 0);
    });
    Device(1)->ClearLog();
    // Taken before the sheet runs, to compare with the buffer afterwards. This reads the device
    // directly and so is not touched by the refusing handler.
    const std::vector<BYTE> secondEdges = Device(2)->BufferContents(8);
    // A handler answers each READ BUFFER, unlike a queued answer, so all the pages' reads are
    // refused however many there are.
    Device(2)->SetHandler(kOpReadBuffer, [](const pf::aspi::Command&) {
      return Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest);
    });
    auto sheet = MakeSheet();
    Run(*sheet, [this, &c](CScannerSetupDlg& shown) {
      // A property page gets its window when it is first activated, so page 1 must be activated
      // before its handle is taken.
      EXPECT_TRUE(shown.SetActivePage(1));
      HWND page0 = shown.GetPage(0)->m_hWnd;
      HWND page1 = shown.GetPage(1)->m_hWnd;
      EXPECT_EQ(ItemText(page0, IDC_LOAD_DELAY_EDIT), "25");
      // 24/1200 inch is 0.02 inch or 0.508 mm, shown with two decimals as 0.51.
      EXPECT_EQ(ItemText(page1, IDC_TOP_EDIT), "0.51");
      Device(2)->ClearLog();
      SendItem(shown.m_hWnd, IDC_SCANNER_LIST, CB_SETCURSEL, 1, 0);
      // CB_SETCURSEL does not send CBN_SELCHANGE to the parent, so the notification an operator's
      // choice would cause is sent by hand.
      shown.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SCANNER_LIST, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(::GetDlgItem(shown.m_hWnd, IDC_SCANNER_LIST)));
      EXPECT_EQ(shown.GetCurrentScanner(), 1);
      EXPECT_EQ(Device(2)->LogOf(kOpReadBuffer).size(), 3u) << "paper loading, factor and offsets were asked";
      EXPECT_EQ(::IsDlgButtonChecked(page0, IDC_AUTOMATIC_LOAD_RADIO), BST_UNCHECKED);
      EXPECT_EQ(::IsDlgButtonChecked(page0, IDC_MANUAL_LOAD_RADIO), BST_UNCHECKED);
      EXPECT_EQ(ItemText(page0, IDC_LOAD_DELAY_EDIT), "10");
      // Compared as numbers, so that the count of decimals in each edit does not matter.
      for (int id : {IDC_TOP_EDIT, IDC_BOTTOM_EDIT, IDC_LEFT_EDIT}) EXPECT_EQ(std::stod(ItemText(page1, id)), 0.0);
      EXPECT_EQ(std::stod(ItemText(page1, IDC_CORRECTION_EDIT)), 0.0);
      if (c.factor) ::SetDlgItemTextA(page1, IDC_CORRECTION_EDIT, c.factor);
      return IDOK;
    });
    EXPECT_EQ(BufferWrites(*Device(2), 2), 0) << "paper loading";
    EXPECT_EQ(BufferWrites(*Device(2), 0), c.factorWrites) << "correction factor";
    EXPECT_EQ(BufferWrites(*Device(2), 8), c.edgeWrites) << "paper edges";
    if (c.factor) {
      // 0.5 is 500 thousandths, 0x01F4, stored with the high byte first in the last two bytes.
      EXPECT_EQ(Device(2)->BufferContents(0), (std::vector<BYTE>{0, 0, 0x01, 0xF4}));
    }
    EXPECT_EQ(Device(2)->BufferContents(8), secondEdges);
    EXPECT_EQ(BufferWrites(*Device(1), 8), 0) << "the first scanner was not changed";
  }
}

// A scanner that tells its correction factor but refuses its paper edges:
// the page shows 0.0 for the edges it does not know. A changed factor goes
// alone; a changed offset sends the three offsets as shown, and the factor
// the scanner told travels with them as it was.
TEST_F(SetupPages, EdgesTheScannerRefusedToTellAreWrittenOnlyWhenTheOperatorChangesAnOffset) {
  constexpr BYTE kFactorBuffer = 0, kLoadingBuffer = 2, kEdgeBuffer = 8;
  struct Case {
    const char* what;
    // An item of 0 leaves the page untouched, and the text is then null and not used.
    int item;          // the edit typed into, or 0
    const char* text;  // what is typed
    int factorWrites, edgeWrites;
    std::vector<BYTE> factor;  // the factor buffer afterwards; empty: as it was
    // Tells whether buffer 8 must be the same afterwards. It is false just for the typed top
    // offset, where the zeros shown for the other edges are sent too.
    bool edgesKept;
  } cases[] = {
      {"nothing typed", 0, nullptr, 0, 0, {}, true},
      {"the factor typed", IDC_CORRECTION_EDIT, "0.125", 1, 0, {0, 0, 0, 0x7D}, true},
      {"the top offset typed", IDC_TOP_EDIT, "2.54", 1, 1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Attach("scanner 0:1 preset=gen5\n");
    WithOpen(Scanner(0), [](CSScannerInterface& s) {
      CXValue a = CXValue::From1200(24), b = CXValue::From1200(-12), e = CXValue::From1200(48),
              d = CXValue::From1200(0);
      ASSERT_EQ(s.SetPaperEdgeAdjustments(&a, &b, &e, &d), 0);
      ASSERT_EQ(s.SetVerticalAdjustment(-250), 0);
    });
    auto device = Device(1);
    // The state before the sheet runs. The handler below captures a copy of this map, so it goes
    // on answering with the old contents after a write, while BufferContents shows what the device
    // really holds.
    std::map<BYTE, std::vector<BYTE>> kept;
    for (BYTE buffer : {kFactorBuffer, kLoadingBuffer, kEdgeBuffer}) kept[buffer] = device->BufferContents(buffer);
    // READ BUFFER answers every buffer as the scanner keeps it but the
    // paper edges, which it refuses.
    device->SetHandler(kOpReadBuffer, [kept](const pf::aspi::Command& command) {
      const BYTE buffer = command.cdb.size() > 2 ? command.cdb[2] : 0;
      auto it = kept.find(buffer);
      if (buffer == kEdgeBuffer || it == kept.end()) return Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest);
      std::vector<BYTE> data = it->second;
      // Bytes 7 and 8 give the length asked for, high byte first: 1 and 4 mean 260 bytes. The kept
      // data is cut or filled with zeros to that length, and a command too short to tell it gets
      // no data.
      data.resize(command.cdb.size() > 8 ? (std::size_t{command.cdb[7]} << 8 | command.cdb[8]) : 0, 0);
      return Answer::Data(std::move(data));
    });
    device->ClearLog();
    auto sheet = MakeSheet();
    Run(*sheet, [&c](CScannerSetupDlg& shown) {
      EXPECT_TRUE(shown.SetActivePage(1));
      HWND page = shown.GetPage(1)->m_hWnd;
      // The stored -250 thousandths. This read succeeds although the one for the edges is refused,
      // so the two are judged separately.
      EXPECT_EQ(ItemText(page, IDC_CORRECTION_EDIT), "-0.250") << "the factor was told";
      for (int id : {IDC_TOP_EDIT, IDC_BOTTOM_EDIT, IDC_LEFT_EDIT}) EXPECT_EQ(std::stod(ItemText(page, id)), 0.0);
      if (c.item) ::SetDlgItemTextA(page, c.item, c.text);
      return IDOK;
    });
    // The typed 0.125 arrives as 125, 0x7D in the last byte. For the top offset one write is
    // expected here too, although the factor itself has not changed.
    EXPECT_EQ(BufferWrites(*device, kFactorBuffer), c.factorWrites) << "correction factor";
    EXPECT_EQ(BufferWrites(*device, kEdgeBuffer), c.edgeWrites) << "paper edges";
    EXPECT_EQ(device->BufferContents(kFactorBuffer), c.factor.empty() ? kept[kFactorBuffer] : c.factor);
    if (c.edgesKept) {
      EXPECT_EQ(device->BufferContents(kEdgeBuffer), kept[kEdgeBuffer]);
    } else {
      // 2.54 mm is 120/1200 inch where the scanner had 24, so the contents must differ.
      EXPECT_NE(device->BufferContents(kEdgeBuffer), kept[kEdgeBuffer]);
    }
  }
}

// ---------------------------------------------------------------------------
// Writing only what changed

TEST_F(SetupPages, OkWithoutChangesOnEveryPageWritesNothing) {
  Attach("scanner 0:1 preset=gen5\n");
  WithOpen(Scanner(0), [](CSScannerInterface& s) {
    CXValue a = CXValue::From1200(24), b = CXValue::From1200(-12), c = CXValue::From1200(48), d = CXValue::From1200(0);
    ASSERT_EQ(s.SetPaperEdgeAdjustments(&a, &b, &c, &d), 0);
    ASSERT_EQ(s.SetVerticalAdjustment(-250), 0);
  });
  // Both units are tried because the text is rounded. The stored 24/1200 inch shows as 0.51 mm,
  // which converts back to about 24.09, and this must not count as a change.
  for (int unit : {kUnitMillimetre, kUnitInch}) {
    auto sheet = MakeSheet(unit);
    Run(*sheet, [this](CScannerSetupDlg& shown) {
      // Each page is activated so that it has read the scanner and takes part in OK.
      for (int page = 0; page < 3; ++page) EXPECT_TRUE(shown.SetActivePage(page));
      // The log is cleared after the pages have been shown, so that it holds what OK sends and
      // nothing from their reading.
      Device(1)->ClearLog();
      return IDOK;
    });
    EXPECT_EQ(Writes(*Device(1)), 0u) << "unit " << unit;
  }
}

TEST_F(SetupPages, TheCorrectionFactorIsSentInThousandthsWithTheOffsetsAsTheyWere) {
  Attach("scanner 0:1 preset=gen5\n");
  WithOpen(Scanner(0), [](CSScannerInterface& s) {
    // The fourth edge gets 36 and not 0, so that the check below can see it being replaced by 0.
    CXValue a = CXValue::From1200(24), b = CXValue::From1200(-12), c = CXValue::From1200(48), d = CXValue::From1200(36);
    ASSERT_EQ(s.SetPaperEdgeAdjustments(&a, &b, &c, &d), 0);
  });
  struct Case {
    const char* typed;
    LONG sent;
  } cases[] = {{"0.125", 125}, {"-0.125", -125}, {"0.291", 291}, {"1.000", 1000}, {"-1.000", -1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto sheet = MakeSheet();
    Run(*sheet, [&c](CScannerSetupDlg& shown) {
      EXPECT_TRUE(shown.SetActivePage(1));
      ::SetDlgItemTextA(shown.GetPage(1)->m_hWnd, IDC_CORRECTION_EDIT, c.typed);
      return IDOK;
    });
    WithOpen(Scanner(0), [&c](CSScannerInterface& s) {
      EXPECT_EQ(VerticalAdjustment(s), c.sent);
      // The offsets went back unchanged; the fourth, which the scanner does
      // not use, as 0.
      EXPECT_EQ(PaperEdges(s), (std::vector<LONG>{24, -12, 48, 0}));
    });
  }
}

TEST_F(SetupPages, TheScannersAdjustmentIsShownAsAFactorWithThreeDecimals) {
  Attach("scanner 0:1 preset=gen5\n");
  // The value 7 checks that small numbers keep their leading zeros: 7 thousandths must show as
  // 0.007, not 0.7 or 0.07.
  for (LONG stored : {-1000, 1000, 7}) {
    WithOpen(Scanner(0), [stored](CSScannerInterface& s) { ASSERT_EQ(s.SetVerticalAdjustment(stored), 0); });
    auto sheet = MakeSheet();
    std::string shownText;
    Run(*sheet, [&shownText](CScannerSetupDlg& shown) {
      EXPECT_TRUE(shown.SetActivePage(1));
      shownText = ItemText(shown.GetPage(1)->m_hWnd, IDC_CORRECTION_EDIT);
      // Cancelled, so that the sheet writes nothing and the text is judged by what was read alone.
      return IDCANCEL;
    });
    EXPECT_EQ(shownText, stored == -1000 ? "-1.000" : stored == 1000 ? "1.000" : "0.007");
  }
}

TEST_F(SetupPages, PaperOffsetsAreShownAndWrittenInThePagesUnit) {
  Attach("scanner 0:1 preset=gen5\n");
  struct Case {
    int unit;
    const char* group;  // the string the group box shows
    double limit;
    const char* top;
    LONG topSent;
  } cases[] = {{kUnitInch, "(インチ)", 0.5, "0.25", 300}, {kUnitMillimetre, "(mm)", 12.7, "-2.54", -120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    auto sheet = MakeSheet(c.unit);
    Run(*sheet, [&c](CScannerSetupDlg& shown) {
      EXPECT_TRUE(shown.SetActivePage(1));
      HWND page = shown.GetPage(1)->m_hWnd;
      EXPECT_NE(ItemText(page, IDC_OFFSET_GROUP).find(c.group), std::string::npos);
      auto* top = EditOf<CXEditDouble>(page, IDC_TOP_EDIT);
      auto* left = EditOf<CXEditDouble>(page, IDC_LEFT_EDIT);
      auto* bottom = EditOf<CXEditDouble>(page, IDC_BOTTOM_EDIT);
      // The callback returns a value, so ASSERT cannot stop it here. The pointers are tested again
      // below before they are used.
      EXPECT_TRUE(top && left && bottom);
      if (top && left && bottom) {
        EXPECT_DOUBLE_EQ(top->GetMin(), -c.limit);
        EXPECT_DOUBLE_EQ(top->GetMax(), c.limit);
        EXPECT_DOUBLE_EQ(bottom->GetMin(), -c.limit);
        // The left offset starts at 0 while top and bottom go as far below zero as above it.
        EXPECT_DOUBLE_EQ(left->GetMin(), 0.0);
        EXPECT_DOUBLE_EQ(left->GetMax(), c.limit);
      }
      for (int id : {IDC_TOP_EDIT, IDC_BOTTOM_EDIT, IDC_LEFT_EDIT, IDC_BOTTOM_LABEL}) EXPECT_TRUE(Enabled(page, id));
      ::SetDlgItemTextA(page, IDC_TOP_EDIT, c.top);
      return IDOK;
    });
    // The first value is the top edge. The second round starts from the 300 left by the first, so
    // the -120 found then must have been written by its own sheet.
    WithOpen(Scanner(0), [&c](CSScannerInterface& s) { EXPECT_EQ(PaperEdges(s)[0], c.topSent); });
  }
}

TEST_F(SetupPages, OffsetsAreDisabledOnAnOlderScannerWithoutTheFirmwareForThem) {
  // With this firmware the page must treat the offsets as not supported, but still offer the
  // correction factor.
  Attach("scanner 0:1 preset=gen4-colour firmware=0052\n");
  auto sheet = MakeSheet();
  Run(*sheet, [this](CScannerSetupDlg& shown) {
    EXPECT_TRUE(shown.SetActivePage(1));
    HWND page = shown.GetPage(1)->m_hWnd;
    for (int id : {IDC_OFFSET_GROUP, IDC_TOP_LABEL, IDC_TOP_EDIT, IDC_TOP_SPIN, IDC_LEFT_EDIT, IDC_BOTTOM_EDIT,
                   IDC_BOTTOM_SPIN})
      EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_TRUE(Enabled(page, IDC_CORRECTION_EDIT));
    // Clears what showing the pages logged, so that the two counts below belong to OK.
    Device(1)->ClearLog();
    ::SetDlgItemTextA(page, IDC_CORRECTION_EDIT, "0.5");
    return IDOK;
  });
  // The factor alone: one write to the vertical adjustment buffer.
  EXPECT_EQ(BufferWrites(*Device(1), 0), 1);
  // The disabled offsets must not travel with the factor. On a scanner that supports them a
  // changed factor may be checked against offsets kept as they were, here no edge write is
  // expected.
  EXPECT_EQ(BufferWrites(*Device(1), 8), 0);
}

TEST_F(SetupPages, ACardScannerOffersTopAndLeftWithinATenthAndWritesTheCardOffsets) {
  Attach("scanner 0:1 preset=aperture-card\n");
  auto sheet = MakeSheet(kUnitMillimetre);
  Run(*sheet, [](CScannerSetupDlg& shown) {
    EXPECT_TRUE(shown.SetActivePage(1));
    HWND page = shown.GetPage(1)->m_hWnd;
    for (int id : {IDC_TOP_EDIT, IDC_LEFT_EDIT}) {
      auto* edit = EditOf<CXEditDouble>(page, id);
      // 1.27 mm is 0.05 inch, so the lowest and highest value are a tenth of an inch apart. Unlike
      // on the other scanners, left may be negative here.
      EXPECT_TRUE(edit && edit->GetMin() == -1.27 && edit->GetMax() == 1.27) << id;
      EXPECT_TRUE(Enabled(page, id));
    }
    for (int id : {IDC_BOTTOM_LABEL, IDC_BOTTOM_EDIT, IDC_BOTTOM_SPIN}) EXPECT_FALSE(Enabled(page, id)) << id;
    // Two digits for the factor on a card scanner.
    EXPECT_EQ(EditOf<CXEditDouble>(page, IDC_CORRECTION_EDIT)->GetNumberOfDigits(), 2);
    ::SetDlgItemTextA(page, IDC_TOP_EDIT, "1.27");
    ::SetDlgItemTextA(page, IDC_LEFT_EDIT, "-0.55");
    return IDOK;
  });
  WithOpen(Scanner(0), [](CSScannerInterface& s) {
    CXRestricted<CXValue> x(false, false), y(false, false);
    ASSERT_EQ(s.GetAcsXYOffsets(&x, &y), 0);
    // The top edit ends up in x and the left edit in y. 1.27 mm is exactly 60/1200 inch.
    EXPECT_EQ(x.GetValue().To1200(), 60);
    // -0.55 mm is about -25.98/1200 inch, so the value has to be rounded to -26; cutting it off
    // would give -25.
    EXPECT_EQ(y.GetValue().To1200(), -26);
  });
}

// ---------------------------------------------------------------------------
// Thick documents

TEST_F(SetupPages, WithTheAdjustmentClearTheOffsetsAreDisabledYetWrittenWhenTheBoxChanges) {
  // Firmware 56 is above 55, which gives this generation 4 scanner page A with its adjustment
  // check box.
  Attach("scanner 0:1 preset=gen4-bw firmware=0056 cameras=3\n");
  auto sheet = MakeSheet();
  Run(*sheet, [](CScannerSetupDlg& shown) {
    EXPECT_TRUE(shown.SetActivePage(2));
    HWND page = shown.GetThirdPage()->m_hWnd;
    EXPECT_EQ(::IsDlgButtonChecked(page, IDC_THICK_ADJUST_CHECK), BST_UNCHECKED);
    for (int id : {IDC_STITCH_AB_EDIT, IDC_STITCH_AB_SPIN, IDC_STITCH_BC_LABEL, IDC_STITCH_BC_EDIT})
      EXPECT_FALSE(Enabled(page, id)) << id;
    // The preset's extended stitch values less its base values.
    EXPECT_EQ(ItemText(page, IDC_STITCH_AB_EDIT), "2");
    EXPECT_EQ(ItemText(page, IDC_STITCH_BC_EDIT), "-2");
    ::SetDlgItemTextA(page, IDC_STITCH_AB_EDIT, "5");
    // The offset was set while its edit was still disabled. Checking the box now enables the rows
    // and makes the mode differ, so OK sends the mode and the offsets together.
    Click(page, IDC_THICK_ADJUST_CHECK);
    EXPECT_TRUE(Enabled(page, IDC_STITCH_AB_EDIT));
    return IDOK;
  });
  EXPECT_EQ(Device(1)->StitchMode(), 1);
  // One OK starts the scanner's adjustment once, although both the mode and an offset have
  // changed.
  EXPECT_EQ(Device(1)->StitchAdjustments(), 1);
  WithOpen(Scanner(0), [](CSScannerInterface& s) {
    int ab = 0, bc = 0, cd = 0;
    ASSERT_EQ(s.GetExtendedStitchOffsets(&ab, &bc, &cd), 0);
    EXPECT_EQ(ab, 5);
    // The offset that was not typed is sent along and keeps its value.
    EXPECT_EQ(bc, -2);
  });
}

TEST_F(SetupPages, TheThickDocumentMethodIsWrittenAgainOnEveryOkOnceItDiffers) {
  Attach("scanner 0:1 preset=gen5\n");
  auto sheet = MakeSheet();
  Run(*sheet, [this](CScannerSetupDlg& shown) {
    EXPECT_TRUE(shown.SetActivePage(2));
    CPropertyPage* third = shown.GetThirdPage();
    EXPECT_EQ(::IsDlgButtonChecked(third->m_hWnd, IDC_USE_THICK_CHECK), BST_UNCHECKED);
    Device(1)->ClearLog();
    Click(third->m_hWnd, IDC_USE_THICK_CHECK);
    // OnApply is called directly to get a first write while the sheet is still open. The OK that
    // follows finds the same controls as this call did.
    third->OnApply();
    EXPECT_EQ(BufferWrites(*Device(1), 9), 1);
    EXPECT_EQ(BufferWrites(*Device(1), 1), 1);  // the unchanged offsets with it
    return IDOK;
  });
  // One write from OnApply and one from OK, though nothing was changed in between: the method is
  // still compared with what the scanner told at first.
  EXPECT_EQ(BufferWrites(*Device(1), 9), 2);
  // This page writes its settings without starting the stitching adjustment, which page A does
  // after each of its writes.
  EXPECT_EQ(Device(1)->StitchAdjustments(), 0);
  WithOpen(Scanner(0), [](CSScannerInterface& s) {
    int method = -1;
    ASSERT_EQ(s.GetPaperHandlingMethod(&method), 0);
    EXPECT_EQ(method, 1);
  });
}

TEST_F(SetupPages, TheStitchLimitsComeFromTheScannerElseMinusTenToThirty) {
  for (bool readable : {true, false}) {
    SCOPED_TRACE(readable);
    Attach("scanner 0:1 preset=gen5\n");
    // Set before the sheet is made, and different from -10 and 30 at both ends, so that the source
    // of the limits can be told apart.
    Device(1)->SetStitchLimits(-5, 20);
    auto sheet = MakeSheet();
    Run(*sheet, [this, readable](CScannerSetupDlg& shown) {
      // Queued just before page 2 is activated, so that the refusal meets the page's own request
      // for the limits and not an earlier READ.
      if (!readable) Device(1)->Queue(kOpRead, Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest));
      EXPECT_TRUE(shown.SetActivePage(2));
      auto* edit = EditOf<CXEditInt>(shown.GetThirdPage()->m_hWnd, IDC_STITCH_AB_EDIT);
      EXPECT_NE(edit, nullptr);
      if (edit) {
        EXPECT_EQ(edit->GetMin(), readable ? -5 : -10);
        // The refused read has to replace both ends, not just one.
        EXPECT_EQ(edit->GetMax(), readable ? 20 : 30);
      }
      return IDCANCEL;
    });
  }
}

TEST_F(SetupPages, TheStitchEditsTakeTheThreeCharactersMinusTenNeeds) {
  Attach("scanner 0:1 preset=gen5\n");
  auto sheet = MakeSheet();
  Run(*sheet, [](CScannerSetupDlg& shown) {
    EXPECT_TRUE(shown.SetActivePage(2));
    HWND edit = ::GetDlgItem(shown.GetThirdPage()->m_hWnd, IDC_STITCH_AB_EDIT);
    ::SetWindowTextA(edit, "");
    ::SetFocus(edit);
    // The characters are sent one at a time because an edit's text limit applies to typing and not
    // to SetWindowText. The 7 is the fourth character and must be dropped.
    for (char ch : std::string("-107")) ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(ch), 1);
    char text[16] = {};
    ::GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "-10");
    return IDCANCEL;
  });
}

// ---------------------------------------------------------------------------
// Reaching the scanner

TEST_F(SetupPages, AScannerThatCannotBeOpenedIsToldInAMessageBoxAndNothingIsRead) {
  Attach("scanner 0:1 preset=gen5\n");
  // Another client holds the scanner open.
  CSScannerSet other;
  ASSERT_EQ(other.Length(), 1);
  ASSERT_EQ(other[0]->OpenScanner(), 0);
  suite_test::ScriptedMessageBoxes boxes;
  auto sheet = MakeSheet();
  Device(1)->ClearLog();
  Run(*sheet, [](CScannerSetupDlg& shown) {
    EXPECT_EQ(::IsDlgButtonChecked(shown.GetPage(0)->m_hWnd, IDC_MANUAL_LOAD_RADIO), BST_UNCHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(shown.GetPage(0)->m_hWnd, IDC_AUTOMATIC_LOAD_RADIO), BST_UNCHECKED);
    EXPECT_EQ(ItemText(shown.GetPage(0)->m_hWnd, IDC_LOAD_DELAY_EDIT), "10");
    return IDCANCEL;
  });
  // At least one, because more than one attempt to open may be reported. ASSERT guards the access
  // to the first box below.
  ASSERT_GE(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "スキャナを開けません。");
  // The low four bits of a message box type select its buttons. The mask leaves out the icon and
  // other flags.
  EXPECT_EQ(boxes.boxes[0].type & 0x0F, static_cast<UINT>(MB_OK));
  // No read may be sent after opening has failed, not even to be refused.
  EXPECT_TRUE(Device(1)->LogOf(kOpReadBuffer).empty());
  EXPECT_EQ(other[0]->CloseScanner(), 0);
}

TEST_F(SetupPages, AnOpenScannerIsLeftOpenAndAClosedOneClosed) {
  Attach("scanner 0:1 preset=gen5\n");
  for (bool open : {true, false}) {
    // The first round opens the scanner beforehand, as a program using it would. The second leaves
    // it closed, so the pages have to open it themselves.
    if (open) {
      ASSERT_EQ(Scanner(0)->OpenScanner(), 0);
    }
    auto sheet = MakeSheet();
    Run(*sheet, [](CScannerSetupDlg& shown) {
      // All three pages are shown, so that the reading of each is included in the check.
      for (int page = 0; page < 3; ++page) EXPECT_TRUE(shown.SetActivePage(page));
      return IDOK;
    });
    // The comparison with 0 turns the result into a bool that can be compared with the state
    // before the sheet.
    EXPECT_EQ(Scanner(0)->IsScannerOpened() != 0, open);
    // Closed again, or the second round would start with an open scanner.
    if (open) Scanner(0)->CloseScanner();
  }
}

TEST_F(SetupPages, ASecondSheetReadsBackWhatTheFirstWrote) {
  Attach("scanner 0:1 preset=gen5\n");
  auto first = MakeSheet();
  Run(*first, [](CScannerSetupDlg& shown) {
    HWND page0 = shown.GetPage(0)->m_hWnd;
    // Changes are made on all three pages before the one OK, so the writes of each page must leave
    // those of the others intact.
    Click(page0, IDC_MANUAL_LOAD_RADIO, BST_UNCHECKED);
    Click(page0, IDC_AUTOMATIC_LOAD_RADIO);
    ::SetDlgItemTextA(page0, IDC_LOAD_DELAY_EDIT, "42");
    EXPECT_TRUE(shown.SetActivePage(1));
    HWND page1 = shown.GetPage(1)->m_hWnd;
    ::SetDlgItemTextA(page1, IDC_CORRECTION_EDIT, "-0.300");
    // Lengths the scanner's 1/1200 inch hold exactly.
    ::SetDlgItemTextA(page1, IDC_TOP_EDIT, "1.27");
    ::SetDlgItemTextA(page1, IDC_BOTTOM_EDIT, "-2.54");
    ::SetDlgItemTextA(page1, IDC_LEFT_EDIT, "6.35");
    EXPECT_TRUE(shown.SetActivePage(2));
    HWND page2 = shown.GetThirdPage()->m_hWnd;
    Click(page2, IDC_USE_THICK_CHECK);
    ::SetDlgItemTextA(page2, IDC_STITCH_AB_EDIT, "-7");
    return IDOK;
  });
  // A new sheet with its own pages, so what it shows has to come from the scanner and not from
  // controls of the first.
  auto second = MakeSheet();
  Run(*second, [](CScannerSetupDlg& shown) {
    HWND page0 = shown.GetPage(0)->m_hWnd;
    EXPECT_EQ(::IsDlgButtonChecked(page0, IDC_AUTOMATIC_LOAD_RADIO), BST_CHECKED);
    EXPECT_EQ(ItemText(page0, IDC_LOAD_DELAY_EDIT), "42");
    EXPECT_TRUE(shown.SetActivePage(1));
    HWND page1 = shown.GetPage(1)->m_hWnd;
    EXPECT_EQ(ItemText(page1, IDC_CORRECTION_EDIT), "-0.300");
    // 1.27, -2.54 and 6.35 mm are 60, -120 and 300 in 1/1200 inch, so the same text comes back
    // without a rounding difference.
    EXPECT_EQ(ItemText(page1, IDC_TOP_EDIT), "1.27");
    EXPECT_EQ(ItemText(page1, IDC_BOTTOM_EDIT), "-2.54");
    EXPECT_EQ(ItemText(page1, IDC_LEFT_EDIT), "6.35");
    EXPECT_TRUE(shown.SetActivePage(2));
    HWND page2 = shown.GetThirdPage()->m_hWnd;
    EXPECT_EQ(::IsDlgButtonChecked(page2, IDC_USE_THICK_CHECK), BST_CHECKED);
    // A negative offset within the limits must keep its sign through writing and reading.
    EXPECT_EQ(ItemText(page2, IDC_STITCH_AB_EDIT), "-7");
    return IDCANCEL;
  });
}

}  // namespace
