/*
 * Checks the facade's file creation by public format number, and its queries to the format
 * registry. The base fixture builds small bilevel sheets, writes them line by line through an
 * output file, and reads them back into the same packed form, so that a round trip is a plain
 * vector comparison. The derived fixture adds four formats to the application's registry, which is
 * shared state, and resets it afterwards. Its test then goes from a registered format's handle to
 * a written file and back through the same reader.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "raster_test_util.h"
#include "whole_file.h"
#include "rastra_app.h"
#include "rastra_bmpformat.h"
#include "rastra_calsformat.h"
#include "rastra_facade.h"
#include "rastra_imageformatregistry.h"
#include "rastra_jpegformat.h"
#include "rastra_tiffformat.h"

namespace {

using rastra_test::Bytes;

class FacadeFormats : public rastra_test::CoreTest {
 protected:
  // A bilevel image of `height` packed lines of 16 pixels: line y has y + 1
  // black pixels at the left.
  static std::vector<Bytes> Sheet(int height) {
    std::vector<Bytes> lines;
    for (int y = 0; y < height; ++y) {
      const unsigned bits = 0xFFFFu >> (y + 1);
      lines.push_back({static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)});
    }
    return lines;
  }

  // Writes `lines` through the facade's output file of public number
  // `format`; false when anything fails.
  static bool WriteThrough(const std::string& path, int format, std::vector<Bytes> lines) {
    std::unique_ptr<CFOutputDevice> output(
        rastra::CreateOutputFile(const_cast<char*>(path.c_str()), format, CI_DT_PACKED));
    if (!output) return false;
    if (output->Open(300, static_cast<int>(lines.size())) != 1) return false;
    // The lines were taken by value, so CIImageData gets a writable pointer and the caller's sheet
    // stays untouched.
    for (Bytes& row : lines) {
      CIImageData line(row.data(), 16, 1, CI_DT_PACKED);
      if (output->Write(&line) != 1) return false;
    }
    return output->Close() == 1;
  }

  // The lines of `path` read through the facade, as packed lines of 16
  // pixels (run-length lines packed).
  static std::vector<Bytes> ReadBack(const std::string& path) {
    std::vector<Bytes> lines;
    std::unique_ptr<CFInputDevice> input(rastra::CreateInputFile(const_cast<char*>(path.c_str())));
    EXPECT_EQ(input->Open(0), 1) << "open " << path;
    // The extra byte keeps the buffer from being empty even if the reported size is 0.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(input->GetMaxBufferSize()) + 1);
    CIImageData line;
    while (input->Read(buffer.data(), static_cast<unsigned>(buffer.size()), &line) == 1) {
      const unsigned char* p = line.GetBuffer();
      if (line.GetDataType() == CI_DT_PACKED) {
        // 16 pixels at one bit each are exactly two bytes.
        lines.emplace_back(p, p + 2);
        continue;
      }
      EXPECT_EQ(line.GetDataType(), CI_DT_RUNLENGTH);
      Bytes packed(2, 0);
      int x = 0;
      // Each byte is a run: the high bit means white, the low seven bits are its length, and a
      // zero byte ends the line. The bytes 01 8F give one black and 15 white pixels, packed as 7F
      // FF.
      for (; *p; ++p)
        for (int n = *p & 0x7F; n > 0; --n, ++x)
          if ((*p & 0x80) && x < 16) packed[std::size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
      // x goes on counting past 16 while the bits are no longer stored, so an overlong line fails
      // here and does not write beyond the two bytes.
      EXPECT_EQ(x, 16);
      lines.push_back(packed);
    }
    input->Close();
    return lines;
  }

  static Bytes FileBytes(const std::string& path) { return suite_test::ReadWholeFile<Bytes>(path); }
};

TEST_F(FacadeFormats, NumbersOutsideTheWrittenFormatsGiveNoOutputFile) {
  char path[] = "out.any";
  // 36 is the first number above the accepted range 0 to 35, and -1 lies just below it.
  for (int format : {36, -1, 37, 1000}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(rastra::CreateOutputFile(path, format, CI_DT_PACKED), nullptr);
  }
  for (int format = 0; format <= 35; ++format) {
    SCOPED_TRACE(format);
    std::unique_ptr<CFOutputDevice> output(rastra::CreateOutputFile(path, format, CI_DT_PACKED));
    EXPECT_NE(output, nullptr);
  }
  // Creating the object needs no path; nothing is opened here.
  std::unique_ptr<CFOutputDevice> unnamed(rastra::CreateOutputFile(nullptr, 31, CI_DT_PACKED));
  EXPECT_NE(unnamed, nullptr);
}

TEST_F(FacadeFormats, NumberThreeWritesTheSameCalsFileAsNumberTwo) {
  const std::vector<Bytes> sheet = Sheet(6);
  const std::string two = Path("two.cal");
  const std::string three = Path("three.cal");
  ASSERT_TRUE(WriteThrough(two, 2, sheet));
  ASSERT_TRUE(WriteThrough(three, 3, sheet));
  // Without this check, two empty files would count as equal.
  EXPECT_FALSE(FileBytes(two).empty());
  EXPECT_EQ(FileBytes(three), FileBytes(two));
  EXPECT_EQ(ReadBack(three), sheet);
}

TEST_F(FacadeFormats, BilevelRoundTripsThroughTiffAndBitmap) {
  const std::vector<Bytes> sheet = Sheet(5);
  for (auto [format, name] : {std::pair{31, "sheet.tif"}, std::pair{0, "sheet.bmp"}}) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    ASSERT_TRUE(WriteThrough(path, format, sheet));
    // The reader gets the path but not the format number, so this also covers its recognition of
    // the file.
    EXPECT_EQ(ReadBack(path), sheet);
  }
}

// The application's registry holding TIFF, bitmap, JPEG and CALS for the
// test; a fresh registry, as at load, afterwards.
class FacadeRegistry : public FacadeFormats {
 protected:
  void SetUp() override {
    FacadeFormats::SetUp();
    CIImageFormatRegistry* registry = rastra_GetApp()->GetImageFormatRegistry();
    registry->Add(new CIBmpImageFormat());
    registry->Add(new CICalsImageFormat());
    registry->Add(new CIJPEGImageFormat());
    registry->Add(new CITiffImageFormat());
  }
  void TearDown() override {
    // Replaces the registry before the base fixture is torn down, so the formats added here do not
    // reach later tests.
    rastra_GetApp()->InitInstance();
    FacadeFormats::TearDown();
  }
};

TEST_F(FacadeRegistry, RegistryQueriesGoToTheFormatRegistry) {
  // CreateOutputFile accepts 3 and 20, yet the queries give null and 0 for them, because the
  // answers come from the registered formats.
  EXPECT_EQ(rastra::GetImageFormatDescription(3), nullptr);
  EXPECT_STREQ(rastra::GetImageFormatDescription(31), "TIFF (*.tif)");
  EXPECT_EQ(rastra::IsDataTypeSupported(20, CI_DT_PACKED), 0);
  EXPECT_EQ(rastra::IsDataTypeSupported(31, CI_DT_PACKED), 1);

  // Every registered format in turn, then none.
  int count = 0;
  // The caller owns the returned handle, so it is freed at the end of each pass, and a null one
  // ends the loop.
  while (std::unique_ptr<CFImageFormat> format{rastra::GetImageFormat(count, 0xFFFFFFFFu)}) {
    EXPECT_NE(format->GetDescription(), nullptr);
    EXPECT_EQ(format->Match(format->DataType()), 1);
    ++count;
    // Stops the test if the index were ignored and the loop could not end.
    ASSERT_LT(count, 100) << "GetImageFormat never ran out of formats";
  }
  // A lower bound, since SetUp adds four formats to whatever the registry already holds.
  EXPECT_GE(count, 4);
  EXPECT_EQ(rastra::GetImageFormat(-1, 0xFFFFFFFFu), nullptr);

  // The TIFF format's handle makes an output file that writes TIFF.
  std::unique_ptr<CFImageFormat> tiff;
  for (int i = 0; i < count && !tiff; ++i) {
    std::unique_ptr<CFImageFormat> f(rastra::GetImageFormat(i, 0xFFFFFFFFu));
    // The handle is found by its description, so the test does not depend on the order of
    // registration.
    if (std::string(f->GetDescription()) == "TIFF (*.tif)") tiff = std::move(f);
  }
  ASSERT_NE(tiff, nullptr);
  const std::string path = Path("via_format.tif");
  std::unique_ptr<CFOutputDevice> output(tiff->CreateOutputFile(const_cast<char*>(path.c_str()), CI_DT_PACKED));
  ASSERT_NE(output, nullptr);
  ASSERT_EQ(output->Open(300, 1), 1);
  // Four black pixels followed by twelve white ones.
  Bytes row = {0x0F, 0xFF};
  CIImageData line(row.data(), 16, 1, CI_DT_PACKED);
  ASSERT_EQ(output->Write(&line), 1);
  ASSERT_EQ(output->Close(), 1);
  EXPECT_EQ(ReadBack(path), (std::vector<Bytes>{row}));
}

}  // namespace
