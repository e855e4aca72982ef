// Damaged copies of Sun raster files of every depth and form: cut at
// several points, header fields raised past what the file holds, data
// spoiled. The reader reports the damage (or reads a whole image where the
// damage cannot be seen), never a shorter image, and never crashes, hangs or
// reads past the data.
#include "damaged_file.h"
#include "sunras_test_util.h"

namespace raster_test {
namespace {

using SunDamaged = rastra_test::CoreTest;

struct Source {
  const char* what;
  uint32_t depth, type;
  int width, height;
  bool map;  // a colour map of 256 entries (8 bits)
};

constexpr Source kSources[] = {
    {"1 bit, standard", 1, 1, 101, 37, false},
    {"1 bit, byte-encoded", 1, 2, 101, 37, false},
    {"8 bits with a colour map, standard", 8, 1, 101, 37, true},
    {"8 bits with a colour map, byte-encoded", 8, 2, 101, 37, true},
    {"8 bits, byte-encoded", 8, 2, 7, 13, false},
    {"24 bits, standard", 24, 1, 9, 37, false},
    {"24 bits, red first", 24, 3, 7, 13, false},
    {"24 bits, byte-encoded", 24, 2, 9, 37, false},
};

struct SourceFile {
  Bytes bytes;
  size_t header;  // header and colour map
};

SourceFile Build(const Source& s) {
  RasSpec spec;
  spec.depth = s.depth;
  spec.type = s.type;
  spec.width = uint32_t(s.width);
  spec.height = uint32_t(s.height);
  if (s.map) {
    spec.map_type = 1;
    spec.map_length = 768;
    Noise noise(5);
    for (int i = 0; i < 768; ++i) spec.map.push_back(noise.Next());
  }
  spec.data = SunData(NoiseImage(s.depth, s.type, s.width, s.height, uint32_t(s.width + s.depth)), s.depth, s.type,
                      s.width);
  return {MakeRas(spec), kSunHeader + spec.map.size()};
}

TEST_F(SunDamaged, TheSourcesReadWhole) {
  for (const Source& s : kSources) {
    SCOPED_TRACE(s.what);
    WriteAll(Path("whole.ras"), Build(s).bytes);
    const DamagedRead r = ReadDamaged(Path("whole.ras"), CI_TYPE_RAS);
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(s.height, r.height);
    EXPECT_EQ(s.height, r.delivered);
    EXPECT_EQ(-1, r.end);
  }
}

// Damage the reader must report: at the open or at a line, never as the end
// of a shorter image.
TEST_F(SunDamaged, CutFilesAndFieldsPastTheDataAreErrors) {
  for (const Source& s : kSources) {
    SCOPED_TRACE(s.what);
    const SourceFile f = Build(s);
    const size_t size = f.bytes.size();
    std::vector<Damaged> copies = CutCopies(f.bytes, f.header);
    copies.push_back({"cut after the header", CutTo(f.bytes, f.header)});
    copies.push_back({"cut a whole row short", CutTo(f.bytes, size - SunRowBytes(s.width, int(s.depth)))});
    copies.push_back({"height raised by one",
                      WithField(f.bytes, kSunHeight, uint32_t(s.height + 1), 4, true)});
    copies.push_back({"height raised to the largest", WithField(f.bytes, kSunHeight, 0x7FFFFFFF, 4, true)});
    copies.push_back({"width doubled", WithField(f.bytes, kSunWidth, uint32_t(2 * s.width), 4, true)});
    copies.push_back({"data length past the end", WithField(f.bytes, kSunLength, uint32_t(2 * size), 4, true)});
    copies.push_back({"data length one byte past the end",
                      WithField(f.bytes, kSunLength, uint32_t(size - f.header + 1), 4, true)});
    copies.push_back({"magic spoiled", Spoiled(f.bytes, 0, 1, 0x00)});
    copies.push_back({"depth spoiled", WithField(f.bytes, kSunDepth, 4, 4, true)});
    if (s.map) {
      copies.push_back({"map length past the end", WithField(f.bytes, kSunMapLength, uint32_t(size), 4, true)});
      copies.push_back({"map length raised by a row",
                        WithField(f.bytes, kSunMapLength, uint32_t(768 + SunRowBytes(s.width, int(s.depth))), 4,
                                  true)});
    }
    if (s.type == 2)
      copies.push_back({"data length short of the coded rows",
                        WithField(f.bytes, kSunLength, uint32_t((size - f.header) / 2), 4, true)});
    ExpectDamageReported(Path("cut"), CI_TYPE_RAS, copies);
  }
}

// Spoiled data the format cannot tell from pixels (any byte is a pixel,
// any code a run): a clear error or a whole image, no crash and no hang.
TEST_F(SunDamaged, SpoiledDataIsReadSafely) {
  for (const Source& s : kSources) {
    SCOPED_TRACE(s.what);
    const SourceFile f = Build(s);
    const size_t middle = f.header + (f.bytes.size() - f.header) / 2;
    std::vector<Damaged> copies = {
        {"first row spoiled with escapes", Spoiled(f.bytes, f.header, 16, 0x80)},
        {"middle spoiled with escapes", Spoiled(f.bytes, middle, 64, 0x80)},
        {"middle spoiled with zeros", Spoiled(f.bytes, middle, 64, 0x00)},
        {"last bytes spoiled with escapes", Spoiled(f.bytes, f.bytes.size() - 3, 3, 0x80)},
        {"map type spoiled", WithField(f.bytes, kSunMapType, 1, 4, true)},
        {"type spoiled to byte-encoded", WithField(f.bytes, kSunType, 2, 4, true)},
        {"type spoiled to uncompressed", WithField(f.bytes, kSunType, 1, 4, true)},
    };
    ExpectDamageReported(Path("spoiled"), CI_TYPE_RAS, copies, false);
  }
}

// Seeking into the part of a cut file that is missing: the seek or the
// read after it fails with the damage, it does not deliver a line.
TEST_F(SunDamaged, SeekingIntoTheMissingPartFails) {
  for (const Source& s : kSources) {
    SCOPED_TRACE(s.what);
    const SourceFile f = Build(s);
    WriteAll(Path("cut.ras"), CutTo(f.bytes, f.header + (f.bytes.size() - f.header) / 2));
    OpenedImage image(Path("cut.ras"), CI_TYPE_RAS);
    ASSERT_TRUE(image.ok());
    const int sought = image.Seek(s.height - 1);
    if (sought == 0) {
      Line line;
      EXPECT_EQ(0, image.Read(line));
      EXPECT_EQ(ci_err(CI_E_CORRUPT), image.error());
    } else {
      EXPECT_EQ(ci_err(CI_E_CORRUPT), sought);
    }
  }
}

}  // namespace
}  // namespace raster_test
