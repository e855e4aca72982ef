// The wrappers over panelhost's own controls, loaded through the registry as
// a host loads them: the graph hands out its window as an id the wrapper
// turns back into that window, the histogram's position events reach a
// host's sink map as 16-bit integers, the mini scroll keeps what it is given.
#include <numeric>
#include <vector>

#include "control_test_support.h"
#include "panelhost_ids.h"
#include "panelwraps_graph.h"
#include "panelwraps_gt_histogram.h"
#include "panelwraps_mini_scroll.h"
#include "pf/afxdisp.h"

namespace {

constexpr UINT kHistogramId = 131;

// A top-level window hosting the wrappers and hearing the histogram.
class PanelHost : public CWnd {
 public:
  PanelHost() { CreateEx(0, nullptr, "panel", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr); }
  ~PanelHost() override {
    if (m_hWnd) DestroyWindow();
  }
  void OnWhite(SHORT pos) { whites.push_back(pos); }
  void OnBlack(SHORT pos) { blacks.push_back(pos); }
  std::vector<SHORT> whites;
  std::vector<SHORT> blacks;
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(PanelHost, CWnd)
  ON_EVENT(PanelHost, kHistogramId, gt_histogram_dispid::kWhitePosChanged, OnWhite, VTS_I2)
  ON_EVENT(PanelHost, kHistogramId, gt_histogram_dispid::kBlackPosChanged, OnBlack, VTS_I2)
END_EVENTSINK_MAP()

class PanelhostRoundTrip : public control_test::RegisteredModuleTest {
 protected:
  PanelhostRoundTrip() : RegisteredModuleTest(PANELHOST_MODULE) {}
  void SetUp() override {
    RegisteredModuleTest::SetUp();
    AfxEnableControlContainer();
  }
  // The controls go with their windows, and the module is unloaded as a
  // host would unload it (vengine, which it brought into the process, stays
  // loaded and keeps the classes it registered).
  void TearDown() override {
    host.DestroyWindow();
    control_test::PumpPending();
    RegisteredModuleTest::TearDown();
  }
  BOOL Place(CWnd& wrapper, UINT id) {
    const RECT rect{10, 10, 270, 110};
    return wrapper.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, &host, id);
  }
  PanelHost host;
};

TEST_F(PanelhostRoundTrip, TheGraphsWindowIsTheHostedWindow) {
  CBxlGraph graph;
  ASSERT_TRUE(Place(graph, 130));
  EXPECT_EQ(graph.GetWindow(), graph.m_hWnd);
  LONG samples[4] = {0, 10, 20, 30};
  graph.SetRange(0, 30);
  graph.AddData(4, samples);
  graph.ShowData(0, TRUE);
  EXPECT_EQ(graph.GetWindow(), graph.m_hWnd) << "the id stays the window's";
}

TEST_F(PanelhostRoundTrip, TheHistogramsPositionEventsArriveAs16BitIntegers) {
  CBxlGtHistogram histogram;
  ASSERT_TRUE(Place(histogram, kHistogramId));
  std::vector<LONG> levels(256);
  std::iota(levels.begin(), levels.end(), 1);
  EXPECT_TRUE(histogram.InsertData(256, levels.data()));
  EXPECT_TRUE(histogram.SetPositions(200, 20));
  control_test::PumpUntil([&] { return !host.whites.empty() && !host.blacks.empty(); }, "the position events");
  EXPECT_EQ(host.whites, (std::vector<SHORT>{200}));
  EXPECT_EQ(host.blacks, (std::vector<SHORT>{20}));
  histogram.SetClientEdge(TRUE);
  EXPECT_TRUE(histogram.GetClientEdge());
  histogram.SetClientEdge(FALSE);
  EXPECT_FALSE(histogram.GetClientEdge());
}

TEST_F(PanelhostRoundTrip, TheMiniScrollKeepsWhatItIsGiven) {
  CBxlMiniScroll scroll;
  ASSERT_TRUE(Place(scroll, 132));
  scroll.SetNScrollBars(3);
  EXPECT_EQ(scroll.GetNScrollBars(), 3);
  scroll.SetRange(1, -50, 150);
  LONG low = 0;
  LONG high = 0;
  scroll.GetRange(1, &low, &high);
  EXPECT_EQ(low, -50);
  EXPECT_EQ(high, 150);
  const LONG thumbs = scroll.CountThumps(1);
  scroll.AddThump(1, 40);
  scroll.AddThump(1, 90);
  ASSERT_EQ(scroll.CountThumps(1), thumbs + 2);
  scroll.SetThumpPos(1, thumbs, 100);
  EXPECT_EQ(scroll.GetThumpPos(1, thumbs), 100);
}

}  // namespace
