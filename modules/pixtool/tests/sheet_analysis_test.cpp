// The sheet analysis behind "SetIt8Image" on generated chart sheets: the
// marks and their geometry, the orientation, the grey-tone and colour
// measurements, the log lines and the points file, and sheets that reach
// the image's border.
#include "chart/sheet_analysis.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "cc_system.h"
#include "chart/it8_marks.h"
#include "chart/it8_points_file.h"
#include "chart_sheet_generator.h"
#include "cm_system.h"
#include "colour_conversions.h"
#include "mat.h"
#include "temp_folder.h"
#include "test_files.h"

namespace sheet_analysis_test {

using chart_sheet::ChartSheet;
using chart_sheet::Rgb8;
using chart_sheet::SheetSpec;
using Points = std::array<std::int32_t, 8>;

// Flattens the corners to x, y pairs in the layout GetIt8Points fills, starting at firstCorner and
// wrapping round. With firstCorner 1 the order is corners 1, 2, 3, 0, which is how a mark list
// turned by one place is expected.
Points PointsOf(const PxCcPoint corners[4], int firstCorner = 0) {
  Points points{};
  for (int i = 0; i < 4; ++i) {
    points[2 * i] = corners[(i + firstCorner) % 4].x;
    points[2 * i + 1] = corners[(i + firstCorner) % 4].y;
  }
  return points;
}

// A colour-calibration object with a chart file opened, camera 1 current,
// working in a temporary folder (where the debug log goes).
class SheetAnalysis : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
    // The working directory changes before the object is created, so that log output written
    // relative to it lands in the temporary folder.
    ASSERT_EQ(::chdir(folder_.path().c_str()), 0);
    chartFile_ = folder_.path() + "/IT8DATA.IT8";
    ASSERT_TRUE(chart_sheet::WriteSyntheticChartFile(chartFile_));
    PXHANDLE cls = pxInitializeCCSystemClass();
    object_ = ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
    ASSERT_NE(object_, nullptr);
    // A measurement needs both of these first: the chart supplies the reference values, and the
    // current camera decides under which number the results are stored.
    ASSERT_EQ(ocMethodAs<PxCcOpenFn>(object_, "OpenIT8File")(object_, chartFile_.c_str()), 1);
    ASSERT_EQ(Set("SetCurrentCamera", 1), 1);
  }
  void TearDown() override {
    ocDestroy(object_);
    // The points file is reached through a global function, so a name set by one test would carry
    // over into the next without this reset.
    PixtoolIt8PointsFile().Reset();
    // Leaves the temporary folder while it still exists: folder_ is destroyed with the fixture,
    // after TearDown.
    EXPECT_EQ(::chdir(previous_), 0);
  }

  SheetSpec Spec(std::int32_t dpi = 144) const {
    SheetSpec spec;
    spec.chartFile = chartFile_;
    spec.dpi = dpi;
    return spec;
  }
  // A sheet turned by some quarter turns, with its margins before the turn.
  struct Placement {
    std::int32_t turns;
    std::int32_t left, top, right, bottom;
  };
  SheetSpec Placed(const Placement& p, std::int32_t dpi = 144) const {
    SheetSpec spec = Spec(dpi);
    spec.quarterTurns = p.turns;
    spec.marginLeft = p.left;
    spec.marginTop = p.top;
    spec.marginRight = p.right;
    spec.marginBottom = p.bottom;
    return spec;
  }
  // Draws the sheet and hands it to the object in `state`; the answer of SetIt8Image.
  std::int32_t Analyse(const SheetSpec& spec, std::int32_t state, ChartSheet* sheet) {
    std::string error;
    EXPECT_TRUE(chart_sheet::RenderChartSheet(spec, sheet, &error)) << error;
    PxSheetImage* image = chart_sheet::ToSheetImage(*sheet);
    EXPECT_NE(image, nullptr);
    Set("SetState", state);
    return ocMethodAs<PxCcSetImageFn>(object_, "SetIt8Image")(object_, image, spec.dpi);
  }
  std::int32_t Set(const char* name, std::int32_t value) {
    return ocMethodAs<PxCcSetIntFn>(object_, name)(object_, value);
  }
  std::int32_t LastError() { return ocMethodAs<PxCcIntFn>(object_, "GetLastError")(object_); }
  // Reads the four marks as x, y pairs in the order the object holds them, so comparing with
  // PointsOf checks the orientation as well as the places.
  Points Marks() {
    Points points{};
    ocMethodAs<PxCcGetPointsFn>(object_, "GetIt8Points")(object_, points.data());
    return points;
  }
  std::array<std::int32_t, 3> Rgb(const char* name) {
    // Starts at -1, which no colour channel can have, so an output left unwritten cannot match a
    // drawn colour.
    std::array<std::int32_t, 3> rgb{-1, -1, -1};
    EXPECT_EQ(ocMethodAs<PxCcGetRgbFn>(object_, name)(object_, &rgb[0], &rgb[1], &rgb[2]), 1) << name;
    return rgb;
  }
  static std::array<std::int32_t, 3> Ints(Rgb8 c) { return {c.red, c.green, c.blue}; }
  // Gives the measurements stored for a camera. The tests take null to mean that nothing has been
  // stored for it.
  PXHANDLE Camera(std::int32_t camera) { return pxCcCameraMeasurements(object_, camera, false); }

  suite_test::TempFolder folder_{"sheetanalysis"};
  std::string chartFile_;
  PXHANDLE object_ = nullptr;

 private:
  char previous_[4096] = {};
};

TEST_F(SheetAnalysis, A300DpiSheetPassesWithItsFrameCornersAsMarks) {
  SheetSpec spec = Spec(300);
  spec.marginLeft = 100;
  spec.marginTop = 200;
  ChartSheet sheet;
  // The answer is 0 although the sheet is good, so in this state only the last error tells success
  // from failure.
  EXPECT_EQ(Analyse(spec, PX_CC_STATE_NONE, &sheet), 0) << "state 0 only finds and checks the marks";
  EXPECT_EQ(LastError(), CCO_ERR_NONE);
  // The marks run from the top left down and round: top left, bottom left, bottom right, top
  // right. At 300 dpi 104 mm is 1228.3 pixels and 156 mm is 1842.5, so the frame that starts at
  // 100, 200 ends at 200 + 1228 = 1428 and 100 + 1843 = 1943.
  EXPECT_EQ(Marks(), (Points{100, 200, 100, 1428, 1943, 1428, 1943, 200}));
  std::int32_t x = 0, y = 0;
  EXPECT_EQ(ocMethodAs<PxCcGetPosFn>(object_, "GetIt8Pos")(object_, 0, 0, &x, &y), 1);
  EXPECT_EQ(x, 138);
  EXPECT_EQ(y, 238);
  EXPECT_EQ(Camera(1), nullptr) << "state 0 measures nothing";
}

// Turned sheets are found in every quarter turn: the marks come out as the
// chart's own corners, and the patches measure as drawn.
TEST_F(SheetAnalysis, TurnedSheetsAreMeasuredFromTheChartsOwnCorners) {
  const Placement cases[] = {
      {0, -1, -1, -1, -1},
      {3, 40, 150, 100, 40},  // turned back by 90 degrees: the geometry passes after one rotation
      // Turned on by 90 degrees: one rotation, then two more for the
      // orientation, whose spots follow the list's own sides.
      {1, 100, 40, 40, 350},
      {2, 40, 150, 150, 100},  // upside down: the orientation turns the list by two
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(testing::Message() << c.turns << " quarter turns");
    ChartSheet sheet;
    ASSERT_EQ(Analyse(Placed(c), PX_CC_STATE_COLOUR, &sheet), 1) << "last error " << LastError();
    // The corners are compared from the chart's first one, not from the image's top left, so a
    // sheet found in the wrong orientation fails even if all four points are right.
    EXPECT_EQ(Marks(), PointsOf(sheet.corners));
    PXHANDLE cm = Camera(1);
    ASSERT_NE(cm, nullptr);
    // A sample is enough here: the first, a middle and the last row, in one column from each of
    // the three patch groups. A wrong orientation would put other patches in these places.
    for (std::int32_t column : {1, 7, 11}) {
      for (std::int32_t row : {1, 6, 12}) {
        double rgb[3] = {0, 0, 0};
        const std::int32_t index = pxCcPatchIndex(column, row);
        ASSERT_EQ(ocMethodAs<PxCmGetIndexedFn>(cm, "GetValue")(cm, index, &rgb[0], &rgb[1], &rgb[2]), 1);
        // The drawn cells are indexed by row and then column, while pxCcPatchIndex takes the
        // column first.
        const Rgb8 drawn = sheet.cells[row][column];
        EXPECT_EQ((std::array<double, 3>{rgb[0], rgb[1], rgb[2]}),
                  (std::array<double, 3>{1.0 * drawn.red, 1.0 * drawn.green, 1.0 * drawn.blue}))
            << column << ", " << row;
      }
    }
    // Clear also puts the current camera back to 0, and the colour state fails without a camera,
    // so camera 1 is chosen again for the next sheet.
    ocMethodAs<PxCcIntFn>(object_, "Clear")(object_);
    Set("SetCurrentCamera", 1);
  }
}

// A scanner's pixel grid does not lie on the sheet's: at 144 dpi the frame's
// edges fall at any quarter pixel, straight and turned by 90 degrees, and the
// marks are still found within a pixel of the frame's corners and measured.
TEST_F(SheetAnalysis, MarksAreFoundAtEverySubPixelOffset) {
  const Placement sheets[] = {{0, -1, -1, -1, -1}, {3, 40, 150, 100, 40}};
  for (const Placement& c : sheets) {
    ChartSheet fine;
    std::string error;
    // The sheet is drawn once at the finer resolution and then sampled at each offset, so all
    // offsets of a placement see the same drawing.
    ASSERT_TRUE(chart_sheet::RenderFineChartSheet(Placed(c), &fine, &error)) << error;
    for (std::int32_t quarters = 0; quarters < chart_sheet::kFineFactor; ++quarters) {
      SCOPED_TRACE(testing::Message() << c.turns << " quarter turns, offset " << quarters * 0.25 << " px");
      const ChartSheet sheet = chart_sheet::ShiftedChartSheet(fine, quarters);
      Set("SetState", PX_CC_STATE_COLOUR);
      const std::int32_t analysed =
          ocMethodAs<PxCcSetImageFn>(object_, "SetIt8Image")(object_, chart_sheet::ToSheetImage(sheet), 144);
      const Points found = Marks(), drawn = PointsOf(sheet.corners);
      // From here on the checks are EXPECT and not ASSERT: an offset that fails must still reach
      // the Clear and the camera choice below, or it would leave its state to the next one.
      EXPECT_EQ(analysed, 1) << "last error " << LastError();
      for (int i = 0; i < 8; ++i) EXPECT_NEAR(found[i], drawn[i], 1) << "coordinate " << i;
      // A patch's 8 x 8 window lies inside its cell whatever the offset.
      PXHANDLE cm = Camera(1);
      // Without a camera object GetValue is not called, and the comparisons below then run against
      // -1.
      double rgb[3] = {-1, -1, -1};
      if (cm != nullptr) {
        EXPECT_EQ(ocMethodAs<PxCmGetIndexedFn>(cm, "GetValue")(cm, pxCcPatchIndex(6, 6), &rgb[0], &rgb[1], &rgb[2]),
                  1);
      }
      const Rgb8 patch = sheet.cells[6][6];
      EXPECT_NEAR(rgb[0], patch.red, 1.0);
      EXPECT_NEAR(rgb[1], patch.green, 1.0);
      EXPECT_NEAR(rgb[2], patch.blue, 1.0);
      ocMethodAs<PxCcIntFn>(object_, "Clear")(object_);
      Set("SetCurrentCamera", 1);
    }
  }
}

TEST_F(SheetAnalysis, ColourStateStoresEveryPatchWithItsPlaceAndReference) {
  ChartSheet sheet;
  ASSERT_EQ(Analyse(Spec(), PX_CC_STATE_COLOUR, &sheet), 1);
  EXPECT_EQ(LastError(), CCO_ERR_NONE);
  // Bit 0 stands for camera 1, set once its patches have been stored.
  EXPECT_EQ(ocMethodAs<PxCcGetFlagsFn>(object_, "GetFlags")(object_), 1u);
  PXHANDLE cm = Camera(1);
  ASSERT_NE(cm, nullptr);
  // The opened chart file is a child of the calibration object, which is how the test gets at the
  // reference values without a method of their own.
  PXHANDLE chart = ocFindChild(object_);
  int measured = 0;
  // Columns 4 and 8 hold no patches. The nine listed here with 12 rows each give 108, the count
  // checked after the loops.
  for (std::int32_t column : {1, 2, 3, 5, 6, 7, 9, 10, 11}) {
    for (std::int32_t row = 1; row <= 12; ++row) {
      SCOPED_TRACE(testing::Message() << column << ", " << row);
      const std::int32_t index = pxCcPatchIndex(column, row);
      double v[3], ref[3], expected[3];
      std::int32_t c = -1, r = -1;
      ASSERT_EQ(ocMethodAs<PxCmGetIndexedFn>(cm, "GetValue")(cm, index, &v[0], &v[1], &v[2]), 1);
      ASSERT_EQ(ocMethodAs<PxCmGetPosFn>(cm, "GetPos")(cm, index, &c, &r), 1);
      ocMethodAs<PxIt8GetXyzFn>(chart, "It8FileDataGetXyz")(chart, column, row, &expected[0], &expected[1],
                                                            &expected[2]);
      // The list holds three values for each patch, so patch 5 starts at element 15. It is created
      // by the measurement object and has to go back to it through ReleaseList.
      double* list = ocMethodAs<PxCmCreateListFn>(cm, "CreateRefList")(cm, nullptr);
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < 3; ++i) ref[i] = list[3 * index + i];
      ocMethodAs<PxCmReleaseListFn>(cm, "ReleaseList")(cm, list);
      // Packs the place into one number, so that a failure shows both parts: column 5, row 12 is
      // 512. Rows stay below 100, so two places cannot share a number.
      EXPECT_EQ(c * 100 + r, column * 100 + row);
      EXPECT_EQ((std::array<double, 3>{ref[0], ref[1], ref[2]}),
                (std::array<double, 3>{expected[0], expected[1], expected[2]}));
      const Rgb8 drawn = sheet.cells[row][column];
      EXPECT_EQ((std::array<double, 3>{v[0], v[1], v[2]}),
                (std::array<double, 3>{1.0 * drawn.red, 1.0 * drawn.green, 1.0 * drawn.blue}));
      ++measured;
    }
  }
  EXPECT_EQ(measured, PX_CC_PATCH_COUNT);
  EXPECT_EQ(Rgb("GetWhitePoint"), Ints(sheet.cells[14][0]));
  // In the colour state the black point comes from row 15 of the last column. The grey-tone state
  // takes it from row 14 of the same column, as the next test expects.
  EXPECT_EQ(Rgb("GetBlackPoint"), Ints(sheet.cells[15][23]));
}

TEST_F(SheetAnalysis, GreyToneStoresOnlyTheWhiteAndBlackPoint) {
  ChartSheet sheet;
  ASSERT_EQ(Analyse(Spec(), PX_CC_STATE_GREY_TONE, &sheet), 1);
  EXPECT_EQ(LastError(), CCO_ERR_NONE);
  EXPECT_EQ(Rgb("GetWhitePoint"), Ints(sheet.cells[14][0]));
  EXPECT_EQ(Rgb("GetBlackPoint"), Ints(sheet.cells[14][23]));
  // The grey-tone step leaves the camera's flag clear, so a camera counts as measured only after
  // the colour state.
  EXPECT_EQ(ocMethodAs<PxCcGetFlagsFn>(object_, "GetFlags")(object_), 0u);
  // Starting at -1 tells a patch that reads as 0 from a call that wrote nothing: the sum would
  // then be -3.
  double v[3] = {-1, -1, -1};
  PXHANDLE cm = Camera(1);
  ocMethodAs<PxCmGetIndexedFn>(cm, "GetValue")(cm, 0, &v[0], &v[1], &v[2]);
  EXPECT_EQ(v[0] + v[1] + v[2], 0.0);
}

TEST_F(SheetAnalysis, WithoutACameraGreyToneSucceedsButColourFails) {
  // Camera 0 means that none is chosen. The grey-tone state then still answers 1 but stores no
  // measurement object, while the colour state has nowhere to put its patches and answers 0 with
  // the flags unchanged.
  ASSERT_EQ(ocMethodAs<PxCcIntFn>(object_, "Clear")(object_), 1);  // camera 0
  ChartSheet sheet;
  EXPECT_EQ(Analyse(Spec(), PX_CC_STATE_GREY_TONE, &sheet), 1);
  EXPECT_EQ(Camera(0), nullptr);
  EXPECT_EQ(Analyse(Spec(), PX_CC_STATE_COLOUR, &sheet), 0);
  EXPECT_EQ(ocMethodAs<PxCcGetFlagsFn>(object_, "GetFlags")(object_), 0u);
}

TEST_F(SheetAnalysis, OrientationSpotsDifferingBy51TurnTheMarksByTwo) {
  // 50: the list stays as found; 51: it is turned by two, where the grey
  // scale's ends differ as well, and the search fails.
  for (const auto& [offset, answer, firstCorner, error] :
       {std::tuple{50, 1, 0, CCO_ERR_NONE}, std::tuple{51, 0, 2, CCO_ERR_FINDMARKS}}) {
    SCOPED_TRACE(offset);
    SheetSpec spec = Spec();
    spec.topRightCellOffset = offset;
    ChartSheet sheet;
    EXPECT_EQ(Analyse(spec, PX_CC_STATE_GREY_TONE, &sheet), answer);
    EXPECT_EQ(LastError(), error);
    // The marks are checked in the failing case too: the list is left turned by two, not put back
    // to the order in which it was found.
    EXPECT_EQ(Marks(), PointsOf(sheet.corners, firstCorner));
  }
}

// The sides' lengths: the search itself checks the geometry in both
// orientations and fails; the check of the corners it found names the side.
TEST_F(SheetAnalysis, SidesOutOfToleranceFailTheSearchAndTheCheckNamesThem) {
  struct Case {
    double left, right, lengthwise;
    std::int32_t code;
  };
  // The nominal sides are 104 mm and 156 mm. 111 and 163 are each 7 mm too long, past the 6 mm
  // allowed. 108 is within 6 mm of nominal but 4 mm longer than the side opposite, where only 3 mm
  // is allowed.
  const Case cases[] = {
      {111, 111, 156, CCO_ERR_VERIFY_12M},
      {104, 108, 156, CCO_ERR_VERIFY_34M},
      {104, 104, 163, CCO_ERR_VERIFY_14M},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " / " << c.right << " / " << c.lengthwise << " mm");
    SheetSpec spec = Spec(300);
    spec.leftSideMm = c.left;
    spec.rightSideMm = c.right;
    spec.longSideMm = c.lengthwise;
    ChartSheet sheet;
    EXPECT_EQ(Analyse(spec, PX_CC_STATE_COLOUR, &sheet), 0);
    EXPECT_EQ(LastError(), CCO_ERR_FINDMARKS);
    EXPECT_EQ(Marks(), PointsOf(sheet.corners, 1)) << "left turned by one place after the second check";
    PxCCSystemData* data = pxCcDataOf(object_);
    // The search has left the list turned by one place, and in that order the sides would be
    // checked under other names. The drawn corners are therefore put back in chart order before
    // the check is called directly.
    std::copy(std::begin(sheet.corners), std::end(sheet.corners), data->marks);
    EXPECT_EQ(It8VerifyMarks(data), 0);
    EXPECT_EQ(data->lastError, c.code);
  }
}

TEST(SheetMarkGeometry, EachSideHasItsCode) {
  struct Case {
    PxCcPoint marks[4];
    std::int32_t answer, code;
  };
  // 300 dpi: 104 mm = 1228.3, 156 mm = 1842.5, 6 mm = 70.9, 3 mm = 35.4 pixels.
  const Case cases[] = {
      {{{0, 0}, {0, 1228}, {1843, 1228}, {1843, 0}}, 1, CCO_ERR_NONE},
      {{{0, 0}, {0, 1299}, {1843, 1299}, {1843, 0}}, 1, CCO_ERR_NONE},
      {{{0, 0}, {0, 1300}, {1843, 1300}, {1843, 0}}, 0, CCO_ERR_VERIFY_12M},
      {{{0, 0}, {0, 1228}, {1843, 1264}, {1843, 0}}, 0, CCO_ERR_VERIFY_34M},
      {{{0, 0}, {0, 1228}, {1843, 1228}, {1914, 0}}, 0, CCO_ERR_VERIFY_14M},
      {{{0, 0}, {0, 1228}, {1879, 1228}, {1843, 0}}, 0, CCO_ERR_VERIFY_23M},
  };
  // The check needs only the marks and the resolution, so a zeroed structure without an object
  // around it will do.
  PxCCSystemData data{};
  data.resolution = 300;
  for (const Case& c : cases) {
    std::copy(std::begin(c.marks), std::end(c.marks), data.marks);
    EXPECT_EQ(It8VerifyMarks(&data), c.answer) << c.code;
    EXPECT_EQ(data.lastError, c.code);
  }
}

TEST_F(SheetAnalysis, NoBorderFailsTheMarkSearchAndKeepsTheImage) {
  SheetSpec spec = Spec();
  spec.frame = false;
  ChartSheet sheet;
  EXPECT_EQ(Analyse(spec, PX_CC_STATE_COLOUR, &sheet), 0);
  EXPECT_EQ(LastError(), CCO_ERR_FINDMARKS);
  // A failed search does not drop the image: the object still hands it out, and its width shows
  // that it is the sheet just analysed.
  PxSheetImage* image = ocMethodAs<PxCcGetImageFn>(object_, "GetIt8Image")(object_);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, sheet.width);
}

// A chart whose frame lies a few pixels from the image's border: the windows
// that reach beyond the image read only its pixels (AddressSanitizer watches
// the reads), and the sheet is measured as drawn.
TEST_F(SheetAnalysis, AChartAtTheImageBorderIsMeasuredFromItsOwnPixels) {
  SheetSpec spec = Spec();
  spec.marginLeft = 4;
  spec.marginTop = 6;
  spec.marginRight = 2;
  spec.marginBottom = 2;
  ChartSheet sheet;
  ASSERT_EQ(Analyse(spec, PX_CC_STATE_COLOUR, &sheet), 1) << "last error " << LastError();
  EXPECT_EQ(Marks(), PointsOf(sheet.corners));
  // The right margin is 2, so the frame's last pixel column is width - 1 - 2. This confirms that
  // the generator really drew the chart that close to the border.
  EXPECT_EQ(sheet.corners[2].x, sheet.width - 3);
  EXPECT_EQ(Rgb("GetWhitePoint"), Ints(sheet.cells[14][0]));
}

TEST_F(SheetAnalysis, LogLinesAndThePointsFile) {
  const std::string points = folder_.path() + "/LabCC_Points_A.txt";
  // Puts old text in the file beforehand. The comparison from position 0 further down then proves
  // that the first analysis replaces the contents and does not append to them.
  folder_.File("LabCC_Points_A.txt", "an earlier test's points\n");
  PixtoolIt8PointsFile().SetName(points.c_str());
  SheetSpec spec = Spec(300);
  spec.marginLeft = 100;
  spec.marginTop = 200;
  ChartSheet sheet;
  ASSERT_EQ(Analyse(spec, PX_CC_STATE_COLOUR, &sheet), 1);

  const std::string text = ReadWholeFile(points);
  const std::string corners =
      "IT8Points\nIT8Corner x:  100, y:  200\nIT8Corner x:  100, y: 1428\nIT8Corner x: 1943, y: 1428\n"
      "IT8Corner x: 1943, y:  200\n";
  ASSERT_EQ(text.substr(0, corners.size()), corners);
  // The patch at 1, 1 lies 77 pixels right of and below the 138, 238 that GetIt8Pos gives for 0, 0
  // on a sheet with the same margins. 29 is the length of this line with its line end.
  EXPECT_EQ(text.substr(corners.size(), 29), "IT8Measure (1,1) = (215,315)\n");
  std::size_t lines = 0;
  for (std::size_t at = text.find("IT8Measure"); at != std::string::npos; at = text.find("IT8Measure", at + 1)) ++lines;
  // One line for each patch: 9 columns of 12 rows.
  EXPECT_EQ(lines, 108u);

  const std::string log = ReadWholeFile(folder_.path() + "/PIXTOOL.LOG");
  // The lines are looked for anywhere in the log, since other steps write to the same file.
  for (const char* line :
       {"Fidus Border: i:  16 nTH:  67 x: 100 y: 200 \n", "It8FindMarks\nnTH: 178, x-10:  100, y:  200\n",
        "FindDarkUp\nx:  100, y:  200\nFindDarkLeft\nx:  100, y:  200\n",
        "IT8Points\nx:  100, y:  200\nx:  100, y: 1428\nx: 1943, y: 1428\nx: 1943, y:  200\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
  }

  // A second sheet starts the points file anew.
  ASSERT_EQ(Analyse(spec, PX_CC_STATE_GREY_TONE, &sheet), 1);
  // The grey-tone state measures no patches, so the file holds the corners alone. Anything kept
  // from the first sheet's 108 lines would show up here.
  EXPECT_EQ(ReadWholeFile(points), corners);
}

// The generator's camera: the patches it draws, taken back through the
// engine's path (matrix M0, NTSC to D50 XYZ, the gains), give the chart's
// reference values within what byte values allow.
TEST_F(SheetAnalysis, GeneratedPatchesInvertTheCameraResponse) {
  SheetSpec spec = Spec();
  const double m0[3][3] = {{0.9, 0.06, 0.04}, {0.05, 0.92, 0.03}, {0.02, 0.08, 0.9}};
  // The inverse of m0, rounded to four places. The generator mixes the patch colours with it, so
  // multiplying the measured values by m0 below undoes the mixing up to that rounding.
  const double m0Inverse[3][3] = {{1.1141, -0.0693, -0.0472}, {-0.0601, 1.0915, -0.0337}, {-0.0194, -0.0955, 1.1149}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) spec.camera.crossTalk[i][j] = m0Inverse[i][j];
  }
  spec.camera.gains[0] = 200.0;
  spec.camera.gains[2] = 220.0;
  ChartSheet sheet;
  ASSERT_EQ(Analyse(spec, PX_CC_STATE_COLOUR, &sheet), 1);
  std::array<std::int32_t, 3> norm{};
  ASSERT_EQ(ocMethodAs<PxCcGetRgbFn>(object_, "GetNormRgb")(object_, &norm[0], &norm[1], &norm[2]), 1);
  const std::array<std::int32_t, 3> white = Rgb("GetWhitePoint");
  // Each gain is the white point scaled by 210 / norm, so a channel whose white equals its norm
  // has a gain of exactly 210. The value asked for can only be met to within a step or so, because
  // the white point consists of whole byte values.
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(sheet.gains[i], white[i] * 210.0 / norm[i]) << i;
  EXPECT_NEAR(sheet.gains[0], 200.0, 1.0);

  PXHANDLE cm = Camera(1);
  for (std::int32_t index = 0; index < PX_CC_PATCH_COUNT; ++index) {
    double v[3], c[3] = {0, 0, 0}, ref[3];
    ocMethodAs<PxCmGetIndexedFn>(cm, "GetValue")(cm, index, &v[0], &v[1], &v[2]);
    std::int32_t column = 0, row = 0;
    ocMethodAs<PxCmGetPosFn>(cm, "GetPos")(cm, index, &column, &row);
    PXHANDLE chart = ocFindChild(object_);
    ocMethodAs<PxIt8GetXyzFn>(chart, "It8FileDataGetXyz")(chart, column, row, &ref[0], &ref[1], &ref[2]);
    // The order of the steps matters: the matrix works on the camera's RGB, and only its result
    // may go through the NTSC conversion and then from D65 to D50. Both conversions leave their
    // results in p.
    for (int i = 0; i < 3; ++i) c[i] = m0[i][0] * v[0] + m0[i][1] * v[1] + m0[i][2] * v[2];
    double p[3];
    NtscToXyzD65(&p[0], &p[1], &p[2], c[0], c[1], c[2]);
    LumD65ToD50(&p[0], &p[1], &p[2]);
    for (int i = 0; i < 3; ++i) {
      // Dividing by the channel's gain and multiplying by 100 brings the value to the scale of the
      // chart file. The tolerance has a relative and a fixed part: a reference of 50 allows 0.5 +
      // 0.3 = 0.8, and a dark patch near 0 still gets the 0.3 that byte steps need.
      EXPECT_NEAR(p[i] * 100.0 / sheet.gains[i], ref[i], 0.01 * ref[i] + 0.3) << "patch " << index << " channel " << i;
    }
  }
}

// The whole colour road on a generated 144 dpi sheet (two cameras' worth
// of resolution): the sheet is found, measured and fitted, and the matrix
// the fit gives is the camera's cross-talk drawn into the sheet.
TEST_F(SheetAnalysis, A144DpiSheetFitsBackToTheCamerasMatrix) {
  const double m0[3][3] = {{0.9, 0.06, 0.04}, {0.05, 0.92, 0.03}, {0.02, 0.08, 0.9}};
  MatHolder matrix(MatCreate(3, 3));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) MatSet(matrix.get(), i, j, m0[i][j]);
  }
  // The inverse is computed here and not typed in as rounded figures, so its rounding takes no
  // share of the 0.01 allowed for the fitted matrix.
  MatHolder inverse(MatInverse(matrix.get()));
  ASSERT_NE(inverse, nullptr);
  SheetSpec spec = Spec(144);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) spec.camera.crossTalk[i][j] = MatGet(inverse.get(), i, j);
  }
  ChartSheet sheet;
  ASSERT_EQ(Analyse(spec, PX_CC_STATE_COLOUR, &sheet), 1) << "error " << LastError();

  // Starts below 0, so the check at the end also proves that the fit has written its error sum.
  double sumError = -1.0;
  // The fit is given the white level the sheet was drawn with. The matrix it returns belongs to
  // the caller and goes straight into a holder.
  MatHolder fitted(ocMethodAs<PxCcGenerateFn>(object_, "GenerateColorMatrix")(object_, &sumError, nullptr, 0,
                                                                              spec.camera.whiteLevel));
  ASSERT_NE(fitted, nullptr);
  for (int i = 0; i < 3; ++i) {
    // The generator applied the inverse, so what the fit has to find is m0 itself, element by
    // element.
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(MatGet(fitted.get(), i, j), m0[i][j], 0.01) << i << "," << j;
  }
  EXPECT_GE(sumError, 0.0);
}

TEST_F(SheetAnalysis, GeneratedSheetsCarryTheBandAnOverviewScanSeeks) {
  ChartSheet sheet;
  std::string error;
  ASSERT_TRUE(chart_sheet::RenderChartSheet(Spec(50), &sheet, &error)) << error;
  const auto brightness = [&](std::int32_t x, std::int32_t y) {
    const Rgb8 p = sheet.Pixel(x, y);
    return (p.red + p.green + p.blue) / 3;
  };
  const std::int32_t x = sheet.bandStart.x, y = sheet.bandStart.y;
  // Samples the band every 68 pixels from its start up to 340 and once more at 344. All of them
  // must be dark but not black, with a mean between 35 and 110, while 374 pixels along the sheet
  // is bright again.
  for (std::int32_t offset : {0, 68, 136, 204, 272, 340, 344}) {
    EXPECT_GT(brightness(x + offset, y), 35) << offset;
    EXPECT_LT(brightness(x + offset, y), 110) << offset;
  }
  EXPECT_GT(brightness(x + 374, y), 200);
  // The pixel just left of the start is pure white, so bandStart is the band's first dark pixel
  // and not merely some point inside it.
  EXPECT_EQ(brightness(x - 1, y), 255);
  const std::vector<std::uint8_t> ppm = chart_sheet::ToPpm(sheet);
  const std::string header = "P6\n" + std::to_string(sheet.width) + " " + std::to_string(sheet.height) + "\n255\n";
  EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + static_cast<std::ptrdiff_t>(header.size())), header);
  // After the header come only the raw bytes, three to a pixel, with no padding between rows.
  EXPECT_EQ(ppm.size(), header.size() + sheet.rgb.size());
}

}  // namespace sheet_analysis_test
