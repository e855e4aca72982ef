// Drawing a chart sheet: cells, frame and band on the untouched sheet, then the turn.
#include "chart_sheet_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "colour_conversions.h"
#include "it8_chart.h"

namespace chart_sheet {
namespace {

constexpr double kMmPerInch = 25.4;
// The frame line's width and the band's place, in millimetres.
constexpr double kFrameLineMm = 0.4;
// Starting 8 mm left of a 156 mm frame, the band ends 16 mm past its right side. The default 30 mm
// right margin therefore leaves about 14 mm of white after it.
constexpr double kBandLengthMm = 180.0;
constexpr double kBandHeightMm = 6.0;
constexpr double kBandLeftOfFrameMm = 8.0;
constexpr double kBandBelowFrameMm = 8.0;
// The reference white a chart file brings (the colour-calibration object's).
constexpr double kReferenceWhite[3] = {96.42, 100.0, 82.49};

// Rounds to the nearest pixel: 156 mm at 100 dpi is 614.17 and becomes 614, 104 mm becomes 409.
// Each length is rounded by itself, so sums of lengths can differ by a pixel from the rounded sum.
std::int32_t Pixels(double mm, std::int32_t dpi) {
  return static_cast<std::int32_t>(std::lround(mm * dpi / kMmPerInch));
}

std::uint8_t ToByte(double value) {
  if (!(value > 0.0)) return 0;  // NaN too
  if (value >= 255.0) return 255;
  return static_cast<std::uint8_t>(std::lround(value));
}

// The clamp matters for the top-right cell, whose offset comes from the spec: 96 + 200 would wrap
// to 40 as a byte but is drawn as 255.
Rgb8 Grey(std::int32_t value) {
  const auto v = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
  return Rgb8{v, v, v};
}

// The camera: reference XYZ to sheet colour with the effective gains.
class Camera {
 public:
  // `gains` must be the gains derived from the rounded white point, not the ones the spec asks
  // for. `white_` becomes the D50 XYZ of NTSC 100, 100, 100, the white that reference values are
  // rescaled to.
  Camera(const CameraResponse& response, const double gains[3]) : response_(response) {
    std::copy(gains, gains + 3, gains_);
    NtscToXyzD65(&white_[0], &white_[1], &white_[2], 100.0, 100.0, 100.0);
    LumD65ToD50(&white_[0], &white_[1], &white_[2]);
  }
  // The gains act on XYZ, before the conversion to RGB, so unequal gains do not simply scale red,
  // green and blue. A patch equal to the reference white gives p[i] = white_[i] * gains_[i] / 100.
  // Cross-talk comes last and mixes the finished channels, and results outside 0 to 255 are cut
  // off by ToByte.
  Rgb8 Sheet(const double xyz[3]) const {
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = xyz[i] * white_[i] / kReferenceWhite[i] * gains_[i] / 100.0;
    LumD50ToD65(&p[0], &p[1], &p[2]);
    double c[3] = {0, 0, 0};
    XyzD65ToNtsc(&c[0], &c[1], &c[2], p[0], p[1], p[2]);
    double out[3];
    for (int i = 0; i < 3; ++i) {
      out[i] = response_.crossTalk[i][0] * c[0] + response_.crossTalk[i][1] * c[1] + response_.crossTalk[i][2] * c[2];
    }
    return Rgb8{ToByte(out[0]), ToByte(out[1]), ToByte(out[2])};
  }

 private:
  CameraResponse response_;
  double gains_[3];
  double white_[3];
};

// The expected white the engine computes from the chart's white step (its "GetNormRgb").
bool ExpectedWhite(const double xyz[3], std::int32_t expected[3]) {
  // The conversions work in place, so they get copies and the caller's reference values stay as
  // they are.
  double x = xyz[0], y = xyz[1], z = xyz[2], rgb[3] = {0, 0, 0};
  if (!LumD50ToD65(&x, &y, &z) || !XyzD65ToNtsc(&rgb[0], &rgb[1], &rgb[2], x, y, z)) return false;
  // The scale goes from 0-100 to 0-255 and the fraction is dropped: 90 gives 229.5 and becomes
  // 229. Rounding here would shift the gains that FillCells derives.
  for (int i = 0; i < 3; ++i) expected[i] = static_cast<std::int32_t>(rgb[i] * 255 / 100);
  // FillCells divides by each of these values, so a zero or negative channel is refused here.
  return expected[0] > 0 && expected[1] > 0 && expected[2] > 0;
}

// The chart's reference values, read through the engine's own chart class.
class ChartValues {
 public:
  // Opening can fail and leave a null handle, so Read() must be asked before Xyz() is called.
  explicit ChartValues(const std::string& path) {
    PXHANDLE cls = pxInitializeIt8Class();
    chart_ = ocMethodAs<PxIt8CreateFn>(cls, "mCreate")(cls, path.c_str());
  }
  ~ChartValues() {
    if (chart_ != nullptr) ocDestroy(chart_);
  }
  // The object owns its chart handle; a copy would make two destructors destroy the same one.
  ChartValues(const ChartValues&) = delete;
  ChartValues& operator=(const ChartValues&) = delete;
  bool Read() const { return chart_ != nullptr; }
  void Xyz(std::int32_t column, std::int32_t row, double xyz[3]) const {
    ocMethodAs<PxIt8GetXyzFn>(chart_, "It8FileDataGetXyz")(chart_, column, row, &xyz[0], &xyz[1], &xyz[2]);
  }

 private:
  PXHANDLE chart_ = nullptr;
};

// A canvas of RGB pixels.
struct Canvas {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  Canvas(std::int32_t w, std::int32_t h)
      : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 255) {}
  // Pixels outside are dropped without an error. Drawing code relies on this: with a small left
  // margin the band starts at a negative x and is simply clipped.
  void Set(std::int32_t x, std::int32_t y, Rgb8 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p =
        &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
  }
};

// One clockwise quarter turn of a point in an image of that height.
PxCcPoint TurnPoint(PxCcPoint p, std::int32_t height) { return PxCcPoint{height - 1 - p.y, p.x}; }

// Width and height change places. With a height of 10, the pixel (3, 2) moves to (7, 3), because
// TurnPoint needs the height from before the turn.
Canvas TurnClockwise(const Canvas& from) {
  Canvas to(from.height, from.width);
  for (std::int32_t y = 0; y < from.height; ++y) {
    for (std::int32_t x = 0; x < from.width; ++x) {
      const std::uint8_t* p =
          &from.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width) + static_cast<std::size_t>(x)) *
                    3];
      const PxCcPoint t = TurnPoint(PxCcPoint{x, y}, from.height);
      to.Set(t.x, t.y, Rgb8{p[0], p[1], p[2]});
    }
  }
  return to;
}

// The cell colours: ground, patches, grey scale and the offset top-right cell.
bool FillCells(const SheetSpec& spec, ChartSheet* sheet, std::string* error) {
  const ChartValues chart(spec.chartFile);
  if (!chart.Read()) {
    *error = "cannot read the chart file " + spec.chartFile;
    return false;
  }
  double white[3];
  chart.Xyz(0, PX_CHART_GREY_ROW_TOP, white);
  std::int32_t expected[3];
  if (!ExpectedWhite(white, expected)) {
    *error = "the chart's white step gives no expected white";
    return false;
  }
  // The white step is a byte per channel, so the asked gains can't be met exactly. The order is to
  // round the white point, work the gains back from it, and draw the patches with those gains;
  // drawing with the asked ones would make white step and patches disagree.
  Rgb8 whitePoint;
  std::uint8_t* channels[3] = {&whitePoint.red, &whitePoint.green, &whitePoint.blue};
  for (int i = 0; i < 3; ++i) {
    // With gain 200, expected white 229 and level 210, `wanted` is 218.1. The white point becomes
    // 218 and the gain 218 * 210 / 229 = 199.91.
    const double wanted = spec.camera.gains[i] * expected[i] / spec.camera.whiteLevel;
    *channels[i] = static_cast<std::uint8_t>(std::clamp<long>(std::lround(wanted), 1, 255));
    sheet->gains[i] = *channels[i] * spec.camera.whiteLevel / expected[i];
  }
  const Camera camera(spec.camera, sheet->gains);
  // The whole grid gets the ground grey first; later steps overwrite parts of it. Columns 0 and 23
  // of the patch rows and row 13 keep it.
  for (auto& row : sheet->cells) std::fill(std::begin(row), std::end(row), Grey(kGroundGrey));
  for (std::int32_t row = PX_CHART_FIRST_PATCH_ROW; row <= PX_CHART_LAST_PATCH_ROW; ++row) {
    for (std::int32_t column = 1; column < kGridColumns - 1; ++column) {
      double xyz[3];
      chart.Xyz(column, row, xyz);
      sheet->cells[row][column] = camera.Sheet(xyz);
    }
  }
  for (std::int32_t column = 0; column < kGridColumns; ++column) {
    double xyz[3];
    chart.Xyz(column, PX_CHART_GREY_ROW_TOP, xyz);
    // Step 0 takes the white point bytes directly instead of going through the camera, so that the
    // drawn white is exactly the one the gains were derived from.
    const Rgb8 step = column == 0 ? whitePoint : camera.Sheet(xyz);
    sheet->cells[PX_CHART_GREY_ROW_TOP][column] = step;
    sheet->cells[PX_CHART_GREY_ROW_BOTTOM][column] = step;
  }
  sheet->cells[0][kGridColumns - 1] = Grey(kGroundGrey + spec.topRightCellOffset);
  return true;
}

// Zero is a real margin of no pixels; a negative value selects the millimetre default.
std::int32_t MarginOr(std::int32_t margin, double mm, std::int32_t dpi) {
  return margin >= 0 ? margin : Pixels(mm, dpi);
}

}  // namespace

// No range check: x and y must lie inside the image.
Rgb8 ChartSheet::Pixel(std::int32_t x, std::int32_t y) const {
  const std::uint8_t* p =
      &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
  return Rgb8{p[0], p[1], p[2]};
}

bool RenderChartSheet(const SheetSpec& spec, ChartSheet* sheet, std::string* error) {
  *sheet = ChartSheet{};
  if (spec.dpi <= 0) {
    *error = "the resolution must be positive";
    return false;
  }
  // The cell colours must be known before the canvas is painted, and a failure here leaves `rgb`
  // empty.
  if (!FillCells(spec, sheet, error)) return false;

  const std::int32_t dpi = spec.dpi;
  const std::int32_t w = Pixels(spec.longSideMm, dpi), hl = Pixels(spec.leftSideMm, dpi),
                     hr = Pixels(spec.rightSideMm, dpi);
  // At least two pixels, so the line does not vanish at low resolutions: 0.4 mm is 2 pixels at 100
  // dpi but would round to 1 at 50.
  const std::int32_t line = std::max(2, Pixels(kFrameLineMm, dpi));
  const std::int32_t fx = MarginOr(spec.marginLeft, 20.0, dpi), fy = MarginOr(spec.marginTop, 10.0, dpi);
  const std::int32_t right = MarginOr(spec.marginRight, 30.0, dpi), bottom = MarginOr(spec.marginBottom, 26.0, dpi);
  // The + 1 is there because the frame covers both its end pixels, from fx to fx + w inclusive;
  // without it the default layout would lose a pixel of margin, and a zero margin would clip the
  // frame's last line.
  Canvas canvas(fx + w + 1 + right, fy + std::max(hl, hr) + 1 + bottom);
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height), 0);
  // The bottom side runs straight from the left mark to the right one. With hl = 400 and hr = 410
  // it lies at fy + 405 in the middle; with equal sides it is level.
  const auto bottomOf = [&](std::int32_t x) {
    return fy + hl + static_cast<std::int32_t>(std::lround(static_cast<double>(hr - hl) * (x - fx) / w));
  };

  for (std::int32_t x = fx; x <= fx + w; ++x) {
    const std::int32_t yEnd = bottomOf(x);
    for (std::int32_t y = fy; y <= yEnd; ++y) {
      const bool inner = x >= fx + line && x <= fx + w - line && y >= fy + line && y <= yEnd - line;
      // Frame pixels are noted in a mask and left white for now. The soft edge depends on
      // neighbours on all sides, so it can be drawn only once the whole mask is known.
      if (!inner) {
        frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) + static_cast<std::size_t>(x)] = 1;
        continue;
      }
      // With w = 614, an x 300 pixels from the left mark gives 7200 / 614 = 11.
      const auto column = std::min(kGridColumns - 1, static_cast<std::int32_t>((x - fx) * kGridColumns / w));
      // The row is measured against this column's own bottom, so on a sheet with unequal sides the
      // 16 rows stretch or shrink along the sheet and still fill the frame.
      const auto row = std::min(kGridRows - 1, static_cast<std::int32_t>((y - fy) * kGridRows / (yEnd - fy)));
      canvas.Set(x, y, sheet->cells[row][column]);
    }
  }
  if (spec.frame) {
    // Neighbours may lie outside the canvas when a margin is zero, so the bounds are tested before
    // the mask is read.
    const auto isFrame = [&](std::int32_t x, std::int32_t y) {
      return x >= 0 && y >= 0 && x < canvas.width && y < canvas.height &&
             frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) +
                   static_cast<std::size_t>(x)] != 0;
    };
    // The range reaches one pixel beyond the frame for the outer soft edge. On the inner side the
    // edge overwrites cell pixels next to the line. The tests run from dark to light, so a pixel
    // both beside and diagonal to the frame gets the darker edge grey.
    for (std::int32_t y = std::max(0, fy - 1); y <= std::min(canvas.height - 1, fy + std::max(hl, hr) + 1); ++y) {
      for (std::int32_t x = std::max(0, fx - 1); x <= std::min(canvas.width - 1, fx + w + 1); ++x) {
        if (isFrame(x, y)) {
          canvas.Set(x, y, Grey(kFrameGrey));
        } else if (isFrame(x - 1, y) || isFrame(x + 1, y) || isFrame(x, y - 1) || isFrame(x, y + 1)) {
          canvas.Set(x, y, Grey(kEdgeGrey));
        } else if (isFrame(x - 1, y - 1) || isFrame(x + 1, y - 1) || isFrame(x - 1, y + 1) || isFrame(x + 1, y + 1)) {
          canvas.Set(x, y, Grey(kCornerEdgeGrey));
        }
      }
    }
  }
  // Worked out even when no band is drawn, since `bandStart` is reported either way.
  PxCcPoint band{fx - Pixels(kBandLeftOfFrameMm, dpi), fy + std::max(hl, hr) + Pixels(kBandBelowFrameMm, dpi)};
  if (spec.band) {
    for (std::int32_t y = band.y; y < band.y + Pixels(kBandHeightMm, dpi); ++y) {
      for (std::int32_t x = band.x; x < band.x + Pixels(kBandLengthMm, dpi); ++x) canvas.Set(x, y, Grey(kBandGrey));
    }
  }

  PxCcPoint corners[4] = {{fx, fy}, {fx, fy + hl}, {fx + w, fy + hr}, {fx + w, fy}};
  // Negative turns count too: -1 % 4 is -1, which becomes 3 clockwise turns.
  const std::int32_t turns = ((spec.quarterTurns % 4) + 4) % 4;
  for (std::int32_t t = 0; t < turns; ++t) {
    // Points are turned before the canvas is replaced, because TurnPoint needs the height the
    // canvas has before this turn.
    for (PxCcPoint& corner : corners) corner = TurnPoint(corner, canvas.height);
    band = TurnPoint(band, canvas.height);
    canvas = TurnClockwise(canvas);
  }
  sheet->width = canvas.width;
  sheet->height = canvas.height;
  sheet->rgb = std::move(canvas.rgb);
  std::copy(std::begin(corners), std::end(corners), sheet->corners);
  sheet->bandStart = band;
  return true;
}

// Negative margins are left alone, so RenderChartSheet works out their millimetres at the fine
// resolution. The soft edge is one fine pixel wide, a quarter of a pixel at the resolution of
// `spec`.
bool RenderFineChartSheet(const SheetSpec& spec, ChartSheet* fine, std::string* error) {
  SheetSpec fineSpec = spec;
  fineSpec.dpi = spec.dpi * kFineFactor;
  for (std::int32_t* margin :
       {&fineSpec.marginLeft, &fineSpec.marginTop, &fineSpec.marginRight, &fineSpec.marginBottom}) {
    if (*margin >= 0) *margin *= kFineFactor;
  }
  return RenderChartSheet(fineSpec, fine, error);
}

ChartSheet ShiftedChartSheet(const ChartSheet& fine, std::int32_t quarters) {
  constexpr std::int32_t kWhite = 255;
  const std::int32_t q = std::clamp(quarters, 0, kFineFactor - 1);
  // The copy carries over the gains and cell colours, which a shift does not change; size, pixels
  // and positions are replaced below.
  ChartSheet sheet = fine;
  // Rounded up so that the last fine pixels are kept: 10 fine columns with q = 3 give 16 / 4 = 4
  // columns. Column 0 then covers three white columns and fine column 0, column 3 covers fine
  // column 9 and three white ones.
  sheet.width = (fine.width + q + kFineFactor - 1) / kFineFactor;
  sheet.height = (fine.height + q + kFineFactor - 1) / kFineFactor;
  // Sums across first: each fine row in the result's columns.
  const auto columns = static_cast<std::size_t>(sheet.width);
  std::vector<std::int32_t> across(columns * static_cast<std::size_t>(fine.height) * 3, 0);
  for (std::int32_t y = 0; y < fine.height; ++y) {
    const std::uint8_t* row = &fine.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(fine.width) * 3];
    std::int32_t* sums = &across[static_cast<std::size_t>(y) * columns * 3];
    for (std::int32_t x = 0; x < sheet.width; ++x) {
      for (std::int32_t fx = x * kFineFactor - q; fx < (x + 1) * kFineFactor - q; ++fx) {
        for (int c = 0; c < 3; ++c) {
          sums[x * 3 + c] += fx >= 0 && fx < fine.width ? row[fx * 3 + c] : kWhite;
        }
      }
    }
  }
  // Then down: the fine rows each result row covers.
  constexpr std::int32_t kPerPixel = kFineFactor * kFineFactor;
  sheet.rgb.assign(columns * static_cast<std::size_t>(sheet.height) * 3, 0);
  for (std::int32_t y = 0; y < sheet.height; ++y) {
    for (std::size_t i = 0; i < columns * 3; ++i) {
      std::int32_t sum = 0;
      // A row beyond the drawing counts as 4 * 255 = 1020, since each entry of `across` already
      // sums four pixels. Adding 8 before the division by 16 rounds: 4072 gives 255, 4071 gives
      // 254.
      for (std::int32_t fy = y * kFineFactor - q; fy < (y + 1) * kFineFactor - q; ++fy) {
        sum += fy >= 0 && fy < fine.height ? across[static_cast<std::size_t>(fy) * columns * 3 + i]
                                           : kWhite * kFineFactor;
      }
      sheet.rgb[static_cast<std::size_t>(y) * columns * 3 + i] =
          static_cast<std::uint8_t>((sum + kPerPixel / 2) / kPerPixel);
    }
  }
  const auto moved = [q](PxCcPoint p) { return PxCcPoint{(p.x + q) / kFineFactor, (p.y + q) / kFineFactor}; };
  for (PxCcPoint& corner : sheet.corners) corner = moved(corner);
  sheet.bandStart = moved(fine.bandStart);
  return sheet;
}

// The caller owns the image and releases it with std::free. Null means that it could not be
// created.
PxSheetImage* ToSheetImage(const ChartSheet& sheet) {
  PxSheetImage* image = pxCreateSheetImage(sheet.width, sheet.height);
  if (image == nullptr) return nullptr;
  std::uint8_t* out = pxSheetPixels(image);
  const std::size_t pixels = static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::memcpy(out + i * PX_SHEET_PIXEL_BYTES, &sheet.rgb[i * 3], 3);
    out[i * PX_SHEET_PIXEL_BYTES + 3] = 0;
  }
  return image;
}

std::vector<std::uint8_t> ToPpm(const ChartSheet& sheet) {
  char header[64];
  const int length = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", sheet.width, sheet.height);
  // The length from snprintf leaves out the terminating zero, which would otherwise be read as the
  // first pixel byte.
  std::vector<std::uint8_t> ppm(header, header + length);
  ppm.insert(ppm.end(), sheet.rgb.begin(), sheet.rgb.end());
  return ppm;
}

// The 288 announced sets are 12 rows of 22 patches plus 24 grey steps; changing a loop below means
// changing that number.
bool WriteSyntheticChartFile(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out << "IT8.7/2\nORIGINATOR \"suite tests\"\nNUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\n"
         "SAMPLE_ID XYZ_X XYZ_Y XYZ_Z LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS 288\nBEGIN_DATA\n";
  char line[128];
  // Takes NTSC RGB and stores its D50 XYZ. The Lab fields are zeros that just fill the seven-field
  // layout.
  const auto write = [&](const char* id, std::int32_t column, double r, double g, double b) {
    double x = 0, y = 0, z = 0;
    NtscToXyzD65(&x, &y, &z, r, g, b);
    LumD65ToD50(&x, &y, &z);
    std::snprintf(line, sizeof line, "%s%d %.4f %.4f %.4f 0 0 0\n", id, column, x, y, z);
    out << line;
  };
  for (int row = 0; row < 12; ++row) {
    const char id[2] = {static_cast<char>('A' + row), 0};
    for (int column = 1; column <= 22; ++column) {
      // The remainders keep each channel between 10 and 85, and the different factors make the
      // channels vary independently. A1 gets 47, 27, 33.
      write(id, column, 10 + (column * 37 + row * 11) % 76, 10 + (column * 17 + row * 29) % 76,
            10 + (column * 23 + row * 7) % 76);
    }
  }
  for (int step = 0; step < 24; ++step) {
    // Runs evenly from 88 at step 0 to 3 at step 23, so the darkest step still has a value above
    // zero.
    const double grey = 88.0 - step * 85.0 / 23.0;
    write("GS", step, grey, grey, grey);
  }
  out << "END_DATA\n";
  return static_cast<bool>(out);
}

}  // namespace chart_sheet
