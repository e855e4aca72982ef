// A view window over one object of vengine's scan previews: a preview object
// (ocBxlPreViewClass) or a live scan object (ocBxlScanViewClass). The window
// owns the object, calls its 15 methods through entry points looked up once,
// draws the strips that insertion returns and takes the object's scroll and
// repaint codes through a callback whose user value is the view's address.
#pragma once

#include "scan_view.h"
#include "vengine_bitmap.h"
#include "vengine_preview.h"

enum EngineViewKind : int {
  kEngineViewPreview = 0,   // ocBxlPreViewClass
  kEngineViewLiveScan = 1,  // ocBxlScanViewClass in roll mode
};

// The mode of a live scan object that gives the roll renderer.
constexpr std::int32_t kLiveScanRollMode = 1;

class CEngineView : public CScanView {
 public:
  CEngineView(CScanViewSet* viewSet, int kind);
  ~CEngineView() override;

  OCHANDLE Handle() const { return m_handle; }
  int Kind() const { return m_kind; }

  void SetDefaultBackground() override;
  // A scan's start and end both drop the cached strip method.
  void OnScanStopped() override { ForgetStripExpose(); }
  void OnScanStarted() override { ForgetStripExpose(); }
  int MoveToTop() override;
  int GetCurPaperLineNo() override;
  int SetLinePos(int line) override;
  int PointToPaper(int x, int y, int* px, int* py) override;
  int PaperToPoint(int px, int py, int* x, int* y) override;
  int SetPalette(int count, int step, const std::uint8_t* red, const std::uint8_t* green,
                 const std::uint8_t* blue) override;
  int SetFormat(int format) override;
  int SetDirection(int direction) override;
  int Reset(int keepOffset) override;
  int Expose(HDC dc) override;
  int SetWindowSize(int width, int height) override;
  int InsertLine(int width, int distance, const std::uint8_t* red, const std::uint8_t* green,
                 const std::uint8_t* blue) override;
  int SetEngineXOffset(int x);
  int SetEnginePaperSize(int width, int length);

  // Whether the strips' mExpose is cached (looked up once per scan).
  bool HasStripExpose() const { return m_stripExpose != nullptr; }

 private:
  static std::int32_t EngineCallback(OCHANDLE object, std::uint32_t code, std::int32_t value, OCPARAM user);
  void OnEngineScroll(std::int32_t distance);
  void OnEngineRepaint();
  void ForgetStripExpose();

  struct Methods {
    OcPvIntFn* setXOffset = nullptr;
    OcPvIntFn* direction = nullptr;
    OcPvExposeFn* expose = nullptr;
    OcPvSizeFn* setWindow = nullptr;
    OcPvInsertFn* insert = nullptr;
    OcPvValueFn* reset = nullptr;
    OcPvIntFn* setFormat = nullptr;
    OcPvSetPaletteFn* setPalette = nullptr;
    OcPvMapFn* pointToPaper = nullptr;
    OcPvMapFn* paperToPoint = nullptr;
    OcPvIntFn* setLinePos = nullptr;
    OcPvValueFn* getCurPaperLineNo = nullptr;
    OcPvValueFn* moveToTop = nullptr;
    OcPvSetBackgroundFn* setBackground = nullptr;
    OcPvSizeFn* setPaperSize = nullptr;
  };

  int m_kind;
  OCHANDLE m_handle = nullptr;
  Methods m_methods;
  OcBmExposeFn* m_stripExpose = nullptr;
};
