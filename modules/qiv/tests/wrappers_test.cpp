// The control wrappers against the fake controls: every member makes one
// call with the DISPID, kind and argument types of its control's table and
// gives back the control's answer in its own result type; a wrapper without
// its control answers 0, FALSE or an empty text; a failing member leaves
// the caller running with a zero answer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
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
#include "wrapper_calls.h"

std::vector<VARTYPE> ParamTypes(const char* params) {
  std::vector<VARTYPE> types;
  for (const char* p = params; *p; ++p) types.push_back(static_cast<VARTYPE>(static_cast<unsigned char>(*p)));
  return types;
}

class WrapperTest : public qiv_test::FakeControlTest {
 protected:
  // Every row of `table` against its member in `members`, on a wrapper
  // whose control is hosted in a window.
  template <class W, std::size_t N>
  void ExpectTable(const char* tag, const DispMember (&table)[N], const MemberCalls<W>& members) {
    control_test::ControlHost host(400, 300);
    W wrapper;
    ASSERT_TRUE(wrapper.Create(nullptr, WS_VISIBLE, CRect(0, 0, 200, 100), &host.frame, 77)) << tag;
    EXPECT_EQ(wrapper.GetDlgCtrlID(), 77);
    EXPECT_EQ(members.size(), N) << tag << ": a member of the table has no call";
    for (const DispMember& row : table) {
      SCOPED_TRACE(std::string(tag) + "." + row.name);
      auto member = members.find(row.name);
      ASSERT_NE(member, members.end());
      const std::string answer = std::to_string(row.dispid);
      if (row.result == VT_BSTR)
        fakes.AnswerText(tag, row.name, answer.c_str());
      else
        fakes.AnswerI4(tag, row.name, row.dispid);
      fakes.methodId("a", row.dispid);
      calls.clear();
      const std::string result = member->second(wrapper);
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].dispid, row.dispid);
      EXPECT_EQ(calls[0].flags, row.kind == DispKind::kMethod ? DISPATCH_METHOD : DISPATCH_PROPERTYGET);
      EXPECT_EQ(calls[0].types, ParamTypes(row.params));
      const std::string expected = row.result == VT_EMPTY ? "" : row.result == VT_BOOL ? "1" : answer;
      EXPECT_EQ(result, expected);
    }
  }

  // A wrapper that never made its control calls nothing and answers zero.
  template <class W>
  void ExpectUncreated(const MemberCalls<W>& members) {
    W wrapper;
    for (const auto& [name, call] : members) {
      const std::string result = call(wrapper);
      EXPECT_TRUE(result.empty() || result == "0") << name << " gave " << result;
    }
    EXPECT_TRUE(calls.empty());
  }
};

TEST_F(WrapperTest, EveryMemberCallsItsRowAndGivesTheAnswer) {
  ExpectTable("Viewer", kViewerMembers, ViewerCalls());
  ExpectTable("Histogram", kHistogramMembers, HistogramCalls());
  ExpectTable("Cube", kCubeMembers, CubeCalls());
  ExpectTable("Pyramid", kPyramidMembers, PyramidCalls());
  ExpectTable("Scan", kScanMembers, ScanCalls());
  ExpectTable("Tuner", kTunerMembers, TunerCalls());
}

TEST_F(WrapperTest, WithoutAControlEveryMemberAnswersZero) {
  ExpectUncreated(ViewerCalls());
  ExpectUncreated(HistogramCalls());
  ExpectUncreated(CubeCalls());
  ExpectUncreated(PyramidCalls());
  ExpectUncreated(ScanCalls());
  ExpectUncreated(TunerCalls());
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
  static_assert(std::is_same_v<decltype(&CHistogram::Undo), void (CHistogram::*)(short)>);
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
