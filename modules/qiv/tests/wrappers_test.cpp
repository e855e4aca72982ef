// The control wrappers against the fake controls: every member the fake of a
// control takes, called through its wrapper, makes one call with the DISPID
// of the control's ids header, the member's kind and argument types, and
// gives back the control's answer in the member's result type; a wrapper
// without its control answers 0, FALSE or an empty text; a failing member
// leaves the caller running with a zero answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "askbox_viewer.h"
#include "fake_control_members.h"
#include "fake_control_support.h"
#include "wrappers/cube_wrapper.h"
#include "wrappers/histogram_wrapper.h"
#include "wrappers/pyramid_wrapper.h"
#include "wrappers/scan_wrapper.h"
#include "wrappers/tuner_wrapper.h"

namespace {

using namespace qiv;
using qiv_fake::FakeMember;
using qiv_fake::FakeMemberKind;

// Answers are compared as text, so one table can hold members of different result types. A BOOL
// goes through the LONG form and becomes "1" or "0"; a CString is taken as it is.
std::string Text(LONG v) { return std::to_string(v); }
std::string Text(const CString& v) { return std::string(v); }

// A member's parameter list is a string with one character per argument, whose code is the
// VARTYPE. The closing zero can serve as the end because VT_EMPTY, which is 0, is no argument
// type. The cast to unsigned char keeps a code above 127 from turning negative on the way to
// VARTYPE.
std::vector<VARTYPE> ParamTypes(const char* params) {
  std::vector<VARTYPE> types;
  for (const char* p = params; *p; ++p) types.push_back(static_cast<VARTYPE>(static_cast<unsigned char>(*p)));
  return types;
}

// One member called through its wrapper with a fixed argument per type (I2
// 3, I4 7, BOOL TRUE, R8 2.5, BSTR "a"), its answer as text ("" for members
// without one).
template <class W>
struct MemberCall {
  // The control's name for the member, not the wrapper's: the property UiMode is read by
  // GetUiMode. ExpectTable finds the fake's row by this name, so the spelling must match exactly.
  const char* member;
  std::function<std::string(W& wrapper)> call;
};

// The calls of the members of a wrapper's control that only it has.
template <class W>
const std::vector<MemberCall<W>>& Calls();

// Declared ahead because AllCalls uses it, while its table is defined further down.
const std::vector<MemberCall<CLutViewWrapper>>& LutViewCalls();

// The calls of every member of a wrapper's control that its fake takes: for
// a LUT view the members of the base as well.
template <class W>
std::vector<MemberCall<W>> AllCalls() {
  // Puts the shared calls first and the view's own after them. For CCube that makes the 43 calls
  // of the base and SetLevel, 44 in all. For a wrapper that is not a LUT view the first part is
  // dropped at compile time, and only its own table remains.
  std::vector<MemberCall<W>> calls;
  if constexpr (std::is_base_of_v<CLutViewWrapper, W>) {
    // The shared calls take a CLutViewWrapper, while this list needs functions of W. Each one is
    // wrapped in a lambda that holds its own copy of the function and passes the derived object on
    // as its base.
    for (const MemberCall<CLutViewWrapper>& call : LutViewCalls())
      calls.push_back({call.member, [base = call.call](W& wrapper) { return base(wrapper); }});
  }
  // Calling Calls twice is sound because each specialisation returns the same static vector, so
  // begin and end belong together.
  calls.insert(calls.end(), Calls<W>().begin(), Calls<W>().end());
  return calls;
}

template <>
const std::vector<MemberCall<CBxlViewer>>& Calls<CBxlViewer>() {
  using W = CBxlViewer;
  // Built at the first call and kept for the rest of the run. The literals follow the fixed
  // argument per type; another value here would no longer match ArgumentTexts. The setter of
  // UiMode is missing on purpose of the table's form, which knows only methods and property reads;
  // TheViewerPropertiesAreReadAndWrittenAsProperties covers it.
  static const std::vector<MemberCall<W>> calls = {
      {"UiMode", [](W& w) { return Text(w.GetUiMode()); }},
      {"FileName", [](W& w) { return Text(w.GetFileName()); }},
      {"FlipImage", [](W& w) { return Text(w.FlipImage(TRUE, TRUE)); }},
      {"ScaleExtents", [](W& w) { return Text(w.ScaleExtents()); }},
      {"ScaleClear", [](W& w) { return Text(w.ScaleClear()); }},
      {"ScalePlus", [](W& w) { return Text(w.ScalePlus()); }},
      {"ScaleMinus", [](W& w) { return Text(w.ScaleMinus()); }},
      {"Close", [](W& w) { return Text(w.Close()); }},
      {"BxlCreate", [](W& w) { return Text(w.BxlCreate(7)); }},
      {"BxlActivate", [](W& w) { return Text(w.BxlActivate(7)); }},
      {"BxlDeActivate", [](W& w) { return Text(w.BxlDeActivate(7)); }},
      {"BxlFree", [](W& w) { return Text(w.BxlFree(7)); }},
      {"IsMethodAvailable", [](W& w) { return Text(w.IsMethodAvailable(7)); }},
      {"IsMethodActivated", [](W& w) { return Text(w.IsMethodActivated(7)); }},
      {"TranslateMethod", [](W& w) { return Text(w.TranslateMethod("a")); }},
      {"OpenFile", [](W& w) { return Text(w.OpenFile("a")); }},
      {"SetFlag", [](W& w) { return Text(w.SetFlag(7, TRUE)); }},
      {"BxlSetMainRegKey", [](W& w) { return Text(w.BxlSetMainRegKey("a")); }},
      {"BxlSetLanguageFilename", [](W& w) { return Text(w.BxlSetLanguageFilename("a")); }},
      {"SaveFile", [](W& w) { return Text(w.SaveFile("a")); }},
      {"RotateLeft", [](W& w) { return Text(w.RotateLeft()); }},
      {"RotateRight", [](W& w) { return Text(w.RotateRight()); }},
      {"Rotate180", [](W& w) { return Text(w.Rotate180()); }},
      {"BxlDlgCountColor", [](W& w) { return Text(w.BxlDlgCountColor()); }},
      {"BxlDlgBrightnessContrast", [](W& w) { return Text(w.BxlDlgBrightnessContrast()); }},
      {"BxlDlgHueSaturationValue", [](W& w) { return Text(w.BxlDlgHueSaturationValue()); }},
      {"BxlDlgRedGreenBlue", [](W& w) { return Text(w.BxlDlgRedGreenBlue()); }},
      {"SaveAs", [](W& w) { return Text(w.SaveAs()); }},
      {"BxlPrint", [](W& w) { return Text(w.BxlPrint()); }},
      {"GetFlag", [](W& w) { return Text(w.GetFlag(7)); }},
      {"BxlCrop", [](W& w) { return Text(w.BxlCrop()); }},
      {"EnableGraytone", [](W& w) { return Text(w.EnableGraytone(TRUE)); }},
      {"BxlDlgThreshold", [](W& w) { return Text(w.BxlDlgThreshold()); }},
      {"SetLutHandle", [](W& w) { return Text(w.SetLutHandle(7, TRUE)); }},
      {"GetLutHandle", [](W& w) { return Text(w.GetLutHandle()); }},
      {"EnableInvertColor", [](W& w) { return Text(w.EnableInvertColor(TRUE)); }},
      {"GetNamedView", [](W& w) { return Text(w.GetNamedView("a")); }},
      {"CreateNamedView", [](W& w) { return Text(w.CreateNamedView("a")); }},
      {"SetNamedView", [](W& w) { return Text(w.SetNamedView("a")); }},
      {"IsNamedView", [](W& w) { return Text(w.IsNamedView("a")); }},
      {"Scale", [](W& w) { return Text(w.Scale(2.5, TRUE)); }},
      {"Outlook", [](W& w) { return Text(w.Outlook()); }},
      {"IsModified", [](W& w) { return Text(w.IsModified()); }},
      {"Align", [](W& w) { return Text(w.Align()); }},
      {"AddSpot", [](W& w) { return Text(w.AddSpot()); }},
      {"ApplySpots", [](W& w) { return Text(w.ApplySpots(TRUE)); }},
      {"EnableLutEx", [](W& w) { return Text(w.EnableLutEx(TRUE, TRUE)); }},
  };
  return calls;
}

// The calls of the members all three LUT views have, through their base.
const std::vector<MemberCall<CLutViewWrapper>>& LutViewCalls() {
  using W = CLutViewWrapper;
  // For a member without a result the comma runs the call first and then yields an empty text,
  // which ExpectTable expects for VT_EMPTY. The entry "Create" is the control's own member with
  // one number, not the call that makes the control's window. Undo passes a short and so arrives
  // as VT_I2, with the value 3 and not 7.
  static const std::vector<MemberCall<W>> calls = {
      {"PickColor", [](W& w) { return w.PickColor(TRUE), std::string(); }},
      {"ProtectColor", [](W& w) { return w.ProtectColor(TRUE), std::string(); }},
      {"MergeColor", [](W& w) { return Text(w.MergeColor(TRUE)); }},
      {"MergeSimilarColors", [](W& w) { return Text(w.MergeSimilarColors(TRUE)); }},
      {"RemoveSimilarColors", [](W& w) { return Text(w.RemoveSimilarColors(TRUE)); }},
      {"RemoveMinorColors", [](W& w) { return w.RemoveMinorColors(TRUE), std::string(); }},
      {"ExplodeColor", [](W& w) { return Text(w.ExplodeColor(TRUE)); }},
      {"InsertColor", [](W& w) { return w.InsertColor(TRUE), std::string(); }},
      {"Undo", [](W& w) { return w.Undo(3), std::string(); }},
      {"ColorToInsert", [](W& w) { return w.ColorToInsert(7, 7, 7), std::string(); }},
      {"RemoveColor", [](W& w) { return w.RemoveColor(TRUE), std::string(); }},
      {"ApplyFunction", [](W& w) { return w.ApplyFunction(TRUE), std::string(); }},
      {"BxlCreate", [](W& w) { return Text(w.BxlCreate(7)); }},
      {"BxlActivate", [](W& w) { return Text(w.BxlActivate(7)); }},
      {"BxlDeActivate", [](W& w) { return Text(w.BxlDeActivate(7)); }},
      {"BxlFree", [](W& w) { return Text(w.BxlFree(7)); }},
      {"BxlSetLanguageFilename", [](W& w) { return Text(w.BxlSetLanguageFilename("a")); }},
      {"BxlSetMainRegKey", [](W& w) { return Text(w.BxlSetMainRegKey("a")); }},
      {"TranslateMethod", [](W& w) { return Text(w.TranslateMethod("a")); }},
      {"IsMethodAvailable", [](W& w) { return Text(w.IsMethodAvailable(7)); }},
      {"IsMethodActivated", [](W& w) { return Text(w.IsMethodActivated(7)); }},
      {"GetFilename", [](W& w) { return Text(w.GetFilename()); }},
      {"IsFilenameValid", [](W& w) { return Text(w.IsFilenameValid()); }},
      {"SetAppShortname", [](W& w) { return Text(w.SetAppShortname("a")); }},
      {"SetAppLongname", [](W& w) { return Text(w.SetAppLongname("a")); }},
      {"SetPickColor", [](W& w) { return w.SetPickColor(7, 7, 7), std::string(); }},
      {"ImportColor", [](W& w) { return w.ImportColor(), std::string(); }},
      {"GetLutHandle", [](W& w) { return Text(w.GetLutHandle()); }},
      {"Create", [](W& w) { return Text(w.Create(7)); }},
      {"BxlIsModified", [](W& w) { return Text(w.BxlIsModified(7)); }},
      {"Save", [](W& w) { return Text(w.Save("a")); }},
      {"SetLutHandle", [](W& w) { return w.SetLutHandle(7, TRUE), std::string(); }},
      {"Open", [](W& w) { return Text(w.Open("a")); }},
      {"DoSelect", [](W& w) { return Text(w.DoSelect(7, 7, 7)); }},
      {"DoMerge", [](W& w) { return w.DoMerge(), std::string(); }},
      {"DoRemove", [](W& w) { return w.DoRemove(), std::string(); }},
      {"DoExplode", [](W& w) { return w.DoExplode(), std::string(); }},
      {"DoProtect", [](W& w) { return w.DoProtect(7, 7, 7), std::string(); }},
      {"BxlIsValid", [](W& w) { return Text(w.BxlIsValid(7)); }},
      {"SetRgbSpace", [](W& w) { return w.SetRgbSpace(), std::string(); }},
      {"SetHsvSpace", [](W& w) { return w.SetHsvSpace(), std::string(); }},
      {"BxlIsNew", [](W& w) { return Text(w.BxlIsNew(7)); }},
      {"Close", [](W& w) { return Text(w.Close()); }},
  };
  return calls;
}

template <>
const std::vector<MemberCall<CHistogram>>& Calls<CHistogram>() {
  using W = CHistogram;
  // Only what the histogram adds to the LUT views; AllCalls puts the shared members in front. None
  // of these takes an argument or gives an answer, so for them the check rests on the DISPID, the
  // kind and the empty argument list.
  static const std::vector<MemberCall<W>> calls = {
      {"SortByCounts", [](W& w) { return w.SortByCounts(), std::string(); }},
      {"SortByIndex", [](W& w) { return w.SortByIndex(), std::string(); }},
      {"SortByHSV", [](W& w) { return w.SortByHSV(), std::string(); }},
      {"SortByRGB", [](W& w) { return w.SortByRGB(), std::string(); }},
  };
  return calls;
}

template <>
const std::vector<MemberCall<CCube>>& Calls<CCube>() {
  using W = CCube;
  // Two arguments of the same type and value: the check sees their number and type, but would not
  // notice if the two were exchanged.
  static const std::vector<MemberCall<W>> calls = {
      {"SetLevel", [](W& w) { return w.SetLevel(7, 7), std::string(); }},
  };
  return calls;
}

template <>
const std::vector<MemberCall<CPyramid>>& Calls<CPyramid>() {
  using W = CPyramid;
  // Some members resemble those of the scan control but differ in form. BxlDumpLanguage takes no
  // argument here and a number there, and BxlShowToolTips is spelled with a capital T here and
  // BxlShowTooltips there. The tables must keep the difference, because names are compared letter
  // by letter.
  static const std::vector<MemberCall<W>> calls = {
      {"BxlDumpLanguage", [](W& w) { return Text(w.BxlDumpLanguage()); }},
      {"BxlShowToolTips", [](W& w) { return Text(w.BxlShowToolTips(TRUE)); }},
      {"BxlSetUnit", [](W& w) { return Text(w.BxlSetUnit(7)); }},
      {"BxlPrint", [](W& w) { return Text(w.BxlPrint(7)); }},
      {"SetFilename", [](W& w) { return Text(w.SetFilename("a")); }},
      {"Setup", [](W& w) { return w.Setup(), std::string(); }},
      {"IsSelected", [](W& w) { return Text(w.IsSelected(7, 7, 7)); }},
      {"IsProtected", [](W& w) { return Text(w.IsProtected(7, 7, 7)); }},
      {"BxlIsLoaded", [](W& w) { return Text(w.BxlIsLoaded(7)); }},
      {"AboutBox", [](W& w) { return w.AboutBox(), std::string(); }},
  };
  return calls;
}

template <>
const std::vector<MemberCall<CScan>>& Calls<CScan>() {
  using W = CScan;
  // The members answer with numbers, BOOLs, texts or nothing, and Text evens out the difference.
  // GetStatusBarText is the one member here with a short argument, hence the 3. A member added to
  // the fake's table needs a line here too, otherwise the comparison of the sizes in ExpectTable
  // fails.
  static const std::vector<MemberCall<W>> calls = {
      {"DoScan", [](W& w) { return Text(w.DoScan(7)); }},
      {"BxlCreate", [](W& w) { return Text(w.BxlCreate(7)); }},
      {"BxlActivate", [](W& w) { return Text(w.BxlActivate(7)); }},
      {"BxlDeActivate", [](W& w) { return Text(w.BxlDeActivate(7)); }},
      {"BxlFree", [](W& w) { return Text(w.BxlFree(7)); }},
      {"InvokeScannerSetup", [](W& w) { return w.InvokeScannerSetup(), std::string(); }},
      {"IsMethodAvailable", [](W& w) { return Text(w.IsMethodAvailable(7)); }},
      {"IsMethodActivated", [](W& w) { return Text(w.IsMethodActivated(7)); }},
      {"TranslateMethod", [](W& w) { return Text(w.TranslateMethod("a")); }},
      {"BxlSetMainRegKey", [](W& w) { return Text(w.BxlSetMainRegKey("a")); }},
      {"BxlSetLanguageFilename", [](W& w) { return Text(w.BxlSetLanguageFilename("a")); }},
      {"BxlDumpLanguage", [](W& w) { return Text(w.BxlDumpLanguage(7)); }},
      {"IsFilenameValid", [](W& w) { return Text(w.IsFilenameValid()); }},
      {"BxlShowTooltips", [](W& w) { return Text(w.BxlShowTooltips(TRUE)); }},
      {"GetFilename", [](W& w) { return Text(w.GetFilename()); }},
      {"SetUnit", [](W& w) { return Text(w.SetUnit(7)); }},
      {"IsPhysicalScannerPresent", [](W& w) { return Text(w.IsPhysicalScannerPresent()); }},
      {"SetFilterMirror", [](W& w) { return Text(w.SetFilterMirror(TRUE)); }},
      {"SetFilterInvert", [](W& w) { return Text(w.SetFilterInvert(TRUE)); }},
      {"RescanScsiBus", [](W& w) { return Text(w.RescanScsiBus(7)); }},
      {"InvokeBlackAndWhitePointSetup", [](W& w) { return w.InvokeBlackAndWhitePointSetup(), std::string(); }},
      {"GetScannerInfo", [](W& w) { return Text(w.GetScannerInfo(7)); }},
      {"GetScannerType", [](W& w) { return Text(w.GetScannerType(7)); }},
      {"SetScanDestination", [](W& w) { return Text(w.SetScanDestination(7)); }},
      {"BxlSetAppShortname", [](W& w) { return Text(w.BxlSetAppShortname("a")); }},
      {"BxlSetAppLongname", [](W& w) { return Text(w.BxlSetAppLongname("a")); }},
      {"GetRotation", [](W& w) { return Text(w.GetRotation()); }},
      {"SetRotation", [](W& w) { return Text(w.SetRotation(7)); }},
      {"SetFilterAlign", [](W& w) { return Text(w.SetFilterAlign(TRUE)); }},
      {"InvokePreferences", [](W& w) { return w.InvokePreferences(), std::string(); }},
      {"SetScanWindow", [](W& w) { return Text(w.SetScanWindow(TRUE)); }},
      {"SetBatchScan", [](W& w) { return Text(w.SetBatchScan(TRUE)); }},
      {"GetScannerHandle", [](W& w) { return Text(w.GetScannerHandle()); }},
      {"CanClose", [](W& w) { return Text(w.CanClose()); }},
      {"GetStatusBarText", [](W& w) { return Text(w.GetStatusBarText(3)); }},
      {"InvokeApertureCardSetup", [](W& w) { return w.InvokeApertureCardSetup(), std::string(); }},
      {"AboutBox", [](W& w) { return w.AboutBox(), std::string(); }},
  };
  return calls;
}

template <>
const std::vector<MemberCall<CTuner>>& Calls<CTuner>() {
  using W = CTuner;
  // The smallest of the control tables, for the tuner is not a LUT view and gets nothing from the
  // base.
  static const std::vector<MemberCall<W>> calls = {
      {"BxlCreate", [](W& w) { return Text(w.BxlCreate(7)); }},
      {"BxlSetLanguageFilename", [](W& w) { return Text(w.BxlSetLanguageFilename("a")); }},
      {"DoCalibration", [](W& w) { return Text(w.DoCalibration(7)); }},
  };
  return calls;
}

// The values the fake control saw, as the fixed arguments give them.
std::vector<std::string> ArgumentTexts(const char* params) {
  // Mirrors the fixed arguments of the call tables: a parameter list of VT_I4 and VT_BOOL, as for
  // SetFlag(7, TRUE), gives "7" and "TRUE". Texts come in quotation marks, which keeps a text
  // apart from a number. A type without a case here gives "?", so its row fails until the type is
  // added.
  std::vector<std::string> values;
  for (const char* p = params; *p; ++p) {
    switch (static_cast<unsigned char>(*p)) {
      case VT_I2: values.push_back("3"); break;
      case VT_I4: values.push_back("7"); break;
      case VT_BOOL: values.push_back("TRUE"); break;
      case VT_R8: values.push_back("2.5"); break;
      case VT_BSTR: values.push_back("\"a\""); break;
      default: values.push_back("?"); break;
    }
  }
  return values;
}

class WrapperTest : public qiv_test::FakeControlTest {
 protected:
  // Every row of `table` called through a wrapper whose control is hosted
  // in a window: the control sees the row's DISPID, kind and argument
  // types, and the wrapper gives its answer in the row's result type.
  template <class W>
  void ExpectTable(const char* tag, const std::vector<FakeMember>& table) {
    // The host comes before the wrapper, so the wrapper and its control are destroyed while the
    // parent window still exists.
    control_test::ControlHost host(400, 300);
    W wrapper;
    ASSERT_TRUE(wrapper.Create(nullptr, WS_VISIBLE, CRect(0, 0, 200, 100), &host.frame, 77)) << tag;
    EXPECT_EQ(wrapper.GetDlgCtrlID(), 77);
    const std::vector<MemberCall<W>> memberCalls = AllCalls<W>();
    // Together with the search below this checks both directions: a member of the fake without a
    // call makes the sizes differ, and a call without a row in the fake's table finds nothing. It
    // is an EXPECT, so the rows that do match are still checked.
    EXPECT_EQ(memberCalls.size(), table.size()) << tag << ": one call for every member the fake takes";
    for (const MemberCall<W>& call : memberCalls) {
      // The rows share one loop and the same checks, so the trace names the control and the member
      // in a failure, for example "Scan.DoScan".
      SCOPED_TRACE(std::string(tag) + "." + call.member);
      const FakeMember* found = nullptr;
      for (const FakeMember& member : table)
        if (std::string(member.name) == call.member) found = &member;
      ASSERT_NE(found, nullptr) << "the fake takes no such member";
      const FakeMember& row = *found;
      // The row's own DISPID serves as the answer, so the value that comes back differs from row
      // to row and an answer left over from another member would be noticed. A row with DISPID 37
      // answers 37, or the text "37" when its result is a string.
      const std::string answer = std::to_string(row.dispid);
      if (row.result == VT_BSTR)
        fakes.AnswerText(tag, row.name, answer.c_str());
      else
        fakes.AnswerI4(tag, row.name, row.dispid);
      fakes.methodId("a", row.dispid);
      // Drops what the control has recorded so far, from its creation or from the row before, so
      // that the single call expected below is the one made here.
      calls.clear();
      const std::string result = call.call(wrapper);
      // An ASSERT, because the lines below read the first element. It also shows that the wrapper
      // does not call a member twice or ask for something else on the way.
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].member, row.name);
      EXPECT_EQ(calls[0].dispid, row.dispid);
      // A method and a property read are told apart only by this flag, and a control may refuse a
      // property that is called as a method.
      EXPECT_EQ(calls[0].flags, row.kind == FakeMemberKind::kMethod ? DISPATCH_METHOD : DISPATCH_PROPERTYGET);
      // The types are compared apart from the values, because a number sent as VT_I2 in place of
      // VT_I4 would look the same in its text.
      EXPECT_EQ(calls[0].types, ParamTypes(row.params));
      EXPECT_EQ(calls[0].values, ArgumentTexts(row.params));
      // Three cases: no result gives the empty text, a BOOL gives "1" whatever non-zero number the
      // control answered, and the others give the DISPID as text. A BOOL member with DISPID 42
      // must therefore answer "1" and not "42".
      const std::string expected = row.result == VT_EMPTY ? "" : row.result == VT_BOOL ? "1" : answer;
      EXPECT_EQ(result, expected);
    }
  }

  // A wrapper that never made its control calls nothing and answers zero.
  template <class W>
  void ExpectUncreated() {
    // Create is not called, so there is no window and no control behind the wrapper. Each call
    // must still return, as a caller may use a wrapper whose control could not be made.
    W wrapper;
    for (const MemberCall<W>& call : AllCalls<W>()) {
      const std::string result = call.call(wrapper);
      // Both forms of nothing are allowed, because the tables here do not say which type a member
      // answers: "0" comes from numbers and BOOLs, the empty text from strings and from members
      // without a result.
      EXPECT_TRUE(result.empty() || result == "0") << call.member << " gave " << result;
    }
    // Checked once after the loop: a single recorded call of any member would be enough to fail.
    EXPECT_TRUE(calls.empty());
  }
};

TEST_F(WrapperTest, EveryRowIsCalledWithItsNumberKindAndTypesAndGivesTheAnswer) {
  using qiv_fake::LutViewMembers;
  using qiv_fake::Members;
  ExpectTable<CBxlViewer>("Viewer", Members(qiv_fake::kViewerMembers));
  // The three LUT views share their members but not the numbers, so each row set is put together
  // from the view's own DISPIDs and its extra members. AllCalls puts the calls together in the
  // same way, from the base and the view.
  ExpectTable<CHistogram>("Histogram", LutViewMembers(kHistogramDispids, qiv_fake::kHistogramExtraMembers));
  ExpectTable<CCube>("Cube", LutViewMembers(kCubeDispids, qiv_fake::kCubeExtraMembers));
  ExpectTable<CPyramid>("Pyramid", LutViewMembers(kPyramidDispids, qiv_fake::kPyramidExtraMembers));
  ExpectTable<CScan>("Scan", Members(qiv_fake::kScanMembers));
  ExpectTable<CTuner>("Tuner", Members(qiv_fake::kTunerMembers));
}

TEST_F(WrapperTest, WithoutAControlEveryRowAnswersZero) {
  ExpectUncreated<CBxlViewer>();
  ExpectUncreated<CHistogram>();
  ExpectUncreated<CCube>();
  ExpectUncreated<CPyramid>();
  ExpectUncreated<CScan>();
  ExpectUncreated<CTuner>();
  CBxlViewer viewer;
  // The write of a property is in none of the tables, so it is called here by hand.
  viewer.SetUiMode(3);
  EXPECT_TRUE(calls.empty());
}

TEST_F(WrapperTest, TheViewerPropertiesAreReadAndWrittenAsProperties) {
  control_test::ControlHost host(400, 300);
  CBxlViewer viewer;
  ASSERT_TRUE(viewer.Create(nullptr, WS_VISIBLE, CRect(0, 0, 200, 100), &host.frame, 140));
  // A property is written with its own flag and with the new value as the only argument. The 5
  // differs from the fixed arguments of the tables, so it can only come from this call.
  viewer.SetUiMode(5);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].dispid, 1);
  EXPECT_EQ(calls[0].flags, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(calls[0].types, std::vector<VARTYPE>{VT_I4});
  EXPECT_EQ(calls[0].values, std::vector<std::string>{"5"});
  fakes.AnswerText("Viewer", "FileName", "scan.tif");
  EXPECT_EQ(std::string(viewer.GetFileName()), "scan.tif");
  // The last call is looked at and not the first, because the write above is still in the list.
  EXPECT_EQ(calls.back().flags, DISPATCH_PROPERTYGET);
}

// The numbers that differ between the LUT views reach each control at its own
// DISPID.
TEST_F(WrapperTest, EachLutViewIsCalledAtItsOwnNumbers) {
  control_test::ControlHost host(400, 300);
  CHistogram histogram;
  CCube cube;
  CPyramid pyramid;
  ASSERT_TRUE(histogram.Create(nullptr, WS_VISIBLE, CRect(0, 0, 200, 100), &host.frame, 111));
  ASSERT_TRUE(cube.Create(nullptr, WS_VISIBLE, CRect(0, 0, 200, 100), &host.frame, 110));
  ASSERT_TRUE(pyramid.Create(nullptr, WS_VISIBLE, CRect(0, 0, 200, 100), &host.frame, 113));
  using Member = void (*)(CLutViewWrapper&);
  // Each function takes the base class, so the very same code runs for all three views and only
  // the object decides which number is called. The lambdas capture nothing, which lets them turn
  // into plain function pointers that fit in the table.
  const Member getLutHandle = [](CLutViewWrapper& w) { w.GetLutHandle(); };
  const Member setLutHandle = [](CLutViewWrapper& w) { w.SetLutHandle(7, TRUE); };
  const Member close = [](CLutViewWrapper& w) { w.Close(); };
  const Member setRgbSpace = [](CLutViewWrapper& w) { w.SetRgbSpace(); };
  struct Case {
    CLutViewWrapper* wrapper;
    Member call;
    const char* member;
    DISPID dispid;
  };
  // These members were chosen because their numbers differ. GetLutHandle is 37 on the histogram
  // and 33 on the other two, and Close has a number of its own on each view: 56, 53 and 52. A base
  // that used one view's numbers for all of them would fail here. The numbers are written out and
  // not taken from the ids headers, so a changed header is noticed too.
  const Case cases[] = {
      {&histogram, getLutHandle, "GetLutHandle", 37},
      {&cube, getLutHandle, "GetLutHandle", 33},
      {&pyramid, getLutHandle, "GetLutHandle", 33},
      {&histogram, setLutHandle, "SetLutHandle", 42},
      {&cube, setLutHandle, "SetLutHandle", 38},
      {&pyramid, setLutHandle, "SetLutHandle", 38},
      {&histogram, close, "Close", 56},
      {&cube, close, "Close", 53},
      {&pyramid, close, "Close", 52},
      {&histogram, setRgbSpace, "SetRgbSpace", 52},
      {&cube, setRgbSpace, "SetRgbSpace", 49},
      {&pyramid, setRgbSpace, "SetRgbSpace", 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // The list of calls is shared by the three controls, so it is emptied before each case to
    // leave only the call of the wrapper under test.
    calls.clear();
    c.call(*c.wrapper);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].member, c.member);
    EXPECT_EQ(calls[0].dispid, c.dispid);
  }
  // Undo is the base's, called at the position all three views share.
  static_assert(std::is_convertible_v<decltype(&CHistogram::Undo), void (CHistogram::*)(short)>);
  // The same type is demanded here, so the argument must be a short, the result a CString, and the
  // member must be declared in CScan itself and not in a base.
  static_assert(std::is_same_v<decltype(&CScan::GetStatusBarText), CString (CScan::*)(short)>);
  static_assert(std::is_same_v<decltype(&CBxlViewer::Scale), BOOL (CBxlViewer::*)(double, BOOL)>);
}

TEST_F(WrapperTest, AFailingMemberAnswersZeroAndTheCallerGoesOn) {
  control_test::ControlHost host(400, 300);
  CScan scan;
  ASSERT_TRUE(scan.Create(nullptr, WS_VISIBLE, CRect(0, 0, 200, 100), &host.frame, 130));
  // Two members are made to fail, one that answers a number and one that answers a text, since the
  // zero answer has a different form for each. The calls below must return normally; an exception
  // that left the wrapper would end the test.
  fakes.fail("Scan", "DoScan");
  fakes.fail("Scan", "GetFilename");
  EXPECT_EQ(scan.DoScan(4), 0);
  EXPECT_EQ(std::string(scan.GetFilename()), "");
  // The wrapper and its control must stay usable after the failures, so a member that works is
  // called on the same object and its answer has to come through.
  fakes.AnswerI4("Scan", "BxlCreate", 1);
  EXPECT_EQ(scan.BxlCreate(0), 1);
}

TEST_F(WrapperTest, TheFrameworkFormCreatesTheSameControlAndTheWrapperDestroysIt) {
  control_test::ControlHost host(400, 300);
  // Kept outside the block, because the wrapper is gone when the window is checked.
  HWND controlWindow = nullptr;
  {
    CTuner tuner;
    // Through the base reference the call takes the framework's form of Create, with a class name
    // and a window name in front. The class name given here names no control; the wrapper knows
    // its own, as the live tuner below shows.
    CWnd& window = tuner;
    ASSERT_TRUE(window.Create("ignored", nullptr, WS_VISIBLE, CRect(0, 0, 50, 50), &host.frame, 100));
    controlWindow = tuner.m_hWnd;
    EXPECT_EQ(fakes.live("Tuner"), 1);
    // The window must carry a control that can be called, not just exist as a plain window of that
    // size.
    EXPECT_NE(PfGetControlDispatch(controlWindow), nullptr);
  }
  // The wrapper's destructor takes the window with it at once. The count of live controls is read
  // only after the pending messages have run, so a release that waits for them is allowed.
  EXPECT_FALSE(::IsWindow(controlWindow));
  control_test::PumpPending();
  EXPECT_EQ(fakes.live("Tuner"), 0);
}

TEST_F(WrapperTest, AControlThatIsNotRegisteredIsNotCreated) {
  control_test::ControlHost host(400, 300);
  // The option -u takes the fake controls out of the registry. The status is checked first,
  // because with the controls still registered the failure expected below would not come about.
  EXPECT_EQ(control_test::RunRegcontrol(std::string("-u ") + QIV_FAKE_CONTROLS).status, 0);
  CScan scan;
  EXPECT_FALSE(scan.Create(nullptr, WS_VISIBLE, CRect(0, 0, 50, 50), &host.frame, 130));
  // A failed Create leaves the wrapper as if it had never been tried: calls return zero, so a
  // caller that overlooks the result does not crash on the next call.
  EXPECT_EQ(scan.BxlCreate(0), 0);
}

}  // namespace
