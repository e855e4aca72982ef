// The TIFF writer: file layout, directory entries, strips, tiles, byte
// orders, the printer road, and libtiff reading what it writes.
#include "formats/tiff/tiff.h"

#include <gtest/gtest.h>

#include "codecs/grp4fr.h"
#include "pf/spooler.h"
#include "tiff_test_peer.h"
#include "tiff_test_util.h"

using namespace g4test;
using rastra_test::Bytes;
using rastra_test::ReadAll;

namespace {

struct Lines {
  ci_pixdesc desc{};
  std::vector<Bytes> rows;
};

Lines bilevel(const Image& img) {
  Lines l;
  l.desc.kind = CI_KIND_BILEVEL;
  l.desc.form = CI_FORM_RUNS;
  for (const Pixels& px : img) {
    Bytes runs = runsOf(px);
    runs.pop_back();
    l.rows.push_back(runs);
  }
  return l;
}

// Grey, RGB or palette lines of a pattern.
Lines bytesImage(int kind, int palkind, int width, int height) {
  Lines l;
  l.desc.kind = kind;
  l.desc.form = kind == CI_KIND_COLOUR ? CI_FORM_RGB : 0;
  l.desc.palkind = palkind;
  for (int i = 0; i < 256; ++i) {
    l.desc.palette[i][0] = uint8_t(i);
    l.desc.palette[i][1] = uint8_t(255 - i);
    l.desc.palette[i][2] = uint8_t(i * 7);
  }
  const int bytes = palkind == CI_PAL_16 ? (width + 1) / 2 : (kind == CI_KIND_COLOUR && !palkind ? width * 3 : width);
  for (int y = 0; y < height; ++y) {
    Bytes row(static_cast<size_t>(bytes), 0);
    for (int x = 0; x < bytes; ++x) row[size_t(x)] = uint8_t((x * 5 + y * 3 + (x / 7) * (y / 5)) & 0xFF);
    l.rows.push_back(row);
  }
  return l;
}

class TiffWriter : public rastra_test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    setOptions(512, 0);
  }
  void TearDown() override {
    unsetenv("PF_SPOOL_RECORD");
    CoreTest::TearDown();
  }
  static void setOptions(int rowsPerStrip, int compression, int forced = -1, int tiled = 0, int tw = 256,
                         int tl = 256, int order = 0) {
    ci_ioctl_cmd cmd{};
    cmd.type = CI_TYPE_TIFF;
    const int32_t w[7] = {rowsPerStrip, compression, forced, tiled, tw, tl, order};
    std::copy(w, w + 7, cmd.words);
    ASSERT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd), 0);
  }
  // Writes lines through the writing channel; 0 or the first error.
  static int write(const std::string& path, const Lines& lines, int type = CI_TYPE_TIFF, int sink = CI_SINK_FILE,
                   int height = -1, int resolution = 300) {
    o_i req{};
    req.path = path.c_str();
    req.type = type;
    req.mode = CI_MODE_WRITE;
    req.sink = sink;
    req.height = height < 0 ? int(lines.rows.size()) : height;
    if (ci_open(&req) != 1) return req.error;
    int error = 0;
    for (const Bytes& row : lines.rows) {
      Bytes copy = row;
      copy.push_back(0);
      ci_line line{};
      line.handle = CI_HANDLE_WRITE;
      line.resolution = resolution;
      line.pixdesc = lines.desc;
      line.length = int(row.size());
      line.buffer = copy.data();
      line.capacity = int(copy.size());
      if (ci_write(&line) != 1) {
        error = line.error;
        break;
      }
    }
    const int closed = ci_close(CI_HANDLE_WRITE);
    return error ? error : (closed < 0 ? closed : 0);
  }
};

// The image as libtiff decodes it, in the core's terms: bilevel rows as
// pixels (1 white), other rows as their bytes.
std::vector<Bytes> peerRows(const tiffpeer::Decoded& d) {
  std::vector<Bytes> rows;
  for (const auto& r : d.rows) {
    if (d.bits == 1) {
      Pixels px = pixelsOfPacked(r.data(), int(d.width));
      if (d.photometric == 0)
        for (uint8_t& p : px) p ^= 1;
      rows.push_back(px);
    } else {
      rows.push_back(r);
    }
  }
  return rows;
}

std::vector<Bytes> expectedRows(const Lines& l, int width) {
  std::vector<Bytes> rows;
  for (const Bytes& r : l.rows) {
    if (l.desc.kind == CI_KIND_BILEVEL) {
      Pixels px = pixelsOfRuns(r.data(), int(r.size()));
      px.resize(size_t(width), 1);
      rows.push_back(px);
    } else {
      rows.push_back(r);
    }
  }
  return rows;
}

int firstRowDifference(const std::vector<Bytes>& a, const std::vector<Bytes>& b) {
  for (size_t y = 0; y < a.size() && y < b.size(); ++y)
    if (a[y] != b[y]) return int(y);
  return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

}  // namespace

TEST_F(TiffWriter, DataStartByKind) {
  struct Case {
    Lines lines;
    uint32_t dataStart;
    uint16_t entries, bits, samples, photometric;
  };
  const Case cases[] = {
      {bilevel(drawing(100, 10, 1)), 270, 20, 1, 1, 1},
      {bytesImage(CI_KIND_GREY, 0, 50, 10), 270, 20, 8, 1, 1},
      {bytesImage(CI_KIND_COLOUR, 0, 50, 10), 276, 20, 8, 3, 2},
      {bytesImage(CI_KIND_COLOUR, CI_PAL_16, 50, 10), 378, 21, 4, 1, 3},
      {bytesImage(CI_KIND_COLOUR, CI_PAL_256, 50, 10), 1818, 21, 8, 1, 3},
  };
  setOptions(0, 0);
  for (const Case& c : cases) {
    ASSERT_EQ(write(Path("k.tif"), c.lines), 0);
    const tifftest::Parsed p = tifftest::parse(ReadAll(Path("k.tif")));
    EXPECT_EQ(p.entries, c.entries);
    EXPECT_EQ(p.value(273), c.dataStart);
    EXPECT_EQ(p.value(278), 0xFFFFFFFFu);
    EXPECT_EQ(p.tags.at(258).count, c.samples);
    EXPECT_EQ(p.element(258, 0), c.bits);
    EXPECT_EQ(p.value(277), c.samples);
    EXPECT_EQ(p.value(262), c.photometric);
    EXPECT_EQ(p.value(281), (1u << c.bits) - 1) << "MaxSampleValue";
    EXPECT_EQ(p.value(279), p.file.size() - c.dataStart);
    // Entries ascending.
    EXPECT_TRUE(std::is_sorted(p.order.begin(), p.order.end()));
    // Resolution 300/1 right behind the directory.
    EXPECT_EQ(p.value(282), 12u * c.entries + 14);
    EXPECT_EQ(p.u32(p.value(282)), 300u);
    EXPECT_EQ(p.u32(p.value(282) + 4), 1u);
    if (c.entries == 21) {
      EXPECT_EQ(p.tags.at(320).count, c.bits == 4 ? 48u : 768u);
      EXPECT_EQ(p.value(320), 282u);
      // ColorMap: reds, greens, blues, each the palette byte x 256.
      const uint32_t n = c.bits == 4 ? 16 : 256;
      EXPECT_EQ(p.u16(282 + 2 * 3), 3u * 256);
      EXPECT_EQ(p.u16(282 + 2 * (n + 3)), (255u - 3) * 256);
      EXPECT_EQ(p.u16(282 + 2 * (2 * n + 3)), 21u * 256);
    }
  }
}

TEST_F(TiffWriter, ShortOrLongSizes) {
  setOptions(0, 2);
  for (int width : {32767, 32768}) {
    ASSERT_EQ(write(Path("w.tif"), bilevel({Pixels(size_t(width), 1)})), 0);
    const tifftest::Parsed p = tifftest::parse(ReadAll(Path("w.tif")));
    EXPECT_EQ(p.tags.at(256).type, width <= 32767 ? 3 : 4);
    EXPECT_EQ(p.value(256), uint32_t(width));
  }
  for (int lines : {32767, 32768}) {
    ASSERT_EQ(write(Path("l.tif"), bilevel(Image(size_t(lines), Pixels(8, 1)))), 0);
    const tifftest::Parsed p = tifftest::parse(ReadAll(Path("l.tif")));
    EXPECT_EQ(p.tags.at(257).type, lines < 32768 ? 3 : 4);
    EXPECT_EQ(p.value(257), uint32_t(lines));
  }
}

TEST_F(TiffWriter, StripsAndTheirTables) {
  setOptions(512, 0);
  const Lines l = bilevel(drawing(64, 1000, 2));
  ASSERT_EQ(write(Path("s.tif"), l), 0);
  const tifftest::Parsed p = tifftest::parse(ReadAll(Path("s.tif")));
  EXPECT_EQ(p.value(278), 512u);
  ASSERT_EQ(p.tags.at(273).count, 2u);
  ASSERT_EQ(p.tags.at(279).count, 2u);
  // The data (two strips of 512 and 488 lines of 8 bytes), then the two
  // offsets, then the two byte counts.
  const uint32_t data = 270, bytes = 1000 * 8;
  EXPECT_EQ(p.value(273), data + bytes);
  EXPECT_EQ(p.value(279), data + bytes + 8);
  EXPECT_EQ(p.file.size(), data + bytes + 16u);
  EXPECT_EQ(p.element(273, 0), data);
  EXPECT_EQ(p.element(273, 1), data + 512 * 8);
  EXPECT_EQ(p.element(279, 0), 512u * 8);
  EXPECT_EQ(p.element(279, 1), 488u * 8);
  // Uncompressed packed bits: 1 is white.
  EXPECT_EQ(Pixels(pixelsOfPacked(p.file.data() + data, 64)), drawing(64, 1000, 2)[0]);
}

TEST_F(TiffWriter, BigEndianLayout) {
  setOptions(0, 0, -1, 0, 256, 256, 1);
  ASSERT_EQ(write(Path("mm.tif"), bilevel(drawing(40, 5, 3))), 0);
  const Bytes f = ReadAll(Path("mm.tif"));
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 10), (Bytes{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0x14}));
  // NewSubfileType LONG 0, then SubfileType SHORT 1 in the first two bytes.
  EXPECT_EQ(Bytes(f.begin() + 10, f.begin() + 22), (Bytes{0x00, 0xFE, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(f.begin() + 22, f.begin() + 34), (Bytes{0x00, 0xFF, 0, 3, 0, 0, 0, 1, 0, 1, 0, 0}));
}

TEST_F(TiffWriter, OneDimensionalLineStartingBlack) {
  setOptions(0, 1);
  Pixels px(20, 1);
  px[0] = px[1] = 0;
  ASSERT_EQ(write(Path("mh.tif"), bilevel({px, px})), 0);
  const tifftest::Parsed p = tifftest::parse(ReadAll(Path("mh.tif")));
  EXPECT_EQ(p.value(259), 2u);
  EXPECT_EQ(p.value(262), 0u);
  std::string line = runString(true, {}, 0) + runString(false, {}, 2) + runString(true, {}, 18);
  line.resize((line.size() + 7) / 8 * 8, '0');
  EXPECT_EQ(bitString(p.file.data() + p.value(273), 2 * line.size()), line + line);
  EXPECT_EQ(p.value(279), 2 * line.size() / 8);
}

TEST_F(TiffWriter, TilesArePaddedToWholeRows) {
  setOptions(0, 2, -1, 1, 256, 256);
  const Image img = drawing(300, 300, 4);
  ASSERT_EQ(write(Path("t.tif"), bilevel(img)), 0);
  const tifftest::Parsed p = tifftest::parse(ReadAll(Path("t.tif")));
  EXPECT_FALSE(p.has(273));
  EXPECT_FALSE(p.has(255));
  EXPECT_EQ(p.entries, 20);
  EXPECT_EQ(p.value(257), 300u);
  EXPECT_EQ(p.value(322), 256u);
  ASSERT_EQ(p.tags.at(324).count, 4u);
  // The second row of tiles: 44 lines of the image and 212 white ones.
  g4_decoder dec;
  ASSERT_TRUE(g4_decoder_start(dec, 256));
  g4_source_memory(dec.src, p.file.data() + p.element(324, 3), p.element(325, 3), false);
  for (int y = 256; y < 512; ++y) {
    ASSERT_EQ(g4_decoder_line(dec), 0) << y;
    Pixels expect(256, 1);
    if (y < 300) std::copy(img[size_t(y)].begin() + 256, img[size_t(y)].end(), expect.begin());
    std::vector<uint8_t> runs(600);
    const int n = g4_line_runs(dec.reference, 0, runs.data(), int(runs.size()));
    // WhiteIsZero: the coder's white runs are the image's white.
    EXPECT_TRUE(pixelsOfRuns(runs.data(), n) == expect) << "line " << y;
  }
  EXPECT_EQ(g4_decoder_line(dec), -1);
  g4_decoder_free(dec);
  // 512 lines: exactly two rows.
  ASSERT_EQ(write(Path("t.tif"), bilevel(drawing(300, 512, 5))), 0);
  EXPECT_EQ(tifftest::parse(ReadAll(Path("t.tif"))).tags.at(324).count, 4u);
  // Grey tiles past the image are white, and a 16-level grey line is
  // written as 8-bit grey.
  setOptions(0, 0, -1, 1, 16, 16);
  Lines grey;
  grey.desc.kind = CI_KIND_GREY;
  grey.desc.palkind = CI_PAL_16;
  for (int i = 0; i < 16; ++i) rastra_test::GreyTableOf(grey.desc)[i] = uint8_t(i * 17);
  grey.rows.push_back(Bytes{0x0F, 0xF0, 0x88});  // 6 pixels of 16 levels
  ASSERT_EQ(write(Path("g.tif"), grey), 0);
  const tifftest::Parsed g = tifftest::parse(ReadAll(Path("g.tif")));
  EXPECT_EQ(g.value(256), 6u);
  EXPECT_EQ(g.element(258, 0), 8u);
  const uint32_t tile = g.element(324, 0);
  ASSERT_EQ(g.element(325, 0), 256u);
  EXPECT_EQ(g.file[tile + 5], 0x88);
  for (uint32_t i = 6; i < 256; ++i) EXPECT_EQ(g.file[tile + i], 0xFF) << i;
}

TEST_F(TiffWriter, PhotometricFollowsTheCoding) {
  // Grey under selector 2 (bilevel lines pass as such into a CCITT image,
  // here a grey line handed straight to the writer): uncompressed
  // BlackIsZero, not WhiteIsZero.
  setOptions(0, 2, 0);
  const std::string path = Path("g.tif");
  o_i req{};
  req.path = path.c_str();
  req.type = CI_TYPE_TIFF;
  req.mode = CI_MODE_WRITE;
  req.height = 4;
  ASSERT_EQ(ci_open(&req), 1);
  const Lines grey = bytesImage(CI_KIND_GREY, 0, 20, 4);
  ci_chan* chan = ci_channel(CI_HANDLE_WRITE);
  ASSERT_NE(chan, nullptr);
  for (const Bytes& row : grey.rows) {
    Bytes copy = row;
    ci_line line{};
    line.resolution = 300;
    line.pixdesc = grey.desc;
    line.length = int(copy.size());
    line.buffer = copy.data();
    ci_io io;
    io.line = &line;
    io.chan = chan;
    ASSERT_EQ(tiff_write(&io, 4), 20);
    ++chan->lines_done;
  }
  ASSERT_EQ(ci_close(CI_HANDLE_WRITE), 0);
  tifftest::Parsed p = tifftest::parse(ReadAll(path));
  EXPECT_EQ(p.value(259), 1u);
  EXPECT_EQ(p.value(262), 1u);
  EXPECT_EQ(p.value(281), 255u);
  // Bilevel uncompressed, PackBits and LZW are BlackIsZero; MH and T.6
  // WhiteIsZero.
  for (int selector = 0; selector <= 4; ++selector) {
    setOptions(0, selector);
    ASSERT_EQ(write(Path("b.tif"), bilevel(drawing(30, 5, 6))), 0);
    p = tifftest::parse(ReadAll(Path("b.tif")));
    EXPECT_EQ(p.value(262), selector == 1 || selector == 2 ? 0u : 1u) << selector;
  }
}

TEST_F(TiffWriter, PrinterRoadIsOnePass) {
  const std::string spool = Path("spool");
  std::filesystem::create_directories(spool);
  setenv("PF_SPOOL_RECORD", spool.c_str(), 1);
  setOptions(512, 0);
  const Image img = drawing(200, 700, 7);
  struct Case {
    int height;
    uint32_t imageLength;
  };
  for (Case c : {Case{700, 700u}, Case{0, 0xFFFFFFFEu}}) {
    for (const std::string& job : PfSpoolListJobs(spool)) std::filesystem::remove(job);
    ASSERT_EQ(write("Plotter", bilevel(img), CI_TYPE_TIFF_PRINT, CI_SINK_QUEUE, c.height), 0);
    const auto jobs = PfSpoolListJobs(spool);
    ASSERT_EQ(jobs.size(), 1u);
    PfSpoolJob job;
    ASSERT_TRUE(PfSpoolReadJob(jobs[0], job));
    const tifftest::Parsed p = tifftest::parse(Bytes(job.data.begin(), job.data.end()));
    EXPECT_EQ(p.value(259), 4u) << "bilevel goes as T.6 whatever the selector";
    EXPECT_EQ(p.value(262), 0u);
    EXPECT_EQ(p.tags.at(257).type, 4);
    EXPECT_EQ(p.value(257), c.imageLength);
    EXPECT_EQ(p.value(278), 0xFFFFFFFFu);
    EXPECT_EQ(p.value(273), 270u);
    EXPECT_EQ(p.value(279), 0u);
    if (c.height > 0 && tiffpeer::lib().ok()) {
      const std::string file = Path("printed.tif");
      rastra_test::WriteAll(file, p.file);
      const tiffpeer::Decoded d = tiffpeer::read(file);
      ASSERT_TRUE(d.ok) << tiffpeer::messages();
      EXPECT_EQ(firstRowDifference(peerRows(d), expectedRows(bilevel(img), 200)), -1);
    }
  }
}

TEST_F(TiffWriter, PackBitsRecords) {
  struct Case {
    Bytes in, out;
  };
  // 130 bytes of 9 followed by `tail`.
  auto nines = [](std::initializer_list<uint8_t> tail) {
    Bytes b(130 + tail.size(), 9);
    std::copy(tail.begin(), tail.end(), b.begin() + 130);
    return b;
  };
  Bytes counting(130, 0);
  for (size_t i = 0; i < counting.size(); ++i) counting[i] = uint8_t(i);
  const Case cases[] = {
      {{1, 2, 3}, {2, 1, 2, 3}},
      {{7, 7, 7, 7}, {0xFD, 7}},
      {{7, 7, 1}, {2, 7, 7, 1}},
      {nines({}), {0x81, 9, 0xFF, 9}},  // a rest of two at the end repeats
      {nines({1, 2}), {0x81, 9, 3, 9, 9, 1, 2}},
      {nines({4, 4}), {0x81, 9, 0xFF, 9, 1, 4, 4}},
      {Bytes(131, 5), {0x81, 5, 0xFE, 5}},
      {counting, {}},
  };
  for (const Case& c : cases) {
    Bytes out(c.in.size() * 2 + 8);
    out.resize(tiff_packbits(c.in.data(), c.in.size(), out.data()));
    if (c.out.empty()) {
      // 128 literal bytes, then two.
      ASSERT_EQ(out.size(), 1u + 128 + 1 + 2);
      EXPECT_EQ(out[0], 127);
      EXPECT_EQ(out[129], 1);
    } else {
      EXPECT_EQ(out, c.out);
    }
  }
}

TEST_F(TiffWriter, FailedTemporaryFiles) {
  setenv("TMP", "/nonexistent-folder/x", 1);
  setenv("TEMP", "/nonexistent-folder/x", 1);
  setenv("TMPDIR", "/nonexistent-folder/x", 1);
  const int result = write(Path("tmp.tif"), bilevel(drawing(20, 2, 1)));
  const char* tmp = std::getenv("PF_TEST_ROOT");
  const std::string folder = std::string(tmp ? tmp : "/tmp") + "/tmp";
  setenv("TMP", folder.c_str(), 1);
  setenv("TEMP", folder.c_str(), 1);
  setenv("TMPDIR", folder.c_str(), 1);
  if (result == 0) GTEST_SKIP() << "the temporary folder does not follow TMP here";
  EXPECT_EQ(result, ci_err(CI_E_TMPFILE));
}

// libtiff reads every kind, compression, layout and byte order with the
// pixels written.
TEST_F(TiffWriter, LibtiffReadsEveryVariant) {
  TIFFPEER_REQUIRE();
  struct Kind {
    const char* name;
    Lines lines;
    int width;
  };
  const std::vector<Kind> kinds = {
      {"bilevel", bilevel(drawing(333, 90, 8)), 333},
      {"grey", bytesImage(CI_KIND_GREY, 0, 77, 40), 77},
      {"rgb", bytesImage(CI_KIND_COLOUR, 0, 45, 33), 45},
      {"palette16", bytesImage(CI_KIND_COLOUR, CI_PAL_16, 38, 20), 38},
      {"palette256", bytesImage(CI_KIND_COLOUR, CI_PAL_256, 41, 21), 41},
  };
  for (const Kind& k : kinds)
    for (int selector = 0; selector <= 4; ++selector) {
      if (k.lines.desc.kind != CI_KIND_BILEVEL && (selector == 1 || selector == 2)) continue;
      for (int layout = 0; layout < 3; ++layout)
        for (int order : {0, 1}) {
          // One strip, strips of 16 lines, tiles of 32 x 16.
          setOptions(layout == 0 ? 0 : 16, selector, -1, layout == 2 ? 1 : 0, 32, 16, order);
          const std::string path = Path("peer.tif");
          ASSERT_EQ(write(path, k.lines), 0);
          const tiffpeer::Decoded d = tiffpeer::read(path);
          const std::string what = std::string(k.name) + " selector " + std::to_string(selector) + " layout " +
                                   std::to_string(layout) + " order " + std::to_string(order);
          ASSERT_TRUE(d.ok) << what << ": " << tiffpeer::messages();
          EXPECT_EQ(firstRowDifference(peerRows(d), expectedRows(k.lines, k.width)), -1) << what;
        }
    }
}

TEST_F(TiffWriter, OffsetsPastFourGigabytesAreRefused) {
  // 4 GiB of grey data to /dev/null: the write that would pass 2^32 - 1
  // fails with error 19 instead of wrapping the 32-bit offsets.
  if (std::FILE* probe = std::fopen("/dev/null", "w+b"))
    std::fclose(probe);
  else
    GTEST_SKIP() << "/dev/null is not available";
  setOptions(0, 0);
  o_i req{};
  req.path = "/dev/null";
  req.type = CI_TYPE_TIFF;
  req.mode = CI_MODE_WRITE;
  ASSERT_EQ(ci_open(&req), 1);
  Bytes row(1 << 20, 0x80);
  ci_line line{};
  line.handle = CI_HANDLE_WRITE;
  line.resolution = 300;
  line.pixdesc.kind = CI_KIND_GREY;
  line.length = int(row.size());
  line.buffer = row.data();
  line.capacity = int(row.size());
  // Bounded: a writer that wrapped its offsets would take lines forever.
  int written = 0;
  while (written < 4096 && ci_write(&line) == 1) ++written;
  EXPECT_EQ(line.error, ci_err(CI_E_COMPLEX)) << "4096 lines of 1 MiB were taken";
  EXPECT_EQ(written, 4095);  // 270 + 4095 MiB fit, one more MiB does not
  ci_close(CI_HANDLE_WRITE);
}

// Lines that hold more pixels than the image (packed bilevel lines end on a
// whole byte, 4-bit indexes come two a byte): the directory states the open
// request's width, and the bits and indexes past it are background (white,
// index 0), whatever the caller's line held there. Without a width in the
// request the line's own pixels are the width.
TEST_F(TiffWriter, LinesLongerThanTheImageStateTheImageWidth) {
  constexpr int kWidth = 101;
  const Image img = drawing(kWidth, 9, 11);
  Lines packed;
  packed.desc = rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  for (const Pixels& px : img) packed.rows.push_back(packedOf(px, 0));  // black pad bits
  Lines palette = bytesImage(CI_KIND_COLOUR, CI_PAL_16, kWidth, 9);
  for (Bytes& row : palette.rows) row.back() |= 0x0B;  // an index past the image
  for (int selector = 0; selector <= 4; ++selector)
    for (int layout = 0; layout < 2; ++layout) {
      const std::string what = "selector " + std::to_string(selector) + (layout ? " tiles" : " strips");
      setOptions(layout ? 0 : 4, selector, -1, layout, 16, 16);
      ASSERT_EQ(tifftest::writeTiff(Path("p.tif"), packed.desc, packed.rows, kWidth), 0) << what;
      const tifftest::Parsed p = tifftest::parse(ReadAll(Path("p.tif")));
      EXPECT_EQ(p.value(256), uint32_t(kWidth)) << what;
      if (selector == 0 && layout == 0) {
        // Uncompressed rows of 13 bytes: the last three bits of each white.
        for (size_t y = 0; y < img.size(); ++y)
          EXPECT_EQ(p.file[p.element(273, 0) + 13 * y + 12] & 0x07, 0x07) << "row " << y;
      }
      if (tiffpeer::lib().ok()) {
        const tiffpeer::Decoded d = tiffpeer::read(Path("p.tif"));
        ASSERT_TRUE(d.ok) << what << ": " << tiffpeer::messages();
        EXPECT_EQ(d.width, uint32_t(kWidth)) << what;
        EXPECT_EQ(firstRowDifference(peerRows(d), std::vector<Bytes>(img.begin(), img.end())), -1) << what;
      }
      // 4-bit indexes: 51 bytes a line for 101 pixels.
      if (selector == 1 || selector == 2) continue;
      ASSERT_EQ(tifftest::writeTiff(Path("i.tif"), palette.desc, palette.rows, kWidth), 0) << what;
      const tifftest::Parsed i = tifftest::parse(ReadAll(Path("i.tif")));
      EXPECT_EQ(i.value(256), uint32_t(kWidth)) << what;
      if (tiffpeer::lib().ok()) {
        const tiffpeer::Decoded d = tiffpeer::read(Path("i.tif"));
        ASSERT_TRUE(d.ok) << what << ": " << tiffpeer::messages();
        ASSERT_EQ(d.rows.size(), palette.rows.size()) << what;
        for (size_t y = 0; y < d.rows.size(); ++y) {
          Bytes expect = palette.rows[y];
          expect.back() &= 0xF0;
          EXPECT_EQ(d.rows[y], expect) << what << " row " << y;
        }
      }
    }
  // Without a width in the request: the pixels of the packed line.
  setOptions(0, 0);
  ASSERT_EQ(tifftest::writeTiff(Path("n.tif"), packed.desc, packed.rows), 0);
  EXPECT_EQ(tifftest::parse(ReadAll(Path("n.tif"))).value(256), 104u);
}

// Padding of grey, RGB and palette data: a line shorter than the first
// one and the tiles past the image are completed with white grey and RGB
// bytes and with palette index 0.
TEST_F(TiffWriter, PaddingIsBackground) {
  struct Case {
    const char* what;
    Lines lines;
    uint8_t pad;
  };
  const Case cases[] = {
      {"grey", bytesImage(CI_KIND_GREY, 0, 20, 3), 0xFF},
      {"rgb", bytesImage(CI_KIND_COLOUR, 0, 20, 3), 0xFF},
      {"palette256", bytesImage(CI_KIND_COLOUR, CI_PAL_256, 20, 3), 0x00},
  };
  for (const Case& c : cases) {
    Lines l = c.lines;
    const size_t rowBytes = l.rows[0].size();
    l.rows[1].resize(rowBytes / 2);  // a short line
    setOptions(0, 0, -1, 1, 16, 16);
    ASSERT_EQ(write(Path("pad.tif"), l), 0) << c.what;
    const tifftest::Parsed p = tifftest::parse(ReadAll(Path("pad.tif")));
    ASSERT_EQ(p.tags.at(324).count, 2u) << c.what;
    const size_t samples = l.desc.palkind == CI_PAL_NONE && l.desc.kind == CI_KIND_COLOUR ? 3 : 1;
    const size_t tileRow = 16 * samples;
    const uint32_t second = p.element(324, 1);  // pixels 16 to 31
    // The short line: its bytes past half of the row are padding.
    for (size_t i = rowBytes / 2; i < rowBytes; ++i) {
      const uint32_t column = uint32_t(i / tileRow);
      EXPECT_EQ(p.file[p.element(324, column) + tileRow + (i - column * tileRow)], c.pad) << c.what << " byte " << i;
    }
    // Past the image's width (20 pixels) in the second tile, and below its
    // three lines.
    for (size_t y = 0; y < 16; ++y)
      for (size_t i = (y < 3 ? 4 * samples : 0); i < tileRow; ++i)
        EXPECT_EQ(p.file[second + y * tileRow + i], c.pad) << c.what << " row " << y << " byte " << i;
  }
}
