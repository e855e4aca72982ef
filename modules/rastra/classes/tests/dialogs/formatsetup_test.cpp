// The setup dialogs of the image formats, reached through the dialog device
// interface as the formats call it, driven offscreen: each script runs once
// the dialog is initialised and posts its clicks; every modal run is bounded
// by a watchdog. The stored values are the dialogs' result.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "device_ui_script.h"
#include "dialog_script.h"
#include "pf/controls.h"
#include "pf/ui.h"
#include "rastra_bmpformat.h"
#include "rastra_bxldfformat.h"
#include "rastra_calsformat.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_dialogutils.h"
#include "rastra_formatsetupdialogs.h"
#include "rastra_globalstorage.h"
#include "rastra_gtxsunformats.h"
#include "rastra_inistorage.h"
#include "rastra_jpegformat.h"
#include "rastra_plainformats.h"
#include "rastra_tiffformat.h"
#include "rastra_traceformats.h"

namespace {

using namespace dialog_script;

// ---------------------------------------------------------------------------
// TIFF

void StoreTiffDefaults() {
  // Seeds the values the TIFF tests start from. A size of 256 or 512 still found after the run
  // means that nothing new was stored. RGBICompression and GraytoneCompression are not set here,
  // so a test that uses those keys stores them itself.
  Store("TiffOptions", "TileLength", 256);
  Store("TiffOptions", "TileWidth", 256);
  Store("TiffOptions", "RowsPerStrip", 512);
  Store("TiffOptions", "ByteOrder", 0);
  Store("TiffOptions", "Segmentation", 1);
  Store("TiffOptions", "BWCompression", 0);
  Store("TiffOptions", "RGBCompression", 0);
}

// Each row types one size and then posts OK and Cancel. An accepted size is stored by OK, while a
// refused one brings up a message box and leaves the dialog open for the Cancel. Traced: "20000"
// gives one box and TileLength stays 256; "10240", the upper limit itself, gives no box and is
// stored.
TEST(TiffSetupDialog, SizesOutside1To10240AreRefusedAndCancelKeepsTheStoredValues) {
  struct Case {
    int edit;
    const char* key;
    const char* typed;
    // Number of message boxes the row expects: 1 when OK is refused, 0 when the size is taken.
    int boxes;
    int stored;
  };
  const Case cases[] = {
      {CI_IDC_TIFF_TILE_LENGTH, "TileLength", "0", 1, 256},
      {CI_IDC_TIFF_TILE_LENGTH, "TileLength", "20000", 1, 256},
      {CI_IDC_TIFF_TILE_LENGTH, "TileLength", "10240", 0, 10240},
      {CI_IDC_TIFF_TILE_WIDTH, "TileWidth", "10241", 1, 256},
      {CI_IDC_TIFF_ROWS, "RowsPerStrip", "0", 1, 512},
      {CI_IDC_TIFF_ROWS, "RowsPerStrip", "1", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.typed);
    // Stored again on each pass, because an accepted row leaves its value behind: after "10240"
    // the tile length would no longer be the 256 that a refused row compares with.
    StoreTiffDefaults();
    // Lives for one pass only, so that the count checked below belongs to a single row.
    ScriptedMessageBoxes boxes;
    CITiffImageFormat format;
    RunOptions(
        format, 1,
        [&](CWnd* dialog) {
          Type(dialog, c.edit, c.typed);
          PostClick(dialog, IDOK);
          // Posted together with OK, since the script has ended by the time OK is handled and
          // cannot react to a refusal. Without it a refused row would keep the modal run open
          // until the watchdog steps in.
          PostClick(dialog, IDCANCEL);
        },
        "the TIFF setup dialog to close");
    EXPECT_EQ(boxes.Count(), c.boxes);
    EXPECT_EQ(Stored("TiffOptions", c.key), c.stored);
  }
}

// A valid length of 300 goes with an invalid width of 0, so the refusal comes from the width
// alone. The length and the compression must then both keep their stored values, which shows that
// OK takes all the fields or none.
TEST(TiffSetupDialog, ARefusedSizeTakesNoneOfTheOthersBeforeCancel) {
  StoreTiffDefaults();
  ScriptedMessageBoxes boxes;
  CITiffImageFormat format;
  RunOptions(
      format, 1,
      [](CWnd* dialog) {
        Type(dialog, CI_IDC_TIFF_TILE_LENGTH, "300");
        Type(dialog, CI_IDC_TIFF_TILE_WIDTH, "0");
        // For data type 1 position 2 is Group 4 with the value 2, which differs from the stored 0;
        // a compression taken in spite of the refusal would therefore show.
        Select(dialog, CI_IDC_TIFF_COMPRESSION, 2);
        PostClick(dialog, IDOK);
        PostClick(dialog, IDCANCEL);
      },
      "the TIFF setup dialog to close");
  EXPECT_EQ(boxes.Count(), 1);
  EXPECT_EQ(Stored("TiffOptions", "TileLength"), 256);
  EXPECT_EQ(Stored("TiffOptions", "BWCompression"), 0);
}

// The stored values all differ from what Reset gives, so each one shows whether Reset touched it:
// the tile length goes from 64 to 256, segmentation from 2 to 1 and byte order from 1 to 0. The
// compression is the exception and returns to the stored 2, not to the 0 of StoreTiffDefaults.
TEST(TiffSetupDialog, ResetRestoresTheSizesAndKeepsTheStoredCompression) {
  StoreTiffDefaults();
  Store("TiffOptions", "BWCompression", 2);
  Store("TiffOptions", "TileLength", 64);
  Store("TiffOptions", "Segmentation", 2);
  Store("TiffOptions", "ByteOrder", 1);
  CITiffImageFormat format;
  // Starts at -1, which is no position the test expects, so a script that never ran fails the
  // comparison.
  int shownSelection = -1;
  RunOptions(
      format, 1,
      [&](CWnd* dialog) {
        shownSelection = Selected(dialog, CI_IDC_TIFF_COMPRESSION);
        // Changed before Reset on purpose: if Reset left the list alone, OK would store 4, the
        // value of LZW, instead of the stored 2.
        Select(dialog, CI_IDC_TIFF_COMPRESSION, 3);  // LZW
        PostClick(dialog, CI_IDC_TIFF_RESET);
        PostClick(dialog, IDOK);
        PostClick(dialog, IDCANCEL);
      },
      "the TIFF setup dialog to close");
  EXPECT_EQ(shownSelection, 2);  // Group 4
  EXPECT_EQ(Stored("TiffOptions", "BWCompression"), 2);
  EXPECT_EQ(Stored("TiffOptions", "TileLength"), 256);
  EXPECT_EQ(Stored("TiffOptions", "Segmentation"), 1);
  EXPECT_EQ(Stored("TiffOptions", "ByteOrder"), 0);
}

// The data type decides both which list is shown and which key is read and written. What is stored
// is the value attached to an item and not its position: Packbit is stored as 3 but stands at
// position 4 in the bilevel list and at position 2 in the colour list.
TEST(TiffSetupDialog, TheListAndTheCompressionFollowTheDataType) {
  struct Case {
    int dataType;
    const char* key;
    // Expected rows as "text=value", in the order of the list. The value after the equals sign is
    // what ends up in the storage.
    std::vector<std::string> items;
  };
  const std::vector<std::string> bilevel = {"None=0", "Group 3=1", "Group 4=2", "LZW=4", "Packbit=3"};
  const std::vector<std::string> colour = {"None=0", "LZW=4", "Packbit=3"};
  const Case cases[] = {
      {1, "BWCompression", bilevel},          {2, "BWCompression", bilevel},
      {32, "BWCompression", bilevel},         {16, "RGBCompression", colour},
      {128, "RGBICompression", colour},       {1024, "RGBICompression", colour},
      {256, "GraytoneCompression", colour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataType);
    StoreTiffDefaults();
    // These two keys are not part of StoreTiffDefaults and are cleared here, so that no row
    // inherits the value an earlier one stored.
    Store("TiffOptions", "RGBICompression", 0);
    Store("TiffOptions", "GraytoneCompression", 0);
    // Has to follow the clearing above, which would otherwise overwrite it when the row's key is
    // one of those two. The 3 selects Packbit when the dialog opens.
    Store("TiffOptions", c.key, 3);
    CITiffImageFormat format;
    std::vector<std::string> items;
    int selected = -1;
    RunOptions(
        format, c.dataType,
        [&](CWnd* dialog) {
          items = Items(dialog, CI_IDC_TIFF_COMPRESSION);
          selected = Selected(dialog, CI_IDC_TIFF_COMPRESSION);
          // Position 1 means a different compression in each list: Group 3 with the value 1 for
          // bilevel data, LZW with the value 4 for colour. The last check of the loop expects
          // exactly these two numbers.
          Select(dialog, CI_IDC_TIFF_COMPRESSION, 1);
          PostClick(dialog, IDOK);
        },
        "the TIFF setup dialog to close");
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(selected, static_cast<int>(c.items.size()) - 1);  // Packbit is last in both lists
    EXPECT_EQ(Stored("TiffOptions", c.key), c.items == bilevel ? 1 : 4);
  }
}

// Reads the buttons first and changes them afterwards, so one run covers both directions. The
// defaults, byte order 0 and segmentation 1, must show as Intel and strips; choosing Motorola and
// tiles must then store 1 and 2.
TEST(TiffSetupDialog, RadiosExchangeByteOrderAndSegmentation) {
  StoreTiffDefaults();
  CITiffImageFormat format;
  UINT strips = 0, intel = 0;
  RunOptions(
      format, 1,
      [&](CWnd* dialog) {
        // Read before the radio groups are changed below, because the check is about what the
        // dialog showed on opening.
        strips = ::IsDlgButtonChecked(dialog->GetSafeHwnd(), CI_IDC_TIFF_STRIPS);
        intel = ::IsDlgButtonChecked(dialog->GetSafeHwnd(), CI_IDC_TIFF_INTEL);
        ::CheckRadioButton(dialog->GetSafeHwnd(), CI_IDC_TIFF_INTEL, CI_IDC_TIFF_MOTOROLA, CI_IDC_TIFF_MOTOROLA);
        ::CheckRadioButton(dialog->GetSafeHwnd(), CI_IDC_TIFF_NONE, CI_IDC_TIFF_TILES, CI_IDC_TIFF_TILES);
        PostClick(dialog, IDOK);
      },
      "the TIFF setup dialog to close");
  EXPECT_EQ(strips, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(intel, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(Stored("TiffOptions", "ByteOrder"), 1);
  EXPECT_EQ(Stored("TiffOptions", "Segmentation"), 2);
}

// ---------------------------------------------------------------------------
// JPEG

TEST(JPEGSetupDialog, QualityOutside1To100AndSmoothingAbove100AreRefused) {
  // The lower limits differ: quality starts at 1, smoothing at 0. So "0" and "0" is refused for
  // its quality alone, while "1" and "0" is stored as typed. In the last row the quality of 50 is
  // valid, yet the smoothing of 101 makes both factors stay at 75 and 5.
  struct Case {
    const char* quality;
    const char* smoothing;
    int boxes;
    int storedQuality;
    int storedSmoothing;
  };
  const Case cases[] = {
      {"0", "0", 1, 75, 5},   {"101", "0", 1, 75, 5}, {"1", "0", 0, 1, 0},
      {"100", "100", 0, 100, 100}, {"50", "101", 1, 75, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quality) + " " + c.smoothing);
    // No row types 75 as its quality or 5 as its smoothing, so finding these numbers afterwards
    // can only mean that the stored values were kept.
    Store("JPEGOptions", "QualityFactor", 75);
    Store("JPEGOptions", "SmoothingFactor", 5);
    ScriptedMessageBoxes boxes;
    CIJPEGImageFormat format;
    RunOptions(
        format, 16,
        [&](CWnd* dialog) {
          Type(dialog, CI_IDC_JPEG_QUALITY, c.quality);
          Type(dialog, CI_IDC_JPEG_SMOOTHING, c.smoothing);
          PostClick(dialog, IDOK);
          PostClick(dialog, IDCANCEL);
        },
        "the JPEG setup dialog to close");
    EXPECT_EQ(boxes.Count(), c.boxes);
    EXPECT_EQ(Stored("JPEGOptions", "QualityFactor"), c.storedQuality);
    EXPECT_EQ(Stored("JPEGOptions", "SmoothingFactor"), c.storedSmoothing);
  }
}

// Checks the opening state only. The script copies what it sees into the test's variables, which
// are compared once the run is over, and the Cancel ends the run without a change.
TEST(JPEGSetupDialog, ShowsTheStoredValuesWithTheSpinRanges) {
  Store("JPEGOptions", "QualityFactor", 42);
  Store("JPEGOptions", "SmoothingFactor", 7);
  CIJPEGImageFormat format;
  std::string quality, smoothing;
  // The limits start at -1 because 0 is a valid answer for the lower smoothing limit and could not
  // be told from a value that was never read.
  int qualityLow = -1, qualityHigh = -1, smoothingLow = -1, smoothingHigh = -1;
  RunOptions(
      format, 16,
      [&](CWnd* dialog) {
        // The script receives a plain CWnd pointer, while the spin controls are members of the
        // dialog class. The unchecked cast relies on the JPEG format opening exactly this class.
        auto* setup = static_cast<CIJPEGSetupDialog*>(dialog);
        char text[32] = {};
        ::GetDlgItemTextA(dialog->GetSafeHwnd(), CI_IDC_JPEG_QUALITY, text, sizeof text);
        quality = text;
        ::GetDlgItemTextA(dialog->GetSafeHwnd(), CI_IDC_JPEG_SMOOTHING, text, sizeof text);
        smoothing = text;
        setup->m_qualitySpin.GetRange(qualityLow, qualityHigh);
        setup->m_smoothingSpin.GetRange(smoothingLow, smoothingHigh);
        PostClick(dialog, IDCANCEL);
      },
      "the JPEG setup dialog to close");
  EXPECT_EQ(quality, "42");
  EXPECT_EQ(smoothing, "7");
  EXPECT_EQ(qualityLow, 1);
  EXPECT_EQ(qualityHigh, 100);
  EXPECT_EQ(smoothingLow, 0);
  EXPECT_EQ(smoothingHigh, 100);
}

// ---------------------------------------------------------------------------
// Lists: BMP, CALS, SUN Raster, DXB and DXF units

TEST(BmpSetupDialog, AStoredDirectionOfFivePreselectsBottomToTop) {
  // The stored 5 matches neither item, so the list opens on its first entry. What happens to the 5
  // depends on the button: OK stores the value of the entry shown, which is 0, and Cancel leaves
  // the 5 in place.
  struct Case {
    int button;
    int stored;
  };
  for (const Case& c : {Case{IDOK, 0}, Case{IDCANCEL, 5}}) {
    SCOPED_TRACE(c.button);
    Store("BmpOptions", "Direction", 5);
    CIBmpImageFormat format;
    std::vector<std::string> items;
    int selected = -1;
    RunOptions(
        format, 1,
        [&](CWnd* dialog) {
          items = Items(dialog, CI_IDC_BMP_DIRECTION);
          selected = Selected(dialog, CI_IDC_BMP_DIRECTION);
          PostClick(dialog, c.button);
        },
        "the BMP setup dialog to close");
    EXPECT_EQ(items, (std::vector<std::string>{"Bottom to top=0", "Top to bottom=1"}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(Stored("BmpOptions", "Direction"), c.stored);
  }
}

// For the orientation, position and stored value are the same number; for the type they are not.
// The stored 34 shows as position 1, and choosing position 0 stores 11. A dialog that stored
// positions would pass for the orientation and fail here.
TEST(CALSSetupDialog, ListsOrientationsAndTypesAndStoresTheChoice) {
  Store("CALSOptions", "Orientation", 1);
  Store("CALSOptions", "SubFormat", 34);
  CICalsImageFormat format;
  std::vector<std::string> orientations, types;
  int orientation = -1, type = -1;
  RunOptions(
      format, 1,
      [&](CWnd* dialog) {
        orientations = Items(dialog, CI_IDC_CALS_ORIENTATION);
        types = Items(dialog, CI_IDC_CALS_TYPE);
        orientation = Selected(dialog, CI_IDC_CALS_ORIENTATION);
        type = Selected(dialog, CI_IDC_CALS_TYPE);
        Select(dialog, CI_IDC_CALS_ORIENTATION, 3);
        Select(dialog, CI_IDC_CALS_TYPE, 0);
        PostClick(dialog, IDOK);
      },
      "the CALS setup dialog to close");
  EXPECT_EQ(orientations, (std::vector<std::string>{"0/270=0", "90/270=1", "180/270=2", "270/270=3"}));
  EXPECT_EQ(types, (std::vector<std::string>{"Type 1=11", "Type 2=34"}));
  EXPECT_EQ(orientation, 1);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(Stored("CALSOptions", "Orientation"), 3);
  EXPECT_EQ(Stored("CALSOptions", "SubFormat"), 11);
}

// 62 is neither 11 nor 34, so the list falls back to position 0. That fallback is for display
// only: after Cancel the storage still holds 62 and not the 11 of the entry shown.
TEST(CALSSetupDialog, AnUnknownSubFormatShowsTypeOneAndCancelKeepsIt) {
  Store("CALSOptions", "SubFormat", 62);
  CICalsImageFormat format;
  int type = -1;
  RunOptions(
      format, 1,
      [&](CWnd* dialog) {
        type = Selected(dialog, CI_IDC_CALS_TYPE);
        PostClick(dialog, IDCANCEL);
      },
      "the CALS setup dialog to close");
  EXPECT_EQ(type, 0);
  EXPECT_EQ(Stored("CALSOptions", "SubFormat"), 62);
}

// The list starts at the value 1, so 0 lies just below it and 3 just above. Both open on position
// 0, and an OK without any choice replaces the stored number by 1.
TEST(SunRasSetupDialog, AStoredCompressionOutsideTheListShowsUncompressedAndOkStoresOne) {
  for (int stored : {0, 3}) {
    SCOPED_TRACE(stored);
    Store("SunRasterOptions", "Compression", stored);
    CISunRasImageFormat format;
    std::vector<std::string> items;
    int selected = -1;
    RunOptions(
        format, 1,
        [&](CWnd* dialog) {
          items = Items(dialog, CI_IDC_SUNRAS_COMPRESSION);
          selected = Selected(dialog, CI_IDC_SUNRAS_COMPRESSION);
          PostClick(dialog, IDOK);
        },
        "the SUN Raster setup dialog to close");
    EXPECT_EQ(items, (std::vector<std::string>{"Uncompressed=1", "Byte compressed=2"}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(Stored("SunRasterOptions", "Compression"), 1);
  }
}

TEST(TraceSetupDialogs, EachFormatEditsItsOwnSectionWithinTheRanges) {
  struct Format {
    // The table holds functions that build a format, not the formats themselves, so each case
    // starts with a new object and both classes fit into one table through their common base.
    std::function<std::unique_ptr<CIOutputFormat>()> make;
    const char* section;
    // Section of the sibling format. It receives the same start values, and the checks at the end
    // of the loop expect it unchanged, which exposes a dialog that writes to the wrong section.
    const char* other;
    int templateId;
  };
  struct Case {
    const char* speckle;
    int boxes;
    int speckleStored;
    int layerStored;
    int unitStored;
  };
  const Format formats[] = {
      {[] { return std::make_unique<CIDXBImageFormat>(); }, "DXBOptions", "DXFOptions", CI_DLG_DXB_SETUP},
      {[] { return std::make_unique<CIDXFImageFormat>(); }, "DXFOptions", "DXBOptions", CI_DLG_DXF_SETUP},
  };
  // A refused speckle keeps the dialog open; the Cancel that follows then
  // stores what was read, the layer and unit typed before included.
  const Case cases[] = {{"16", 1, 4, 3, 7}, {"15", 0, 15, 99, 1}};
  // Runs each speckle for each format. With "15" the dialog closes on OK and stores 15, layer 99
  // and unit 1. With "16" OK is refused, and after the Cancel the section holds the values it
  // started with: speckle 4, layer 3 and unit 7.
  for (const Format& f : formats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.section) + " speckle " + c.speckle);
      // Both sections are filled again for every case, since an accepted case leaves its own
      // section changed.
      for (const char* section : {f.section, f.other}) {
        Store(section, "Layer", 3);
        Store(section, "UnitIsMM", 7);
        Store(section, "Speckle", 4);
        Store(section, "Error", 4);
      }
      std::unique_ptr<CIOutputFormat> format = f.make();
      int unit = -1;
      std::vector<int> shown;
      ScriptedMessageBoxes boxes;
      RunOptions(
          *format, 1,
          [&](CWnd* dialog) {
            unit = Selected(dialog, CI_IDC_TRACE_UNIT);
            Type(dialog, CI_IDC_TRACE_SPECKLE, c.speckle);
            Type(dialog, CI_IDC_TRACE_LAYER, "99");
            Select(dialog, CI_IDC_TRACE_UNIT, 1);
            PostClick(dialog, IDOK);
            PostClick(dialog, IDCANCEL);
          },
          "the trace setup dialog to close", &shown);
      // Comparing with a list of one id also proves that one dialog was opened and not several.
      EXPECT_EQ(shown, std::vector<int>{f.templateId});
      EXPECT_EQ(unit, 0);  // 7 is no unit: inch
      EXPECT_EQ(boxes.Count(), c.boxes);
      EXPECT_EQ(Stored(f.section, "Speckle"), c.speckleStored);
      EXPECT_EQ(Stored(f.section, "Layer"), c.layerStored);
      EXPECT_EQ(Stored(f.section, "UnitIsMM"), c.unitStored);
      EXPECT_EQ(Stored(f.other, "Layer"), 3);
      EXPECT_EQ(Stored(f.other, "UnitIsMM"), 7);
    }
  }
}

// ---------------------------------------------------------------------------
// Check boxes: GTX Group 3 and 4, the debug format

TEST(GTXSetupDialogs, TheBoxShowsTheStoredBitOrderOfItsOwnSection) {
  // Every row starts with the box checked and clears it. OK then stores 0 in the format's own
  // section; Cancel leaves the 1. The other section must stay at 1 in each case, so a dialog
  // writing to its sibling's section fails.
  struct Case {
    std::function<std::unique_ptr<CIOutputFormat>()> make;
    const char* section;
    const char* other;
    int button;
    int stored;
  };
  const Case cases[] = {
      {[] { return std::make_unique<CIGTXg3ImageFormat>(); }, "GTXG3Options", "GTXG4Options", IDOK, 0},
      {[] { return std::make_unique<CIGTXg4ImageFormat>(); }, "GTXG4Options", "GTXG3Options", IDOK, 0},
      {[] { return std::make_unique<CIGTXg3ImageFormat>(); }, "GTXG3Options", "GTXG4Options", IDCANCEL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + (c.button == IDOK ? " OK" : " Cancel"));
    Store(c.section, "BitOrder", 1);
    Store(c.other, "BitOrder", 1);
    std::unique_ptr<CIOutputFormat> format = c.make();
    UINT checked = 0;
    RunOptions(
        *format, 1,
        [&](CWnd* dialog) {
          // Read before the box is cleared on the next line; afterwards it would always be found
          // unchecked.
          checked = ::IsDlgButtonChecked(dialog->GetSafeHwnd(), CI_IDC_GTX_BIT_ORDER);
          ::CheckDlgButton(dialog->GetSafeHwnd(), CI_IDC_GTX_BIT_ORDER, BST_UNCHECKED);
          PostClick(dialog, c.button);
        },
        "the GTX setup dialog to close");
    EXPECT_EQ(checked, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(Stored(c.section, "BitOrder"), c.stored);
    EXPECT_EQ(Stored(c.other, "BitOrder"), 1);
  }
}

// This run calls the dialog interface directly and passes the value by pointer, instead of going
// through a format and its stored section. The call returns 1 after OK and after Cancel alike, so
// the caller learns the outcome from the value and not from the return.
TEST(BxlDFSetupDialog, GivesBackTheBoxOnOkAndTheValueItWasGivenOnCancel) {
  struct Case {
    int given;
    int button;
    int result;
  };
  // The script turns the box to the opposite of the given value. Traced: given 1, the box is
  // cleared and OK gives back 0; with Cancel the 1 remains. Given 0, the box is checked, yet
  // Cancel keeps the 0.
  for (const Case& c : {Case{1, IDOK, 0}, Case{1, IDCANCEL, 1}, Case{0, IDCANCEL, 0}}) {
    SCOPED_TRACE(std::to_string(c.given) + (c.button == IDOK ? " OK" : " Cancel"));
    ScriptedUi ui;
    UINT checked = 0;
    ui.script = [&](CWnd* dialog) {
      checked = ::IsDlgButtonChecked(dialog->GetSafeHwnd(), CI_IDC_BXLDF_PAD_PIXELS);
      ::CheckDlgButton(dialog->GetSafeHwnd(), CI_IDC_BXLDF_PAD_PIXELS, c.given ? BST_UNCHECKED : BST_CHECKED);
      PostClick(dialog, c.button);
    };
    int value = c.given;
    // Has to exist before the next call, which blocks until the dialog closes.
    suite_test::QuitWatchdog watchdog("the BxlDF setup dialog to close");
    EXPECT_EQ(ui.RunFormatOptionsDialog(CI_DLG_BXLDF_SETUP, 1, &value), 1);
    EXPECT_EQ(checked, static_cast<UINT>(c.given ? BST_CHECKED : BST_UNCHECKED));
    EXPECT_EQ(value, c.result);
  }
}

// ---------------------------------------------------------------------------
// Dispatch by template

TEST(FormatOptionsDispatch, EachFormatShowsItsOwnTemplateAndCaption) {
  struct Case {
    std::function<std::unique_ptr<CIOutputFormat>()> make;
    // Written as a plain number in all rows but the last, so a template that is renumbered fails
    // here even where its constant changes along with it.
    int templateId;
    // Compared byte for byte, so full-width and half-width characters are not interchangeable in
    // these strings.
    const char* caption;
  };
  const Case cases[] = {
      {[] { return std::make_unique<CITiffImageFormat>(); }, 130, "Tiff 設定"},
      {[] { return std::make_unique<CIBmpImageFormat>(); }, 171, "BMP 設定ﾀﾞｲｱﾛｸﾞ"},
      {[] { return std::make_unique<CIJPEGImageFormat>(); }, 132, "JPEG 設定"},
      {[] { return std::make_unique<CICalsImageFormat>(); }, 161, "CALS ﾌｫｰﾏｯﾄ設定"},
      {[] { return std::make_unique<CIDXBImageFormat>(); }, 163, "DxbTR ﾌｫｰﾏｯﾄ設定"},
      {[] { return std::make_unique<CIDXFImageFormat>(); }, 164, "DxfTR ﾌｫｰﾏｯﾄ設定"},
      {[] { return std::make_unique<CIGTXg3ImageFormat>(); }, 165, "GTX Group 3 ﾌｫｰﾏｯﾄ設定"},
      {[] { return std::make_unique<CIGTXg4ImageFormat>(); }, 166, "GTX Group 4 ﾌｫｰﾏｯﾄ設定"},
      {[] { return std::make_unique<CISunRasImageFormat>(); }, 167, "Sun Raster ﾌｫｰﾏｯﾄ設定"},
      {[] { return std::make_unique<CIBxlDFImageFormat>(); }, 176, "BxlDF 設定"},
      {[] { return std::make_unique<CIJEDMICSImageFormat>(); }, kJEDMICSSetupTemplate, "JEDMICS 設定"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<CIOutputFormat> format = c.make();
    std::string caption;
    std::vector<int> shown;
    RunOptions(
        *format, 1,
        [&](CWnd* dialog) {
          caption = Text(dialog->GetSafeHwnd());
          PostClick(dialog, IDCANCEL);
        },
        "a format's setup dialog to close", &shown);
    EXPECT_EQ(shown, std::vector<int>{c.templateId});
    EXPECT_EQ(caption, c.caption);
  }
}

// An id that belongs to no dialog returns 0, where a dialog that was shown returns 1. The value
// stays as it was and nothing is recorded as shown. No modal run starts, so there is no watchdog.
TEST(FormatOptionsDispatch, AFormatWithoutADialogShowsNothing) {
  ScriptedUi ui;
  int value = 3;
  EXPECT_EQ(ui.RunFormatOptionsDialog(999, 1, &value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(ui.shown.empty());
}

// A setup dialog that never opened (its template could not be shown, or its
// owner gave up before running it) has read nothing, so it must not write
// its unread values over the stored ones when it is destroyed.
TEST(SetupDialogs, ADialogThatNeverOpenedLeavesTheStoredValuesAlone) {
  struct Case {
    const char* section;
    const char* key;
    int stored;
    // Builds the dialog directly, without a format. It is later destroyed through a pointer to the
    // base class, which needs a virtual destructor in CXDialog for the derived clean-up to run.
    std::function<std::unique_ptr<CXDialog>()> make;
  };
  const Case cases[] = {
      {"TiffOptions", "TileLength", 300, [] { return std::make_unique<CITiffSetupDialog>(1); }},
      {"BmpOptions", "Direction", 1, [] { return std::make_unique<CIBmpSetupDialog>(1); }},
      {"JPEGOptions", "QualityFactor", 42, [] { return std::make_unique<CIJPEGSetupDialog>(16); }},
      {"CALSOptions", "SubFormat", 34, [] { return std::make_unique<CICALSSetupDialog>(1); }},
      {"DXBOptions", "Speckle", 9, [] { return std::make_unique<CIDXBSetupDialog>(1); }},
      {"GTXG4Options", "BitOrder", 1, [] { return std::make_unique<CIGTXg4SetupDialog>(1); }},
      {"SunRasterOptions", "Compression", 1, [] { return std::make_unique<CISunRasSetupDialog>(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    Store(c.section, c.key, c.stored);
    {
      // The inner block ends the dialog's life before the storage is checked. A write from its
      // destructor would come after the check if the dialog lived until the end of the loop body.
      std::unique_ptr<CXDialog> dialog = c.make();
      // The dialog is prepared, but no modal run follows, which is the state this test is about.
      rastra_PrepareDialog(dialog.get());
    }
    EXPECT_EQ(Stored(c.section, c.key), c.stored);
  }
}

}  // namespace
