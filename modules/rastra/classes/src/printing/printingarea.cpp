#include "rastra_printingarea.h"

namespace {

CXValue Inches(double inches, int resolution) { return CXValue(inches, CXValue::Inch, resolution); }

}  // namespace

CIPrintingArea::CIPrintingArea()
    : m_landscape(false),
      m_top(Inches(0, 0)),
      m_bottom(Inches(0, 0)),
      m_left(Inches(0, 0)),
      m_right(Inches(0, 0)),
      m_resolution(0) {}

CIPrintingArea::CIPrintingArea(bool landscape, const CXValue& top, const CXValue& bottom, const CXValue& left,
                               const CXValue& right, const CXSimplePaperSize& paper, int resolution)
    : m_landscape(landscape),
      m_top(top),
      m_bottom(bottom),
      m_left(left),
      m_right(right),
      m_paper(paper),
      m_resolution(resolution) {}

CIPrintingArea::~CIPrintingArea() = default;

void CIPrintingArea::ReadFrom(CIPersistentStorage* storage) {
  if (!storage) return;
  m_paper.ReadFrom(storage);
  const CXValue none = Inches(0, 0);
  storage->ReadValue("TopMargin", none, m_top);
  storage->ReadValue("BottomMargin", none, m_bottom);
  storage->ReadValue("LeftMargin", none, m_left);
  storage->ReadValue("RightMargin", none, m_right);
  storage->ReadValue("Landscape", false, m_landscape);
  storage->ReadValue("Resolution", 300, m_resolution);
}

CXValue CIPrintingArea::GetWidth() const {
  const CXValue across = m_landscape ? m_paper.GetHeight() : m_paper.GetWidth();
  return Inches(across.GetInch() - m_left.GetInch() - m_right.GetInch(), m_resolution);
}

CXValue CIPrintingArea::GetHeight() const {
  const CXValue along = m_landscape ? m_paper.GetWidth() : m_paper.GetHeight();
  return Inches(along.GetInch() - m_top.GetInch() - m_bottom.GetInch(), m_resolution);
}
