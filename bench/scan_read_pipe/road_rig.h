// The scanning road as the scan control runs it, for the read pipe
// benchmarks: plexor's ring of scan data blocks, the scan input device over
// it, the read road (read pipe with its filters, pass and read thread) and,
// behind it, a null output and the control's three views (paper preview,
// plain preview and live scan view) in an offscreen window. The window
// thread handles the road's messages and repaints the views at 60 Hz while
// the lines flow, as the control's window does.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "bench_scan_view_set.h"
#include "pf/afxwin.h"
#include "rastra_cfinputdevice.h"
#include "scan_events.h"
#include "scan_input_device.h"
#include "scan_read_road.h"
#include "scan_states.h"

namespace scan_road_bench {

using Clock = std::chrono::steady_clock;

// The scan input device, noting the most blocks the ring held whenever the
// read thread came for a line (the ring fills only while the reader lags)
// and when the read thread took its last line: from then on the scanner
// waits for nothing, whatever the filters still hand out (a turn hands out
// its lines only after the last one came).
class WatchedScanInputDevice : public CScanInputDevice {
 public:
  void Watch(const CSScanDataBuffer* ring) { m_ring = ring; }
  int PeakBlocks() const { return m_peak.load(); }
  Clock::time_point LastLineTaken() const { return Clock::time_point(Clock::duration(m_lastTaken.load())); }

 protected:
  int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) override {
    if (m_ring) m_peak.store(std::max(m_peak.load(std::memory_order_relaxed), m_ring->GetNumBuffersInUse()));
    const int taken = CScanInputDevice::DevRead(buffer, size, line);
    if (taken > 0) m_lastTaken.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    return taken;
  }

 private:
  const CSScanDataBuffer* m_ring = nullptr;
  std::atomic<int> m_peak{0};
  std::atomic<Clock::rep> m_lastTaken{0};
};

// Where the lines go: the views (when there are any) and a null output. The
// machine stands in "stScanning", so every line is both shown and written.
class RoadEnd : public CScanReadRoadOwner {
 public:
  explicit RoadEnd(CScanViewSet* views) : m_views(views) {}

  std::int64_t Written() const { return m_written.load(); }
  std::int64_t Shown() const { return m_shown.load(); }

  CXStateWord GetScanState() const override { return {stScanning.Id(), stScanning.GetData()}; }
  WPARAM GetLineEventWidth(const CIImageData& line) override { return static_cast<WPARAM>(line.GetWidth()); }
  void FeedAutoStep(CIImageData&) override {}
  void InsertIntoPreview(CIImageData& line) override {
    if (m_views) m_views->InsertLine(line.GetWidth(), line.GetDistance(), &line.R(), &line.G(), &line.B());
    m_shown.fetch_add(1, std::memory_order_relaxed);
  }
  int PreviewDataEnded() override { return 0; }
  bool WriteLine(CIImageData& line) override {
    m_checksum += line.R();
    m_written.fetch_add(1, std::memory_order_relaxed);
    return true;
  }

 private:
  CScanViewSet* m_views;
  std::atomic<std::int64_t> m_written{0};
  std::atomic<std::int64_t> m_shown{0};
  unsigned m_checksum = 0;
};

// The control's window with its three views at the places of its layout.
class ViewsWindow {
 public:
  // False when the window layer could not make the window.
  bool Create(bool withViews) {
    if (!bench_scan_views::CreateControlWindow(m_parent)) return false;
    if (!withViews) return true;
    m_views = std::make_unique<CScanViewSet>();
    bench_scan_views::CreateViews(m_parent, *m_views);
    return true;
  }
  ~ViewsWindow() {
    if (m_views) m_views->OnScanStoppedAll();
    m_views.reset();
    if (m_parent.m_hWnd) m_parent.DestroyWindow();
    bench_offscreen::Pump();
  }

  HWND Handle() const { return m_parent.m_hWnd; }
  CScanViewSet* Views() const { return m_views.get(); }

  // Readies the views for a scan of lines of `width` pixels and `dataType`,
  // one side preview taking lines as in the control.
  void StartScan(int width, int dataType) {
    if (!m_views) return;
    bench_scan_views::StartScan(*m_views, width, dataType);
    bench_scan_views::UseFirstSide(*m_views);
  }
  void Repaint() {
    if (m_views) bench_scan_views::Repaint(*m_views);
  }

 private:
  CWnd m_parent;
  std::unique_ptr<CScanViewSet> m_views;
};

// Runs the window thread until the road reports the end of the data (true)
// or `limit` passes (false): the road's event messages are acknowledged,
// everything else dispatched, the views repainted at 60 Hz.
inline bool RunUntilEndOfData(ViewsWindow& window, CScanReadRoad& road, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  auto nextPaint = Clock::now();
  for (;;) {
    MSG msg;
    bool busy = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      busy = true;
      if (msg.message == kReadThreadEvent && msg.hwnd == window.Handle()) {
        road.Thread().EventMessageProcessed();
        if (reinterpret_cast<const CXStringEnum*>(msg.lParam) == &evNoMoreScanData) return true;
        continue;
      }
      if (msg.message == kReadThreadWriteFailed && msg.hwnd == window.Handle()) return false;
      DispatchMessageA(&msg);
    }
    const auto now = Clock::now();
    if (now >= deadline) return false;
    if (now >= nextPaint) {
      window.Repaint();
      nextPaint = now + std::chrono::microseconds(16667);
    } else if (!busy) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
}

}  // namespace scan_road_bench
