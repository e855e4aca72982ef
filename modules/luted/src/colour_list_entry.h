// One shown palette entry of a LUT view: its colour in RGB and HSV, its point
// in the display space, its palette index, pixel count and flags.
//
// A new entry's point follows from its colour, mapping the RGB cube onto -1
// to +1 per axis (x red, y green, z blue); once the list has been transformed
// the point is a view coordinate and no longer follows the colour.
#pragma once

#include "colour_list_record.h"
#include "view_transform.h"

// What a view reports of an entry in its colour information.
enum LutColorStatus {
  kLutColorPlain = 0,
  kLutColorProtected = 1,
  kLutColorSelected = 2,
};

// The colour (r, g, b, h, s, v) is the LutColorRecord base.
class CLutColor : public CPoint3D, public LutColorRecord {
 public:
  // Everything 0.
  CLutColor() = default;
  // A colour: point from the colour, HSV computed, no index.
  CLutColor(int red, int green, int blue);
  // A colour record: point from the colour, the six values copied.
  explicit CLutColor(const LutColorRecord& colour);
  // A display point: colour from the point, HSV computed.
  CLutColor(double px, double py, double pz);
  explicit CLutColor(const CPoint3D& point);
  // Colour from the record, point from `point`.
  CLutColor(const LutColorRecord& colour, const CPoint3D& point);
  // Copies point, colour and (when valid) index; HSV is computed again, the
  // count and the flags start at 0.
  CLutColor(const CLutColor& other);
  CLutColor& operator=(const CLutColor& other);
  ~CLutColor() override = default;

  static double CoordinateOf(double channel) { return (channel - 127.5) * 2.0 / 255.0; }
  static double ChannelOf(double coordinate) { return (coordinate + 1.0) * 127.5; }

  void SetIndex(int index) {
    m_index = index;
    m_indexValid = 1;
  }
  // 0 while no index was set.
  int GetIndex() const { return m_indexValid ? m_index : 0; }
  int IsIndexValid() const { return m_indexValid; }
  void ClearIndexValid() { m_indexValid = 0; }

  void SetCount(int count) { m_count = count; }
  int GetCount() const { return m_count; }
  int SetSelected(int selected) { return m_selected = selected; }
  int GetSelected() const { return m_selected; }
  void SetProtected(int isProtected) { m_protected = isProtected; }
  int GetProtected() const { return m_protected; }
  LutColorStatus GetStatus() const;

  LutColorRecord GetRecord() const { return *this; }

 private:
  void PointFromColour();
  void ColourFromPoint();
  void ComputeHsv();
  void CopyFrom(const CLutColor& other);

  int m_index = 0;
  int m_count = 0;
  int m_selected = 0;
  int m_protected = 0;
  int m_indexValid = 0;
};
