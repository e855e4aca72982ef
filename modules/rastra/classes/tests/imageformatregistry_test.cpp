/*
 * Checks an ordered list of image formats and the file dialog filter texts made from it. The
 * fixture fills a new registry from a table of rows for each of its cases, and the expected
 * numbers and positions depend on the order of that table. GetFilter writes pairs of description
 * and pattern into a buffer, which Split takes apart again, and it also stores its mask, which
 * later lookups with mask 0 use, so the order of those calls matters. The last cases cover who
 * deletes the formats and how an options dialog reaches a replaceable device interface.
 */
#include "rastra_imageformatregistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "format_table_support.h"
#include "rastra_deviceui.h"

namespace {

using fmttest::Row;

// The texts of a filter text up to its empty terminator; fails when the
// text runs past `size` without one.
std::vector<std::string> Split(const char* buffer, unsigned size) {
  std::vector<std::string> parts;
  unsigned pos = 0;
  while (pos < size && buffer[pos] != '\0') {
    // The search is limited to the bytes that remain, so a text without its zero is reported
    // instead of being read past the buffer.
    const char* end = static_cast<const char*>(std::memchr(buffer + pos, '\0', size - pos));
    if (!end) {
      ADD_FAILURE() << "filter text without a terminator inside its size";
      return parts;
    }
    parts.emplace_back(buffer + pos, end);
    pos = static_cast<unsigned>(end - buffer) + 1;
  }
  // Here the last text ended exactly at the size and left no room for the closing zero. A dialog
  // reading such a list would run on behind the buffer.
  if (pos >= size) ADD_FAILURE() << "filter text without its final empty text";
  return parts;
}

class RegistryTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for every case, so the mask stored by a filter text in one
  // case is not seen by the next.
  void SetUp() override { fmttest::Fill(registry, fmttest::StartupRows()); }
  CIImageFormatRegistry registry;
};

TEST_F(RegistryTest, KeepsTheOrderOfRegistration) {
  const auto& rows = fmttest::StartupRows();
  ASSERT_EQ(registry.GetCount(), static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    CIImageFormat* f = registry.GetAt(static_cast<int>(i));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetFormat(), rows[i].number) << i;
    EXPECT_STREQ(f->GetDescription(), rows[i].description);
    EXPECT_EQ(std::string(f->GetPattern()), std::string("*.") + rows[i].extension);
    EXPECT_STREQ(f->GetExtension(), rows[i].extension);
    EXPECT_EQ(f->DataType(), rows[i].dataTypes);
    EXPECT_EQ(f->HasOptionsDialog(), rows[i].options);
    EXPECT_EQ(f->CanBeLoaded(), rows[i].loadable);
    EXPECT_EQ(f->GetShortName().GetLength(), 0);
  }
  EXPECT_EQ(registry.GetAt(-1), nullptr);
  EXPECT_EQ(registry.GetAt(registry.GetCount()), nullptr);
}

TEST_F(RegistryTest, OpenDialogFilterListsLoadableFormatsAndCalsOnce) {
  char buffer[2048];
  registry.GetFilter(buffer, sizeof buffer, 3, 1, "All");
  const auto parts = Split(buffer, sizeof buffer);
  ASSERT_GE(parts.size(), 2u);
  EXPECT_EQ(parts[0], "All");
  // All-entry: every bilevel format's pattern, duplicates and write-only
  // formats included.
  const std::string& all = parts[1];
  std::size_t cal = 0;
  // The search resumes one character behind each hit, so both CALS formats are counted. The
  // pattern of the all-entry keeps duplicates, while the list of entries checked below shows CALS
  // once.
  for (std::size_t p = all.find("*.cal"); p != std::string::npos; p = all.find("*.cal", p + 1)) ++cal;
  EXPECT_EQ(cal, 2u) << all;
  EXPECT_NE(all.find("*.000"), std::string::npos);
  EXPECT_EQ(all.find("*.jpg"), std::string::npos);
  // Searching backwards from position 0 can only match at the very start, so this tests how the
  // pattern begins.
  EXPECT_EQ(all.rfind("*.bmp;*.cal;*.cit", 0), 0u) << all;

  std::vector<std::string> descriptions;
  // The first two parts are the all-entry, so descriptions sit at the even places from 2 on, each
  // followed by its pattern.
  for (std::size_t i = 2; i + 1 < parts.size(); i += 2) descriptions.push_back(parts[i]);
  ASSERT_EQ(parts.size() % 2, 0u);
  EXPECT_EQ(std::count(descriptions.begin(), descriptions.end(), "CALS (*.cal)"), 1);
  EXPECT_EQ(std::count(descriptions.begin(), descriptions.end(), "FAX (*.000)"), 0);
  EXPECT_EQ(std::count(descriptions.begin(), descriptions.end(), "FAX Tiff (*.tif)"), 0);
  EXPECT_EQ(std::count(descriptions.begin(), descriptions.end(), "JPEG (*.jpg)"), 0);
  EXPECT_EQ(std::count(descriptions.begin(), descriptions.end(), "GEM(*.img)"), 1);
  EXPECT_EQ(registry.GetCurrentMask(), 3u);

  // The index of an entry counts the all-entry as the first.
  const auto tiff = std::find(descriptions.begin(), descriptions.end(), "TIFF (*.tif)");
  ASSERT_NE(tiff, descriptions.end());
  const int position = static_cast<int>(tiff - descriptions.begin()) + 1;
  // Positions count from 1, and a last argument of 1 adds the all-entry in front. CALS is the
  // second format listed, so it becomes 3. An answer of 0 means the text is not in the list,
  // either because the format cannot be loaded or because the description does not match in full.
  EXPECT_EQ(registry.GetIndex(3, 1, "TIFF (*.tif)", 1), position + 1);
  EXPECT_EQ(registry.GetIndex(3, 1, "TIFF (*.tif)", 0), position);
  EXPECT_EQ(registry.GetIndex(3, 1, "CALS (*.cal)", 1), 3);
  EXPECT_EQ(registry.GetIndex(3, 1, "FAX (*.000)", 1), 0);
  EXPECT_EQ(registry.GetIndex(3, 0, "FAX (*.000)", 0), 6);
  EXPECT_EQ(registry.GetIndex(3, 1, "TIFF", 1), 0);
}

TEST_F(RegistryTest, SaveAsFilterForGreyListsOnlyGreyWriters) {
  char buffer[2048];
  // Without a text for it there is no all-entry, and the list begins directly with the first
  // format.
  registry.GetFilter(buffer, sizeof buffer, 128, 0, nullptr);
  const auto parts = Split(buffer, sizeof buffer);
  const std::vector<std::string> expected = {
      "Windows Bitmap (*.bmp)", "*.bmp", "Image Systems Grayscale (*.igs)", "*.igs", "JPEG (*.jpg)", "*.jpg",
      "PC Paintbrush (*.pcx)",  "*.pcx", "SUN Raster Image (*.ras)",        "*.ras", "TIFF (*.tif)", "*.tif"};
  EXPECT_EQ(parts, expected);
}

TEST_F(RegistryTest, LookupsByNumberMaskAndPath) {
  EXPECT_EQ(registry.GetImageFormatDescription(3), nullptr);
  EXPECT_STREQ(registry.GetImageFormatDescription(2), "CALS (*.cal)");
  EXPECT_STREQ(registry.GetImageFormatDescription(19), "GEM(*.img)");
  EXPECT_STREQ(registry.GetImageFormatDescription(28), "GTX Runlength(*.rnl)");
  EXPECT_EQ(registry.IsDataTypeSupported(20, 2), 0);
  EXPECT_EQ(registry.IsDataTypeSupported(20, 16), 1);
  EXPECT_EQ(registry.IsDataTypeSupported(31, 2), 1);
  EXPECT_EQ(registry.IsDataTypeSupported(3, 2035), 0);

  // Mask 0 is the mask of the last filter text.
  EXPECT_EQ(registry.GetImageFormat(0, 0u), nullptr);
  char buffer[2048];
  registry.GetFilter(buffer, sizeof buffer, 16, 0, nullptr);
  ASSERT_NE(registry.GetImageFormat(0, 0u), nullptr);
  EXPECT_EQ(registry.GetImageFormat(0, 0u)->GetFormat(), 0);
  ASSERT_NE(registry.GetImageFormat(5, 0u), nullptr);
  // The index counts from 0 over the formats that accept the mask, not over the whole registry:
  // the second one that takes mask 16 has number 8.
  EXPECT_EQ(registry.GetImageFormat(1, 0u)->GetFormat(), 8);
  EXPECT_EQ(registry.GetImageFormat(2, 0u)->GetFormat(), 20);
  EXPECT_EQ(registry.GetImageFormat(5, 0u)->GetFormat(), 31);
  EXPECT_EQ(registry.GetImageFormat(6, 0u), nullptr);  // six accept colour lines
  EXPECT_EQ(registry.GetImageFormat(-1, 0u), nullptr);
  // 29 formats take bilevel lines; the last is the second CALS.
  ASSERT_NE(registry.GetImageFormat(28, 3u), nullptr);
  EXPECT_EQ(dynamic_cast<fmttest::RowFormat&>(*registry.GetImageFormat(28, 3u)).Tag(), 11);
  EXPECT_EQ(registry.GetImageFormat(29, 3u), nullptr);

  // "tif" is TIFF to the core: neither FAX Tiff nor the W&W TIFF answers.
  CIImageFormat* tif = registry.GetImageFormat("scan.tif");
  ASSERT_NE(tif, nullptr);
  EXPECT_EQ(tif->GetFormat(), 31);
  ASSERT_NE(registry.GetImageFormat("a/b.BMP"), nullptr);
  EXPECT_EQ(registry.GetImageFormat("a/b.BMP")->GetFormat(), 0);
  EXPECT_EQ(registry.GetImageFormat("noextension"), nullptr);
  EXPECT_EQ(registry.GetImageFormat("x.unknown"), nullptr);
  EXPECT_EQ(registry.GetImageFormat(static_cast<const char*>(nullptr)), nullptr);
}

// GetFilter never writes past the size; an all-entry that does not fit
// leaves an empty text, an entry that does not fit ends the text before it.
TEST_F(RegistryTest, FilterTextStaysInsideItsSize) {
  char full[2048];
  registry.GetFilter(full, sizeof full, 2035, 0, "All");
  const auto parts = Split(full, sizeof full);
  // Each text is counted with its own zero, but the zero that closes the whole list is not
  // included. That is why the sizes below need one byte more before an entry fits.
  std::size_t allLength = parts[0].size() + 1 + parts[1].size() + 1;
  std::size_t firstEntry = parts[2].size() + 1 + parts[3].size() + 1;

  struct Case {
    unsigned size;
    std::size_t texts;  // texts before the empty one
  };
  const Case cases[] = {
      {1, 0},
      {2, 0},
      {static_cast<unsigned>(allLength), 0},  // one short for the final zero
      {static_cast<unsigned>(allLength + 1), 2},
      {static_cast<unsigned>(allLength + firstEntry), 2},
      {static_cast<unsigned>(allLength + firstEntry + 1), 4},
  };
  for (const Case& c : cases) {
    // Sixteen marked bytes behind the stated size reveal any write past it.
    std::vector<char> buffer(c.size + 16, '#');
    registry.GetFilter(buffer.data(), c.size, 2035, 0, "All");
    for (std::size_t i = c.size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '#') << "size " << c.size;
    EXPECT_EQ(Split(buffer.data(), c.size).size(), c.texts) << "size " << c.size;
  }
  char none[4] = {'#', '#', '#', '#'};
  // With size 0 not even a terminator may be written, yet the mask is still stored, as the last
  // check shows.
  registry.GetFilter(none, 0, 2035, 0, "All");
  EXPECT_EQ(none[0], '#');
  EXPECT_EQ(registry.GetCurrentMask(), 2035u);
}

TEST(RegistryOwnership, DeletesItsFormats) {
  // The counter is static because a member function of a local class cannot use the automatic
  // variables around it.
  static int deleted = 0;
  struct Counted : fmttest::RowFormat {
    using RowFormat::RowFormat;
    ~Counted() override { ++deleted; }
  };
  {
    CIImageFormatRegistry registry;
    registry.Add(new Counted(Row{31, "TIFF (*.tif)", "tif", 2035, 21, 1, 1}));
    // A null format is ignored and takes no place, so the count below is 2.
    registry.Add(nullptr);
    registry.Add(new Counted(Row{0, "Windows Bitmap (*.bmp)", "bmp", 2035, 33, 1, 1}));
    EXPECT_EQ(registry.GetCount(), 2);
  }
  // The registry has left its scope here and has deleted both formats it was given, so a caller
  // must not delete a format after adding it.
  EXPECT_EQ(deleted, 2);
}

// The options dialog of a format goes through the device interface with
// its template and data type and answers 1 however it ends; headless it
// shows nothing and answers 1 too.
TEST(FormatOptionsDialog, GoesThroughTheDeviceInterface) {
  struct Ui : CIDeviceUi {
    int RunFormatOptionsDialog(int templateId, int dataType, int* value) override {
      calls.push_back({templateId, dataType});
      // The pointer is null when a format opens its dialog without asking for a value, as
      // InvokeOptionsDialog does below.
      if (value) *value = 7;
      return 1;
    }
    std::vector<std::pair<int, int>> calls;
  };
  struct Format : fmttest::RowFormat {
    using RowFormat::RowFormat;
    int InvokeOptionsDialog(int dataType) override { return RunOptionsDialog(130, dataType); }
    int Debug(int* value) { return RunOptionsDialog(176, 2, value); }
  };
  Format format(Row{31, "TIFF (*.tif)", "tif", 2035, 21, 1, 1});
  int value = 0;
  EXPECT_EQ(format.InvokeOptionsDialog(16), 1);
  EXPECT_EQ(format.Debug(&value), 1);
  // No dialog was shown, so the caller's value is left as it was although the answer is 1.
  EXPECT_EQ(value, 0);
  {
    Ui ui;
    CIDeviceUi* previous = CISetDeviceUi(&ui);
    EXPECT_EQ(format.InvokeOptionsDialog(16), 1);
    EXPECT_EQ(format.Debug(&value), 1);
    // The earlier interface is put back before the local one is destroyed. Otherwise the library
    // would keep a pointer to a dead object, and later cases in the same process would use it.
    CISetDeviceUi(previous);
    EXPECT_EQ(ui.calls, (std::vector<std::pair<int, int>>{{130, 16}, {176, 2}}));
    EXPECT_EQ(value, 7);
  }
  // The base answers 0 and a format without texts has an empty pattern.
  struct Bare : CIStdImageFormat {
    CIOutputDevice* CreateOutputDevice(int, CXString) override { return nullptr; }
  };
  Bare bare;
  EXPECT_EQ(bare.InvokeOptionsDialog(2), 0);
  EXPECT_EQ(bare.GetFormat(), 0);
  EXPECT_STREQ(bare.GetDescription(), "");
  // A format that names no data types matches no mask, not even one with many bits set.
  EXPECT_EQ(bare.Match(2035), 0);
}

}  // namespace
