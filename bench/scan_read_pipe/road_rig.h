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

#include "pf/afxwin.h"
#include "rastra_cfinputdevice.h"
#include "scan_events.h"
#include "scan_input_device.h"
#include "scan_read_road.h"
#include "scan_states.h"
#include "scan_view.h"
#include "scan_view_set.h"

namespace scan_road_bench {

using Clock = std::chrono::steady_clock;

// The scan input device, noting the most blocks the ring held whenever the
// read thread came for a line: the ring fills only while the reader lags.
class WatchedScanInputDevice : public CScanInputDevice {
 public:
  void Watch(const CSScanDataBuffer* ring) { m_ring = ring; }
  int PeakBlocks() const { return m_peak.load(); }

 protected:
  int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) override {
    if (m_ring) m_peak.store(std::max(m_peak.load(std::memory_order_relaxed), m_ring->GetNumBuffersInUse()));
    return CScanInputDevice::DevRead(buffer, size, line);
  }

 private:
  const CSScanDataBuffer* m_ring = nullptr;
  std::atomic<int> m_peak{0};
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
  void PreviewDataEnded() override {}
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
    if (!m_parent.CreateEx(0, AfxRegisterWndClass(0), "Scan", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640,
                           560, nullptr, nullptr)) {
      return false;
    }
    if (!withViews) return true;
    m_views = std::make_unique<CScanViewSet>();
    LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursorA(nullptr, IDC_ARROW), nullptr);
    m_views->CreatePaperPreview(&m_parent, cls, 0, 10, 190, 280);
    m_views->CreatePlainPreview(&m_parent, cls, 0, 300, 190, 240);
    m_views->CreateLiveScanView(&m_parent, cls, 200, 0, 430, 550);
    return true;
  }
  ~ViewsWindow() {
    if (m_views) m_views->OnScanStoppedAll();
    m_views.reset();
    if (m_parent.m_hWnd) m_parent.DestroyWindow();
    Pump();
  }

  HWND Handle() const { return m_parent.m_hWnd; }
  CScanViewSet* Views() const { return m_views.get(); }

  // Readies the views for a scan of lines of `width` pixels and `dataType`.
  void StartScan(int width, int dataType) {
    if (!m_views) return;
    m_views->SetPaperSizeAll(width, 0);
    m_views->SetFormatByDataType(dataType);
    m_views->ResetAll(0);
    m_views->SetCurrent(0);
    m_views->ShowCurrent();
    m_views->EnableScrollBarsAll(1, 1);
    m_views->OnScanStartedAll();
  }
  void Repaint() {
    if (!m_views) return;
    for (int i = 0; i < m_views->Count(); ++i)
      RedrawWindow(m_views->View(i)->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }

  static void Pump() {
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&msg);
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
