// The zoom box of the zoom toolbar: a drop-down list whose items carry a
// display zoom in percent as item data; choosing one scales the image
// viewer.
#pragma once

#include <functional>

#include "pf/afxwin.h"

// What the zoom box asks of the image viewer. The viewer's scale factor is
// the reciprocal of the display zoom.
class IZoomViewer {
 public:
  virtual ~IZoomViewer() = default;
  virtual void Scale(double factor, BOOL redraw) = 0;
  // Fits the whole image.
  virtual void ScaleExtents() = 0;
};

class CZoomCombo : public CComboBox {
 public:
  // The item data of the choices that do not set a zoom of their own.
  static constexpr int kWholeImage = -1;
  static constexpr int kCurrentZoom = 1;

  // Gives the image view's viewer when a choice is made; null (or no
  // source) while there is no image view.
  using ViewerSource = std::function<IZoomViewer*()>;

  CZoomCombo();
  void SetViewerSource(ViewerSource source) { m_viewerSource = std::move(source); }

  // The reflected selection change: the chosen item's zoom goes to the viewer.
  void OnSelChange();

 private:
  ViewerSource m_viewerSource;
};
