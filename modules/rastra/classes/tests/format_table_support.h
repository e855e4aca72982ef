// Formats made from a row of values, for the registry tests: each answers
// with the row's public number, description, extension, data types, core
// type, dialog flag and loadable flag, and reads through the core like
// every standard format.
#pragma once

#include <memory>
#include <vector>

#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"

namespace fmttest {

// Builds image formats from plain table rows, so that registry code can be tested without the real
// format classes. `Fill` makes one `RowFormat` for each row and adds it to a registry in table
// order. Each format keeps its own copy of the row, hands part of it to the base class and answers
// the virtual calls from the rest. `StartupRows` supplies the table that stands for the library's
// own formats.
struct Row {
  int number;
  const char* description;
  // Only the pointer is copied with a row, so the text must outlive the formats made from it.
  // String literals do.
  const char* extension;
  unsigned dataTypes;
  int tag;
  int options;
  int loadable;
};

class RowFormat : public CIStdImageFormat {
 public:
  // `CIImageFormat` is a virtual base, so this most derived class has to construct it. An
  // initializer for it in `CIStdImageFormat` is ignored here.
  explicit RowFormat(const Row& row)
      : CIImageFormat(row.description, row.extension, row.dataTypes, row.tag, row.options), m_row(row) {}
  int GetFormat() override { return m_row.number; }
  // These formats cannot write: a caller gets null for a device.
  CIOutputDevice* CreateOutputDevice(int, CXString) override { return nullptr; }
  int CanBeLoaded() override { return m_row.loadable; }
  // Tells the two CALS rows apart, which share number, description and extension and differ in the
  // tag, 34 and 11.
  int Tag() const { return GetTag(); }

 private:
  Row m_row;
};

// The formats of the library in the order of registration, without the
// debug format.
inline const std::vector<Row>& StartupRows() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid. Number 2 stands in it twice, near the start and at the end.
  static const std::vector<Row> rows = {
      {0, "Windows Bitmap (*.bmp)", "bmp", 2035, 33, 1, 1},
      {2, "CALS (*.cal)", "cal", 3, 34, 1, 1},
      {4, "Intergraph Group 4 (*.cit)", "cit", 3, 15, 0, 1},
      {5, "HALO 88 (*.cut)", "cut", 3, 8, 0, 1},
      {8, "Encapsulated Postscript (*.eps)", "eps", 307, 7, 0, 1},
      {9, "FAX (*.000)", "000", 3, 25, 0, 0},
      {10, "FAX Tiff (*.tif)", "tif", 3, 26, 0, 0},
      {11, "GTX Group 3 Raster Image (*.g3)", "g3", 3, 24, 1, 1},
      {12, "GTX Group 4 Raster Image (*.g4)", "g4", 3, 22, 1, 1},
      {13, "ABB Group 4 (*.gr4)", "gr4", 3, 17, 0, 1},
      {14, "Hitachi Raster Image (*.hrf)", "hrf", 3, 12, 0, 1},
      {15, "Image Systems Group 4 (*.ig4)", "ig4", 3, 13, 0, 1},
      {16, "Image Systems Grayscale (*.igs)", "igs", 384, 20, 0, 1},
      {17, "Microtek Eyestar(*.img)", "img", 3, 1, 0, 1},
      {18, "CAD Camera(*.img)", "img", 3, 2, 0, 1},
      {19, "GEM(*.img)", "img", 3, 3, 0, 1},
      {20, "JPEG (*.jpg)", "jpg", 400, 36, 1, 1},
      {21, "PC Paintbrush (*.pcx)", "pcx", 2035, 0, 0, 1},
      {23, "Macintosh (*.pic)", "pic", 3, 18, 0, 1},
      {24, "SUN Raster Image (*.ras)", "ras", 2035, 29, 1, 1},
      {25, "Sorvane (*.rlc)", "rlc", 3, 4, 0, 1},
      {26, "Xerox Pro Scan RLC (*.rlc)", "rlc", 3, 28, 0, 1},
      {27, "Intergraph Group 3 (*.rle)", "rle", 3, 14, 0, 1},
      {28, "GTX Runlength(*.rnl)", "rnl", 3, 6, 0, 1},
      {29, "Indigo Graphic Systems (*.rst)", "rst", 3, 19, 0, 1},
      {30, "Eldak (*.scn)", "scn", 3, 5, 0, 1},
      {31, "TIFF (*.tif)", "tif", 2035, 21, 1, 1},
      {32, "Wicks & Wilson TIFF (*.tif)", "tif", 3, 23, 0, 1},
      {33, "ABB Runlength (*.vif)", "vif", 3, 16, 0, 1},
      {34, "Wicks & Wilson (*.wpf)", "wpf", 3, 32, 0, 1},
      {2, "CALS (*.cal)", "cal", 3, 11, 1, 1},
  };
  return rows;
}

inline void Fill(CIImageFormatRegistry& registry, const std::vector<Row>& rows) {
  // `Fill` keeps no pointer to the new formats, so after `Add` they can be reached through the
  // registry alone.
  for (const Row& row : rows) registry.Add(new RowFormat(row));
}

}  // namespace fmttest
