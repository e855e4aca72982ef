// The graph of the gamma curve dialog: basekit's simple graph that passes
// the mouse moves and double clicks over it on to the dialog.
#pragma once

#include "basekit_simplegraph.h"

class IGammaCurveGraphOwner {
 public:
  virtual void OnGraphMouseMove(CPoint point) = 0;
  virtual void OnGraphDoubleClick(CPoint point) = 0;

 protected:
  ~IGammaCurveGraphOwner() = default;
};

class CGammaCurveGraph : public CXSimpleGraph {
 public:
  explicit CGammaCurveGraph(IGammaCurveGraphOwner* owner) : m_owner(owner) {}

  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;

 private:
  IGammaCurveGraphOwner* m_owner;
};
