/*
 * Brings a colour, its HSV values and its display point into step when an entry is built.
 * Constructors derive the point from the colour or the colour from the point, except the one that
 * takes both as given. Copying and assignment share CopyFrom.
 */
#include "colour_list_entry.h"

#include "huekit_color.h"

CLutColor::CLutColor(int red, int green, int blue) : LutColorRecord{double(red), double(green), double(blue)} {
  PointFromColour();
  ComputeHsv();
}

// Takes the HSV values from the record without computing them again.
CLutColor::CLutColor(const LutColorRecord& c) : LutColorRecord(c) { PointFromColour(); }

CLutColor::CLutColor(double px, double py, double pz) : CPoint3D(px, py, pz) {
  ColourFromPoint();
  ComputeHsv();
}

CLutColor::CLutColor(const CPoint3D& point) : CPoint3D(point.x, point.y, point.z) {
  ColourFromPoint();
  ComputeHsv();
}

CLutColor::CLutColor(const LutColorRecord& c, const CPoint3D& point)
    : CPoint3D(point.x, point.y, point.z), LutColorRecord(c) {}

CLutColor::CLutColor(const CLutColor& other) : CPoint3D(), LutColorRecord() { CopyFrom(other); }

CLutColor& CLutColor::operator=(const CLutColor& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void CLutColor::CopyFrom(const CLutColor& other) {
  x = other.x;
  y = other.y;
  z = other.z;
  r = other.r;
  g = other.g;
  b = other.b;
  ComputeHsv();
  // On assignment from an entry without a valid index, the target keeps the index it had.
  if (other.m_indexValid) SetIndex(other.m_index);
  m_count = 0;
  m_selected = 0;
  m_protected = 0;
}

// Protection outranks selection when both flags are set.
LutColorStatus CLutColor::GetStatus() const {
  if (m_protected) return kLutColorProtected;
  if (m_selected) return kLutColorSelected;
  return kLutColorPlain;
}

void CLutColor::PointFromColour() {
  x = CoordinateOf(r);
  y = CoordinateOf(g);
  z = CoordinateOf(b);
}

// Nothing is clamped or rounded: 0 gives 127.5, and 1.2 gives 280.5.
void CLutColor::ColourFromPoint() {
  r = ChannelOf(x);
  g = ChannelOf(y);
  b = ChannelOf(z);
}

void CLutColor::ComputeHsv() { RgbToHsv(&h, &s, &v, r, g, b); }
