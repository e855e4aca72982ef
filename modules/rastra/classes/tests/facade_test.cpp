/*
 * Drives the facade's file handles on small grey TIFFs: writing a file back over itself, opening a
 * missing file, and asking for a file's properties. A helper writes the sample picture with the
 * core's writer and another reads a file back through the handles, so results are compared as
 * plain rows of bytes. In the overwrite test input and output share one path, and so the lines are
 * held in memory until the input has been read to its end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "raster_test_util.h"
#include "rastra_facade.h"

namespace {

using rastra_test::Bytes;
using rastra_test::Desc;

class FacadeFiles : public rastra_test::CoreTest {
 protected:
  // A grey TIFF of the core's writer: byte (x, y) = y * 16 + x.
  std::string GreyTiff(int width, int height) {
    std::vector<Bytes> lines;
    for (int y = 0; y < height; ++y) {
      Bytes row;
      // Byte (3, 2) is 2 * 16 + 3 = 35. Up to 16 columns and 16 rows each pixel has a value of its
      // own, so a swapped row or column is noticed.
      for (int x = 0; x < width; ++x) row.push_back(uint8_t(y * 16 + x));
      lines.push_back(row);
    }
    const std::string path = Path("grey.tif");
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this function must
    // return the path.
    EXPECT_EQ(raster_test::WriteImage(path, CI_TYPE_TIFF, Desc(CI_KIND_GREY), lines), 0);
    return path;
  }

  // Every line of the file at `path` read through the facade's handles.
  static std::vector<Bytes> ReadAll(const std::string& path) {
    std::vector<Bytes> lines;
    std::unique_ptr<CFInputDevice> input(rastra::CreateInputFile(const_cast<char*>(path.c_str())));
    EXPECT_EQ(input->Open(0), 1) << "open " << path;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(input->GetMaxBufferSize()) + 1);
    CIImageData line;
    // Each line is copied out before the next Read reuses the buffer. The width serves as the byte
    // count, which holds for grey, with one byte to a pixel.
    while (input->Read(buffer.data(), static_cast<unsigned>(buffer.size()), &line) == 1)
      lines.emplace_back(line.GetBuffer(), line.GetBuffer() + line.GetWidth());
    EXPECT_EQ(input->Close(), 1);
    return lines;
  }
};

TEST_F(FacadeFiles, AnOutputFileLikeATiffInputWritesTiffAgainToItsNameWithWarning13) {
  const std::string path = GreyTiff(8, 3);
  const std::vector<Bytes> before = ReadAll(path);
  ASSERT_EQ(before.size(), 3u);

  std::unique_ptr<CFInputDevice> input(rastra::CreateInputFile(const_cast<char*>(path.c_str())));
  ASSERT_EQ(input->Open(0), 1);
  std::unique_ptr<CFOutputDevice> output(rastra::CreateOutputFile(input.get(), 0));
  ASSERT_NE(output, nullptr);
  // The warning is asked for before Open, while the existing file is still whole.
  EXPECT_EQ(output->CheckForWarning(CI_ERR_DEST_EXISTS), 1);
  char title[512];
  ASSERT_GT(output->GetTitle(title, sizeof title), 0);
  EXPECT_EQ(std::string(title), path);
  EXPECT_EQ(output->GetDataType(), input->GetDataType());

  // The lines, each inverted, written back over the file in its format.
  std::vector<unsigned char> buffer(static_cast<std::size_t>(input->GetMaxBufferSize()) + 1);
  std::vector<Bytes> inverted;
  CIImageData line;
  // All lines are taken before the output opens, since opening it for writing touches the very
  // file being read.
  while (input->Read(buffer.data(), static_cast<unsigned>(buffer.size()), &line) == 1) {
    Bytes row(line.GetBuffer(), line.GetBuffer() + line.GetWidth());
    // The value 35 becomes 220. Inverting makes sure that an untouched old file cannot pass the
    // final comparison.
    for (auto& b : row) b = static_cast<uint8_t>(255 - b);
    inverted.push_back(row);
  }
  ASSERT_EQ(inverted.size(), 3u);
  // The input is still open here because the output takes it as its model; it is closed right
  // after.
  ASSERT_EQ(output->Open(input.get(), 300), 1);
  ASSERT_EQ(input->Close(), 1);
  std::unique_ptr<CFWritePipe> pipe(rastra::CreateWritePipe(output.get(), nullptr));
  // Eight is the length in bytes of one grey line of this picture.
  ASSERT_EQ(pipe->Open(8), 1);
  for (Bytes& row : inverted) {
    CIImageData out(row.data(), 8, 1, input->GetDataType());
    ASSERT_EQ(pipe->Write(&out), 1);
  }
  ASSERT_EQ(pipe->Flush(), 1);
  ASSERT_EQ(output->Close(), 1);
  // The pipe goes before the output it was made over, and both are gone before the file is read
  // again.
  pipe.reset();
  output.reset();

  EXPECT_EQ(ReadAll(path), inverted);
}

TEST_F(FacadeFiles, AnInputFileIsNotOpenedByItsCreation) {
  const std::string missing = Path("missing.tif");
  std::unique_ptr<CFInputDevice> input(rastra::CreateInputFile(const_cast<char*>(missing.c_str())));
  ASSERT_NE(input, nullptr);
  // A missing file still yields a handle; the failure appears at Open, with its code kept in the
  // handle.
  EXPECT_EQ(input->Open(0), 0);
  EXPECT_EQ(input->GetLastError(), CI_ERR_OPEN_READ);
}

TEST_F(FacadeFiles, ThePropertyDetectorHandleDescribesAFile) {
  const std::string path = GreyTiff(8, 3);
  std::unique_ptr<CFImagePropertyDetector> detector(
      rastra::CreateImagePropertyDetector(const_cast<char*>(path.c_str())));
  // The starting values differ from the expected ones, so a getter that returns 100 without
  // filling its argument is caught.
  int width = 0, height = 0, format = -1;
  EXPECT_EQ(detector->GetWidth(&width), 100);
  EXPECT_EQ(detector->GetHeight(&height), 100);
  EXPECT_EQ(detector->GetFormat(&format), 100);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(format, CI_TYPE_TIFF);
}

}  // namespace
