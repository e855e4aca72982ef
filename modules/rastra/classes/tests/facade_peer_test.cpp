/*
 * Makes a bilevel TIFF with the core's writer, converts it to half size through the facade's
 * handles, and lets the tiffinfo program judge both files. The source is checked first, so a bad
 * input is not blamed on the conversion. Data then runs from the input device line by line into
 * the write pipe, through its scale filter and on to the output device. The handles depend on an
 * order: the input opens before the output, the output before the pipe, and the pipe is flushed
 * before the output closes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "peer_process.h"
#include "raster_test_util.h"
#include "rastra_facade.h"
#include "whole_file.h"

namespace {

using rastra_test::Bytes;
using rastra_test::Desc;

class FacadePeer : public rastra_test::CoreTest {};

// The width and length tiffinfo reports, or {-1, -1}.
std::pair<int, int> TiffInfoSize(const std::string& path, const std::string& report) {
  // A non-zero exit status of tiffinfo gives the same {-1, -1} as a report that cannot be parsed,
  // so a caller comparing sizes fails in both cases.
  if (suite_test::RunPeer({"/usr/bin/tiffinfo", path}, "", report, "") != 0) return {-1, -1};
  const std::string text = suite_test::ReadWholeFile(report);
  const std::size_t at = text.find("Image Width:");
  int width = -1, length = -1;
  if (at == std::string::npos ||
      std::sscanf(text.c_str() + at, "Image Width: %d Image Length: %d", &width, &length) != 2)
    return {-1, -1};
  return {width, length};
}

// A TIFF converted with the exported handles only: the input file, an
// output TIFF by number, a write pipe with a 50 % scale filter, the lines,
// Flush and Close. tiffinfo accepts the result, half the source's size.
TEST_F(FacadePeer, ATiffConvertedThroughTheHandlesAtHalfSizePassesTiffinfo) {
  ASSERT_EQ(access("/usr/bin/tiffinfo", X_OK), 0) << "tiffinfo is not installed";
  constexpr int kWidth = 64, kHeight = 40;
  std::vector<Bytes> rows;
  for (int y = 0; y < kHeight; ++y) {
    Bytes row(kWidth / 8, 0xFF);
    // The row index picks the cleared byte modulo 8: row 0 clears byte 0, row 9 clears byte 1,
    // that is pixels 8 to 15.
    row[std::size_t(y % (kWidth / 8))] = 0x00;  // a black diagonal band
    rows.push_back(row);
  }
  const std::string source = Path("source.tif");
  ASSERT_EQ(raster_test::WriteImage(source, CI_TYPE_TIFF, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), rows, -1, 300,
                                    kWidth),
            0);
  ASSERT_EQ(TiffInfoSize(source, Path("source.txt")), std::make_pair(kWidth, kHeight));

  const std::string target = Path("half.tif");
  std::unique_ptr<CFInputDevice> input(rastra::CreateInputFile(const_cast<char*>(source.c_str())));
  ASSERT_EQ(input->Open(0), 1);
  std::unique_ptr<CFOutputDevice> output(
      rastra::CreateOutputFile(const_cast<char*>(target.c_str()), 31, input->GetDataType()));
  ASSERT_NE(output, nullptr);
  ASSERT_EQ(output->Open(input.get(), 0), 1);
  // Declared after the output, which it receives as a raw pointer, so an early return from a
  // failed ASSERT destroys the pipe first.
  std::unique_ptr<CFWritePipe> pipe(rastra::CreateWritePipe(output.get(), input->GetPalette()));
  ASSERT_EQ(pipe->AddScaleFilter(50.0, 50.0, input->GetPalette(), nullptr), 1);
  ASSERT_EQ(pipe->Open(input->GetMaxBufferSize()), 1);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(input->GetMaxBufferSize()) + 1);
  CIImageData line;
  int lines = 0;
  while (input->Read(buffer.data(), static_cast<unsigned>(buffer.size()), &line) == 1) {
    ASSERT_EQ(pipe->Write(&line), 1) << "line " << lines;
    ++lines;
  }
  // The loop stops at any result other than 1, so a read error would look like the end of the
  // file; the count tells them apart.
  EXPECT_EQ(lines, kHeight);
  ASSERT_EQ(pipe->Flush(), 1);
  ASSERT_EQ(output->Close(), 1);
  ASSERT_EQ(input->Close(), 1);
  pipe.reset();

  // 64 x 40 at 50 % must come out as 32 x 20.
  EXPECT_EQ(TiffInfoSize(target, Path("half.txt")), std::make_pair(kWidth / 2, kHeight / 2));
}

}  // namespace
