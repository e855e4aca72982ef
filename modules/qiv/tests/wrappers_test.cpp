// The control wrappers against the fake controls: every row of a control's
// member table, called through its wrapper, makes one call with the row's
// DISPID, kind and argument types and gives back the control's answer in
// the row's result type; a wrapper without its control answers 0, FALSE or
// an empty text; a failing member leaves the caller running with a zero
// answer.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "fake_control_support.h"
#include "wrappers/bxl_viewer.h"
#include "wrappers/cube_members.h"
#include "wrappers/cube_wrapper.h"
#include "wrappers/histogram_members.h"
#include "wrappers/histogram_wrapper.h"
#include "wrappers/pyramid_members.h"
#include "wrappers/pyramid_wrapper.h"
#include "wrappers/scan_members.h"
#include "wrappers/scan_wrapper.h"
#include "wrappers/tuner_members.h"
#include "wrappers/tuner_wrapper.h"
#include "wrappers/viewer_members.h"

namespace {

using namespace qiv;

std::string ResultText(LONG v) { return std::to_string(v); }
std::string ResultText(const CString& v) { return std::string(v); }

std::vector<VARTYPE> ParamTypes(const char* params) {
  std::vector<VARTYPE> types;
  for (const char* p = params; *p; ++p) types.push_back(static_cast<VARTYPE>(static_cast<unsigned char>(*p)));
  return types;
}

// The most arguments a member of the tables takes.
constexpr std::size_t kMostArguments = 3;

// A wrapper that calls any row of its control's table through the wrapper's
// own call, with a fixed argument per type (I2 3, I4 7, BOOL TRUE, R8 2.5,
// BSTR "a"), and gives the answer as text ("" for members without one).
template <class W>
class RowCaller : public W {
 public:
  std::string Call(const DispMember& row) {
    if (row.kind != DispKind::kMethod) {
      if (row.result == VT_BSTR) return ResultText(this->template GetMember<CString>(row.dispid));
      return ResultText(this->template GetMember<LONG>(row.dispid));
    }
    switch (row.result) {
      case VT_EMPTY:
        return WithArguments<void>(row, row.params);
      case VT_I4:
      case VT_BOOL:
        return WithArguments<LONG>(row, row.params);
      case VT_BSTR:
        return WithArguments<CString>(row, row.params);
      default:
        ADD_FAILURE() << row.name << ": result type " << row.result << " is not covered";
        return "<unsupported>";
    }
  }

 private:
  // Adds the argument of each VTS_ code of `rest`, then calls.
  template <class R, class... A>
  std::string WithArguments(const DispMember& row, const char* rest, A... arguments) {
    if (*rest == '\0') {
      if constexpr (std::is_void_v<R>) {
        this->template CallMember<void>(row.dispid, arguments...);
        return "";
      } else {
        return ResultText(this->template CallMember<R>(row.dispid, arguments...));
      }
    }
    if constexpr (sizeof...(A) < kMostArguments) {
      switch (static_cast<unsigned char>(*rest)) {
        case VT_I2:
          return WithArguments<R>(row, rest + 1, arguments..., 3);
        case VT_I4:
          return WithArguments<R>(row, rest + 1, arguments..., 7);
        case VT_BOOL:
          return WithArguments<R>(row, rest + 1, arguments..., static_cast<int>(TRUE));
        case VT_R8:
          return WithArguments<R>(row, rest + 1, arguments..., 2.5);
        case VT_BSTR:
          return WithArguments<R>(row, rest + 1, arguments..., static_cast<const char*>("a"));
        default:
          break;
      }
    }
    ADD_FAILURE() << row.name << ": arguments \"" << row.params << "\" are not covered";
    return "<unsupported>";
  }
};

// The values the fake control saw, as the fixed arguments give them.
std::vector<std::string> ArgumentTexts(const char* params) {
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
  template <class W, std::size_t N>
  void ExpectTable(const char* tag, const DispMember (&table)[N]) {
    control_test::ControlHost host(400, 300);
    RowCaller<W> wrapper;
    ASSERT_TRUE(wrapper.Create(nullptr, WS_VISIBLE, CRect(0, 0, 200, 100), &host.frame, 77)) << tag;
    EXPECT_EQ(wrapper.GetDlgCtrlID(), 77);
    for (const DispMember& row : table) {
      SCOPED_TRACE(std::string(tag) + "." + row.name);
      EXPECT_EQ(wrapper.FindMember(row.dispid), &row) << "the wrapper calls by its own control's table";
      const std::string answer = std::to_string(row.dispid);
      if (row.result == VT_BSTR)
        fakes.AnswerText(tag, row.name, answer.c_str());
      else
        fakes.AnswerI4(tag, row.name, row.dispid);
      fakes.methodId("a", row.dispid);
      calls.clear();
      const std::string result = wrapper.Call(row);
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].member, row.name);
      EXPECT_EQ(calls[0].dispid, row.dispid);
      EXPECT_EQ(calls[0].flags, row.kind == DispKind::kMethod ? DISPATCH_METHOD : DISPATCH_PROPERTYGET);
      EXPECT_EQ(calls[0].types, ParamTypes(row.params));
      EXPECT_EQ(calls[0].values, ArgumentTexts(row.params));
      const std::string expected = row.result == VT_EMPTY ? "" : row.result == VT_BOOL ? "1" : answer;
      EXPECT_EQ(result, expected);
    }
  }

  // A wrapper that never made its control calls nothing and answers zero.
  template <class W, std::size_t N>
  void ExpectUncreated(const DispMember (&table)[N]) {
    RowCaller<W> wrapper;
    for (const DispMember& row : table) {
      const std::string result = wrapper.Call(row);
      EXPECT_TRUE(result.empty() || result == "0") << row.name << " gave " << result;
    }
    EXPECT_TRUE(calls.empty());
  }
};

TEST_F(WrapperTest, EveryRowIsCalledWithItsNumberKindAndTypesAndGivesTheAnswer) {
  ExpectTable<CBxlViewer>("Viewer", kViewerMembers);
  ExpectTable<CHistogram>("Histogram", kHistogramMembers);
  ExpectTable<CCube>("Cube", kCubeMembers);
  ExpectTable<CPyramid>("Pyramid", kPyramidMembers);
  ExpectTable<CScan>("Scan", kScanMembers);
  ExpectTable<CTuner>("Tuner", kTunerMembers);
}

TEST_F(WrapperTest, WithoutAControlEveryRowAnswersZero) {
  ExpectUncreated<CBxlViewer>(kViewerMembers);
  ExpectUncreated<CHistogram>(kHistogramMembers);
  ExpectUncreated<CCube>(kCubeMembers);
  ExpectUncreated<CPyramid>(kPyramidMembers);
  ExpectUncreated<CScan>(kScanMembers);
  ExpectUncreated<CTuner>(kTunerMembers);
  CBxlViewer viewer;
  viewer.SetUiMode(3);
  EXPECT_TRUE(calls.empty());
}

TEST_F(WrapperTest, TheViewerPropertiesAreReadAndWrittenAsProperties) {
  control_test::ControlHost host(400, 300);
  CBxlViewer viewer;
  ASSERT_TRUE(viewer.Create(nullptr, WS_VISIBLE, CRect(0, 0, 200, 100), &host.frame, 140));
  viewer.SetUiMode(5);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].dispid, 1);
  EXPECT_EQ(calls[0].flags, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(calls[0].types, std::vector<VARTYPE>{VT_I4});
  EXPECT_EQ(calls[0].values, std::vector<std::string>{"5"});
  fakes.AnswerText("Viewer", "FileName", "scan.tif");
  EXPECT_EQ(std::string(viewer.GetFileName()), "scan.tif");
  EXPECT_EQ(calls.back().flags, DISPATCH_PROPERTYGET);
}

// The numbers and types that differ between the controls.
TEST_F(WrapperTest, EachControlKeepsItsOwnNumbersAndTypes) {
  struct Row {
    const DispMember* member;
    DISPID dispid;
    const char* params;
    VARTYPE result;
  };
  const Row rows[] = {
      {FindDispMember(kHistogramMembers, kHistogramGetLutHandle), 37, "", VT_I4},
      {FindDispMember(kHistogramMembers, kHistogramSetLutHandle), 42, VTS_I4 VTS_BOOL, VT_EMPTY},
      {FindDispMember(kHistogramMembers, kHistogramClose), 56, "", VT_BOOL},
      {FindDispMember(kCubeMembers, kCubeGetLutHandle), 33, "", VT_I4},
      {FindDispMember(kCubeMembers, kCubeSetLutHandle), 38, VTS_I4 VTS_BOOL, VT_EMPTY},
      {FindDispMember(kCubeMembers, kCubeClose), 53, "", VT_BOOL},
      {FindDispMember(kHistogramMembers, kHistogramUndo), 9, VTS_I2, VT_EMPTY},
      {FindDispMember(kHistogramMembers, kHistogramIsMethodAvailable), 21, VTS_I4, VT_I4},
      {FindDispMember(kViewerMembers, kViewerIsMethodAvailable), 15, VTS_I4, VT_BOOL},
      {FindDispMember(kViewerMembers, kViewerScale), 56, VTS_R8 VTS_BOOL, VT_BOOL},
      {FindDispMember(kScanMembers, kScanGetStatusBarText), 35, VTS_I2, VT_BSTR},
      {FindDispMember(kScanMembers, kScanAboutBox), -552, "", VT_EMPTY},
      {FindDispMember(kPyramidMembers, kPyramidClose), 52, "", VT_BOOL},
      {FindDispMember(kTunerMembers, kTunerDoCalibration), 12, VTS_I4, VT_BOOL},
  };
  for (const Row& row : rows) {
    ASSERT_NE(row.member, nullptr);
    SCOPED_TRACE(row.member->name);
    EXPECT_EQ(row.member->dispid, row.dispid);
    EXPECT_STREQ(row.member->params, row.params);
    EXPECT_EQ(row.member->result, row.result);
  }
  // Undo is the base's, called through the histogram's own member table.
  static_assert(std::is_convertible_v<decltype(&CHistogram::Undo), void (CHistogram::*)(short)>);
  static_assert(std::is_same_v<decltype(&CScan::GetStatusBarText), CString (CScan::*)(short)>);
  static_assert(std::is_same_v<decltype(&CBxlViewer::Scale), BOOL (CBxlViewer::*)(double, BOOL)>);
}

TEST_F(WrapperTest, AFailingMemberAnswersZeroAndTheCallerGoesOn) {
  control_test::ControlHost host(400, 300);
  CScan scan;
  ASSERT_TRUE(scan.Create(nullptr, WS_VISIBLE, CRect(0, 0, 200, 100), &host.frame, 130));
  fakes.fail("Scan", "DoScan");
  fakes.fail("Scan", "GetFilename");
  EXPECT_EQ(scan.DoScan(4), 0);
  EXPECT_EQ(std::string(scan.GetFilename()), "");
  fakes.AnswerI4("Scan", "BxlCreate", 1);
  EXPECT_EQ(scan.BxlCreate(0), 1);
}

TEST_F(WrapperTest, TheFrameworkFormCreatesTheSameControlAndTheWrapperDestroysIt) {
  control_test::ControlHost host(400, 300);
  HWND controlWindow = nullptr;
  {
    CTuner tuner;
    CWnd& window = tuner;
    ASSERT_TRUE(window.Create("ignored", nullptr, WS_VISIBLE, CRect(0, 0, 50, 50), &host.frame, 100));
    controlWindow = tuner.m_hWnd;
    EXPECT_EQ(fakes.live("Tuner"), 1);
    EXPECT_NE(PfGetControlDispatch(controlWindow), nullptr);
  }
  EXPECT_FALSE(::IsWindow(controlWindow));
  control_test::PumpPending();
  EXPECT_EQ(fakes.live("Tuner"), 0);
}

TEST_F(WrapperTest, AControlThatIsNotRegisteredIsNotCreated) {
  control_test::ControlHost host(400, 300);
  EXPECT_EQ(control_test::RunRegcontrol(std::string("-u ") + QIV_FAKE_CONTROLS).status, 0);
  CScan scan;
  EXPECT_FALSE(scan.Create(nullptr, WS_VISIBLE, CRect(0, 0, 50, 50), &host.frame, 130));
  EXPECT_EQ(scan.BxlCreate(0), 0);
}

}  // namespace
