// NeedLutHandle: the core's request for a LUT reaches the host under the
// event number of each view, and the handle the host hands over inside the
// event is the one the core holds when the event returns.
#include "cube_ctrl.h"
#include "histogram_ctrl.h"
#include "luted_control_test_support.h"
#include "pyramid_ctrl.h"

using namespace luted_control_test;
using luted_test::HistPtr;
using luted_test::MakeLut;

namespace {

// Hands `lut` to the view inside every event it receives.
class HandingHost : public FiredEventLog {
 public:
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* e,
                 UINT* arg) override {
    FiredEventLog::Invoke(id, riid, lcid, flags, params, result, e, arg);
    if (view && lut) view->SetLutHandleById(ColorHistGetId(lut), TRUE);
    return S_OK;
  }
  CLutControlBase* view = nullptr;
  ColorHist* lut = nullptr;
};

template <class View>
void ExpectRequestAs(REFIID events, DISPID expected) {
  View& view = *new View;
  IUnknown* identity = view.GetControllingUnknown();
  PfComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(identity->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  PfComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(events, &point), S_OK);
  PfComPtr<HandingHost> host(new HandingHost);
  HistPtr lut = MakeLut({{10, 20, 30, 5}});
  host->view = &view;
  host->lut = lut.get();
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(host.Get(), &cookie), S_OK);

  view.Editor().RequestLutHandle(1);
  ASSERT_EQ(host->Ids(), std::vector<DISPID>{expected});
  EXPECT_EQ(host->Events()[0].values, std::vector<LONG>{1});
  // The handle came in inside the event, and was not echoed.
  EXPECT_NE(view.Editor().GetLutHandle(), nullptr);
  EXPECT_NE(view.Editor().GetLutHandle(), lut.get());

  point->Unadvise(cookie);
  identity->Release();
}

}  // namespace

TEST(NeedLutHandle, EachViewAsksUnderItsOwnEventNumber) {
  ASSERT_NO_FATAL_FAILURE(ExpectRequestAs<CHistogramCtrl>(DIID__DHistogramEvents, 4));
  ASSERT_NO_FATAL_FAILURE(ExpectRequestAs<CCubeCtrl>(DIID__DCubeEvents, 4));
  ASSERT_NO_FATAL_FAILURE(ExpectRequestAs<CPyramidCtrl>(DIID__DPyramidEvents, 5));
}
