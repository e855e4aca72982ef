/*
 * Supplies the colour and LUT tools with points, engine readings, host events and access to the
 * viewer's LUT. A reading goes from a point through ReadPoint or ReadArea into a ColourReading,
 * which is then sent to the host or mapped to a LUT entry. The tool's own method stays activated
 * from constructor to destructor.
 */
#include "tools/colour_tool.h"

#include "huekit_lut.h"
#include "viewer_ctrl.h"

CColourTool::CColourTool(CBxlViewerCtrl* control, std::int32_t ownId, int idleCursor)
    : CViewerTool(control), m_ownId(ownId) {
  SetState(0, idleCursor);
  m_points.Create(3);
  Activated(m_ownId, 1);
}

CColourTool::~CColourTool() {
  m_points.Destroy();
  Activated(m_ownId, 0);
}

void CColourTool::SetPoints(int first, int last, int x, int y) {
  for (int i = first; i <= last; ++i) m_points.SetPoint(i, x, y);
}

void CColourTool::Hover(int x, int y) {
  SetPoints(0, 2, x, y);
  ColourReading c;
  if (ReadPoint(0, c)) FireColorHit(c, FALSE);
}

bool CColourTool::ReadPoint(int i, ColourReading& out) {
  return colour_reading::Pixel(m_engine, m_points.GetPointInt(i), out);
}

bool CColourTool::ReadArea(ColourReading& out) {
  return colour_reading::Area(m_engine, m_points.GetPointInt(0), m_points.GetPointInt(1), out);
}

void CColourTool::FireColorHit(const ColourReading& c, BOOL average) {
  if (m_control) m_control->FireColorHit(c.red, c.green, c.blue, c.grey, average);
}

void CColourTool::FireColorPicked(const ColourReading& c) {
  if (m_control) m_control->FireColorPicked(c.red, c.green, c.blue);
}

ColorHist* CColourTool::Lut() const { return m_control ? m_control->Lut() : nullptr; }

int CColourTool::LutIndexOf(const ColourReading& c) const {
  // A part of 127.9 becomes 127, since the lookup is given whole values.
  return LutRgbToPal(Lut(), static_cast<int>(c.red), static_cast<int>(c.green), static_cast<int>(c.blue));
}

void CColourTool::ToggleLutEntry(const ColourReading& c) {
  const int i = LutIndexOf(c);
  // No entry (no LUT): a negative index would stand for every entry.
  if (i < 0) return;
  // A last argument of -1 only asks for the selection flag; the next call writes its opposite.
  const int selected = LutSetSelectedColor(Lut(), i, -1);
  LutSetSelectedColor(Lut(), i, selected == 0 ? 1 : 0);
  RefreshLut(true, true);
}

void CColourTool::ClearLutSelection() {
  LutClearSelection(Lut());
  // Here -1 means that no entry is current.
  LutSetCurSelectedIndex(Lut(), -1);
}

void CColourTool::RefreshLut(bool invalidate, bool fireEvent) {
  if (m_control) m_control->UpdateLutState(invalidate, fireEvent);
}
