// The Image Systems grey writer and reader: the packets of grey and bilevel
// lines as golden bytes, the blocks and directory of the close, the 16-bit
// limits, round trips, the default resolution of a file without its
// directory, and the reader on packets that run past the line or the data.
#include "formats/cad/igs.h"

#include <cstring>

#include "damaged_file.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using IgsTest = rastra_test::CoreTest;

// The head is followed by the packets, then the description block, histogram, grey map and
// directory. The last four add up to a fixed 1894 bytes, so each can be found from the end of the
// file.
constexpr size_t kHead = 4;
constexpr size_t kDescription = 264;
// Two 16-bit fields and 256 counts of 4 bytes: 4 + 1024.
constexpr size_t kHistogram = 1028;
// A 16-bit field and 256 one-byte levels.
constexpr size_t kMap = 258;
constexpr size_t kDirectory = 344;
constexpr size_t kTrailer = kDescription + kHistogram + kMap + kDirectory;

uint32_t Le16(const Bytes& b, size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
uint32_t Le32(const Bytes& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }
// Puts the double together from its lowest byte up, so the result does not depend on the byte
// order of the machine.
double Real(const Bytes& b, size_t at) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(b.at(at + size_t(i))) << (8 * i);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A packet starts with a 16-bit count, high byte first. A single empty one merely skips a kind in
// the alternation of runs and literals; two in a row end the line.
const Bytes kEnd = {0, 0, 0, 0};  // two empty packets

// The packets of one grey line of `width` pixels.
Bytes GreyPackets(const Bytes& pixels, int64_t width, uint64_t* counts = nullptr) {
  // Allocates the bound for the width, then shrinks to the length the packer returns.
  Bytes out(igs_grey_bound(width));
  uint64_t histogram[256] = {};
  // The number of pixels and the width are passed separately, so a line can be shorter or longer
  // than the image is wide.
  out.resize(igs_grey_packets(pixels.data(), int64_t(pixels.size()), width, out.data(), histogram));
  if (counts) std::memcpy(counts, histogram, sizeof histogram);
  return out;
}

// The packets of one run-length bilevel line of `width` pixels.
Bytes BilevelPackets(Bytes runs, int64_t width) {
  // Adds a 0 byte behind the runs but leaves it out of the length passed on. `runs` is a copy, so
  // the caller's line does not change.
  runs.push_back(0);
  Bytes out(igs_bilevel_bound(width));
  std::vector<int32_t> work(size_t(width) + 1);
  uint64_t histogram[256] = {};
  out.resize(igs_bilevel_packets(runs.data(), int(runs.size() - 1), width, work.data(), out.data(), histogram));
  return out;
}

// Run bytes of `width` pixels alternating from black.
Bytes Alternating(int width) {
  Bytes runs;
  // In a run byte the high bit is white and the rest the length: 0x01 is one black pixel, 0x81 one
  // white. An odd width therefore ends in black.
  for (int x = 0; x < width; ++x) runs.push_back(uint8_t((x % 2 ? 0x80 : 0) | 1));
  return runs;
}

// A run packet counts bytes and holds pairs of length and value; a literal packet counts pixels.
// For 10 10 10 20 30 the right end has no run, so an empty run packet comes first, then the
// literals 20 30, then 3 times 10. An odd literal of 3 pixels still takes 4 bytes, with a 0 before
// its leftmost pixel.
TEST(IgsPackets, GreyLinesFromTheRightEndInAlternatingPackets) {
  struct Case {
    const char* what;
    Bytes pixels;
    int64_t width;
    Bytes packets;
  } cases[] = {
      {"10 10 10 20 30", {10, 10, 10, 20, 30}, 5, Join({{0, 0}, {0, 2, 20, 30}, {0, 2, 3, 10}, kEnd})},
      {"an odd literal ends with (0, pixel)", {1, 2, 3}, 3, Join({{0, 0}, {0, 3, 2, 3, 0, 1}, kEnd})},
      {"one pixel", {9}, 1, Join({{0, 0}, {0, 1, 0, 9}, kEnd})},
      {"a run of 300 splits at 255", Bytes(300, 7), 300, Join({{0, 4, 255, 7, 45, 7}, kEnd})},
      {"runs of two in one packet", {5, 5, 6, 6}, 4, Join({{0, 4, 2, 6, 2, 5}, kEnd})},
      {"a run, single pixels, a run", {4, 4, 1, 2, 8, 8, 8}, 7, Join({{0, 2, 3, 8}, {0, 2, 1, 2}, {0, 2, 2, 4}, kEnd})},
      {"a short line completed with white", {1, 2}, 5, Join({{0, 2, 3, 255}, {0, 2, 1, 2}, kEnd})},
      {"a long line cut at the width", {1, 2, 3, 4}, 2, Join({{0, 0}, {0, 2, 1, 2}, kEnd})},
      {"no pixels", {}, 0, Join({{0, 0}, {0, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.packets, GreyPackets(c.pixels, c.width));
  }
  uint64_t counts[256];
  // Two pixels more than the line has: they are filled with white and counted, so level 255 gets
  // 2.
  GreyPackets({10, 10, 10, 20, 30}, 7, counts);
  EXPECT_EQ(3u, counts[10]);
  EXPECT_EQ(1u, counts[20]);
  EXPECT_EQ(2u, counts[255]);
}

// Black becomes 0 and white 255. Single pixels are stored as runs of 1 too, so the literal packets
// stay empty. A cut drops pixels at the right: black 10 and white 5 at width 12 keep 2 white.
TEST(IgsPackets, BilevelLinesAreOneRunPacketFromTheRightEnd) {
  struct Case {
    const char* what;
    Bytes runs;
    int64_t width;
    Bytes packets;
  } cases[] = {
      {"100 white", Runs({{true, 100}}), 100, Join({{0, 2, 100, 255}, kEnd})},
      {"black 10, white 5, black 3", Runs({{false, 10}, {true, 5}, {false, 3}}), 18,
       Join({{0, 6, 3, 0, 5, 255, 10, 0}, kEnd})},
      {"run bytes of one colour joined, split at 255", Runs({{false, 300}}), 300, Join({{0, 4, 255, 0, 45, 0}, kEnd})},
      {"cut at the width", Runs({{false, 10}, {true, 5}}), 12, Join({{0, 4, 2, 255, 10, 0}, kEnd})},
      {"completed with white", Runs({{false, 4}}), 6, Join({{0, 4, 2, 255, 4, 0}, kEnd})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.packets, BilevelPackets(c.runs, c.width));
  }
  // 65535 alternating pixels: 65535 pairs do not fit one count; the run
  // packet is split, an empty literal packet between the parts.
  const Bytes p = BilevelPackets(Alternating(65535), 65535);
  // The largest even count is 65534 bytes, or 32767 pairs. Two such packets hold 65534 pixels and
  // a third the last one; an empty literal of 2 bytes follows each full packet, and the end takes
  // 4.
  ASSERT_EQ(size_t(2 + 65534 + 2 + 2 + 65534 + 2 + 2 + 2 + 4), p.size());
  EXPECT_EQ((Bytes{0xFF, 0xFE, 1, 0}), Bytes(p.begin(), p.begin() + 4));  // the last pixel is black
  // The first packet used an odd number of pairs starting with black, so the second starts with
  // white.
  EXPECT_EQ((Bytes{0, 0, 0xFF, 0xFE, 1, 255}), Bytes(p.begin() + 65536, p.begin() + 65542));
  // An empty literal, the pair for the leftmost pixel, which is black, and the end of the line.
  EXPECT_EQ((Bytes{0, 0, 0, 2, 1, 0, 0, 0, 0, 0}), Bytes(p.end() - 10, p.end()));
}

TEST_F(IgsTest, TheCloseWritesTheBlocksAndTheDirectoryOfTheTables) {
  const std::string path = Path("grey.igs");
  ASSERT_EQ(0,
            WriteImage(path, CI_TYPE_IGS, Desc(CI_KIND_GREY), {{10, 10, 10, 20, 30}, {10, 10, 10, 20, 30}}, -1, 250));
  const Bytes f = ReadAll(path);
  const Bytes line = Join({{0, 0}, {0, 2, 20, 30}, {0, 2, 3, 10}, kEnd});
  // 4 bytes of head, two lines of 14 bytes and the trailer of 1894 give 1926.
  ASSERT_EQ(kHead + 2 * line.size() + kTrailer, f.size());
  EXPECT_EQ((Bytes{0, 2, 0, 5}), Bytes(f.begin(), f.begin() + 4));
  EXPECT_EQ(Join({line, line}), Bytes(f.begin() + 4, f.begin() + 4 + long(2 * line.size())));
  // Each block begins where the one before it ends, so a wrong size shows up in all the checks
  // that follow.
  const size_t description = kHead + 2 * line.size(), histogram = description + kDescription,
               map = histogram + kHistogram, dir = map + kMap;
  // Description block: every byte not listed is 0.
  Bytes expect(kDescription, 0);
  expect[0] = expect[1] = 0x4D;
  // Lines and width again, here with the low byte first, unlike in the head.
  expect[4] = 2;
  expect[6] = 5;
  EXPECT_EQ(1.0, Real(f, description + 24));
  EXPECT_EQ(250.0, Real(f, description + 32));
  EXPECT_EQ(1.0, Real(f, description + 48));
  // The three reals were checked by value above; their bytes are copied from the file so that the
  // comparison below covers the rest of the block.
  for (size_t at : {size_t(24), size_t(32), size_t(48)})
    std::copy(f.begin() + long(description + at), f.begin() + long(description + at + 8), expect.begin() + long(at));
  expect[58] = 1;
  expect[62] = 1;
  EXPECT_EQ(expect, Bytes(f.begin() + long(description), f.begin() + long(histogram)));
  // Histogram: 256, 0 and the counts.
  EXPECT_EQ(256u, Le16(f, histogram));
  EXPECT_EQ(0u, Le16(f, histogram + 2));
  for (int level = 0; level < 256; ++level) {
    // Both lines are counted: three pixels of 10 in each give 6, and one each of 20 and 30 give 2.
    const uint32_t count = level == 10 ? 6 : (level == 20 || level == 30) ? 2 : 0;
    EXPECT_EQ(count, Le32(f, histogram + 4 + 4 * size_t(level))) << "level " << level;
  }
  // Grey map: 256, then 0 to 255.
  EXPECT_EQ(256u, Le16(f, map));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(i, f[map + 2 + size_t(i)]);
  // Directory.
  const Bytes signature = {0, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0x1A, 0x55, 0x64, 0x73, 0x82, 0x43, 0x4A};
  EXPECT_EQ(signature, Bytes(f.begin() + long(dir), f.begin() + long(dir) + 16));
  EXPECT_EQ((std::vector<uint32_t>{0x4949, 0xFFFF, 2, 4}),
            (std::vector<uint32_t>{Le16(f, dir + 16), Le16(f, dir + 18), Le16(f, dir + 20), Le16(f, dir + 22)}));
  // The last two numbers are offset and size. The first entry covers the head and the packets from
  // offset 0, so its size equals the offset of the description block.
  const uint32_t entries[4][6] = {{1, 262, 2, 0, 0, uint32_t(description)},
                                  {14, 0, 2, 1, uint32_t(description), 264},
                                  {13, 0, 2, 0, uint32_t(histogram), 1028},
                                  {12, 0, 2, 0, uint32_t(map), 258}};
  for (size_t e = 0; e < 4; ++e) {
    const size_t at = dir + 24 + 16 * e;
    EXPECT_EQ((std::vector<uint32_t>(entries[e], entries[e] + 6)),
              (std::vector<uint32_t>{Le16(f, at), Le16(f, at + 2), Le16(f, at + 4), Le16(f, at + 6), Le32(f, at + 8),
                                     Le32(f, at + 12)}))
        << "entry " << e;
  }
  // Four entries of 16 bytes follow the 24 bytes in front; the remaining 256 bytes must be 0.
  EXPECT_EQ(Bytes(kDirectory - 24 - 64, 0), Bytes(f.begin() + long(dir + 24 + 64), f.end()));
}

TEST_F(IgsTest, BilevelLinesAreWrittenAsGreyAndCountedAsBlackAndWhite) {
  const std::string path = Path("bilevel.igs");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_IGS, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {Runs({{true, 100}})}));
  const Bytes f = ReadAll(path);
  // The head states 1 line of 100 pixels, and the whole line is one run packet.
  EXPECT_EQ(Join({{0, 1, 0, 100}, {0, 2, 100, 255}, kEnd}), Bytes(f.begin(), f.end() - long(kTrailer)));
  const size_t histogram = f.size() - kTrailer + kDescription;
  EXPECT_EQ(100u, Le32(f, histogram + 4 + 4 * 255));
  const ReadResult r = ReadImage(path, CI_TYPE_IGS);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ(CI_KIND_GREY, r.lines[0].desc.kind);
  EXPECT_EQ(Bytes(100, 255), r.lines[0].bytes);
}

// Grey, bilevel and colour lines read back as the grey the writer made.
TEST_F(IgsTest, ImagesReadBackEqual) {
  struct Case {
    const char* what;
    ci_pixdesc desc;
    std::vector<Bytes> lines;
    // What the reader must deliver, which differs from `lines` when a value table or a bilevel
    // source is converted.
    std::vector<Bytes> grey;
  };
  Noise noise(7);
  std::vector<Bytes> noisy;
  for (int y = 0; y < 40; ++y) {
    Bytes l(777);
    for (auto& b : l) b = noise.Next();
    for (size_t x = 0; x < l.size(); x += 50)
      std::fill(l.begin() + long(x), l.begin() + long(std::min(l.size(), x + 9 + size_t(y))), l[x]);
    noisy.push_back(l);
  }
  ci_pixdesc table = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  // An inverting table, so a writer that ignored it would store 1 where 254 is expected.
  for (int i = 0; i < 256; ++i) rastra_test::GreyTableOf(table)[i] = uint8_t(255 - i);
  const Case cases[] = {
      {"noisy grey with runs", Desc(CI_KIND_GREY), noisy, noisy},
      {"grey through a value table", table, {{0, 1, 1, 200}}, {{255, 254, 254, 55}}},
      {"bilevel",
       Desc(CI_KIND_BILEVEL, CI_FORM_PACKED),
       {PackBlack({1, 1, 0, 1, 0, 0, 0, 0})},
       {{0, 0, 255, 0, 255, 255, 255, 255}}},
      {"bilevel runs", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {Runs({{false, 600}, {true, 1}, {false, 2}})}, {[] {
         Bytes g(603, 0);
         // The single white pixel stands between 600 and 2 black ones.
         g[600] = 255;
         return g;
       }()}},
      {"alternating bilevel, 65535 wide", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {Alternating(65535)}, {[] {
         // 65535 pixels are the widest line the head can state, and the case in which the run
         // packet has to be split.
         Bytes g(65535, 0);
         for (size_t x = 1; x < g.size(); x += 2) g[x] = 255;
         return g;
       }()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("round.igs");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_IGS, c.desc, c.lines, -1, 300));
    const ReadResult r = ReadImage(path, CI_TYPE_IGS);
    ASSERT_EQ(0, r.info.error);
    EXPECT_EQ(CI_CLASS_GREY, r.info.image_class);
    EXPECT_EQ(int(c.grey[0].size()), r.info.width);
    EXPECT_EQ(1, r.info.res_known);
    EXPECT_EQ(-1, r.end);
    ASSERT_EQ(c.grey.size(), r.lines.size());
    for (size_t y = 0; y < c.grey.size(); ++y) EXPECT_EQ(c.grey[y], r.lines[y].bytes) << "line " << y;
  }
  // Seeks forward and back.
  const std::string path = Path("round.igs");
  // The loop left the last case's image under this name, so the noisy one is written again.
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_IGS, Desc(CI_KIND_GREY), noisy, -1, 300));
  OpenedImage image(path, CI_TYPE_IGS);
  ASSERT_TRUE(image.ok());
  // Forward, back, to the last line and back to the first.
  for (int target : {30, 2, 39, 0}) {
    Line line;
    ASSERT_EQ(0, image.SeekRead(target, line)) << "seek to " << target;
    EXPECT_EQ(noisy[size_t(target)], line.bytes) << "line " << target;
  }
  Line line;
  EXPECT_NE(0, image.SeekRead(41, line));
}

TEST_F(IgsTest, AFileWithoutItsDirectoryReadsAt300Dpi) {
  const std::string path = Path("bare.igs");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_IGS, Desc(CI_KIND_GREY), {{1, 2, 3}, {4, 4, 4}}, -1, 600));
  const Bytes whole = ReadAll(path);
  const ReadResult stated = ReadImage(path, CI_TYPE_IGS);
  EXPECT_EQ(600, stated.info.resolution);
  EXPECT_EQ(1, stated.info.res_known);
  // Cuts exactly the trailer, so both lines keep all their packets.
  WriteAll(path, Bytes(whole.begin(), whole.end() - long(kTrailer)));
  const ReadResult bare = ReadImage(path, CI_TYPE_IGS);
  ASSERT_EQ(0, bare.info.error);
  EXPECT_EQ(300, bare.info.resolution);
  // The assumed 300 dpi is also reported as known.
  EXPECT_EQ(1, bare.info.res_known);
  ASSERT_EQ(2u, bare.lines.size());
  EXPECT_EQ((Bytes{4, 4, 4}), bare.lines[1].bytes);
}

// The head and the description block hold 16-bit sizes.
TEST_F(IgsTest, WidthsAbove65535AndLinesPast65534AreRefused) {
  struct Case {
    ci_pixdesc desc;
    Bytes line;
    int error;
  } cases[] = {
      {Desc(CI_KIND_GREY), Bytes(65535, 1), 0},
      {Desc(CI_KIND_GREY), Bytes(65536, 1), ci_err(CI_E_COMPLEX)},
      {Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), Runs({{true, 65536}}), ci_err(CI_E_COMPLEX)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.size());
    const Repeated r = WriteRepeated(Path("wide.igs"), CI_TYPE_IGS, c.desc, c.line, 1);
    EXPECT_EQ(c.error, r.refused);
  }
  const std::string path = Path("long.igs");
  // One line more than the limit is offered, to see both the last accepted and the first refused.
  const Repeated r = WriteRepeated(path, CI_TYPE_IGS, Desc(CI_KIND_GREY), {7, 7}, 65535);
  EXPECT_EQ(65534, r.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
  EXPECT_EQ(0, r.closed);
  const Bytes f = ReadAll(path);
  EXPECT_EQ((Bytes{0xFF, 0xFE, 0, 2}), Bytes(f.begin(), f.begin() + 4));
  // Two pixels of level 7 on each accepted line give 131068, more than 16 bits hold; the refused
  // line must not be counted.
  EXPECT_EQ(65534u * 2, Le32(f, f.size() - kTrailer + kDescription + 4 + 4 * 7));
}

TEST_F(IgsTest, AFullDiskIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is missing";
  Noise noise(3);
  // 50 lines of 5000 noisy pixels produce far more output than the single short line, so the error
  // must come back in both cases.
  std::vector<Bytes> noisy(50, Bytes(5000));
  for (Bytes& line : noisy)
    for (auto& b : line) b = noise.Next();
  for (const std::vector<Bytes>& lines : {std::vector<Bytes>{{1, 2, 3}}, noisy}) {
    SCOPED_TRACE(lines.size());
    EXPECT_EQ(ci_err(CI_E_DISK_FULL), WriteImage("/dev/full", CI_TYPE_IGS, Desc(CI_KIND_GREY), lines));
  }
}

// ---- the reader on damaged packets.

// A bare file (head and packets, no directory): `width` pixels, one line.
Bytes BareFile(int width, const Bytes& packets, int lines = 1) {
  // The head has lines first and then width, both with the high byte first.
  return Join({{uint8_t(lines >> 8), uint8_t(lines), uint8_t(width >> 8), uint8_t(width)}, packets});
}

TEST_F(IgsTest, PacketsPastTheLineOrTheDataAreCorruptAndWriteNothingOutsideTheLine) {
  struct Case {
    const char* what;
    // For a line of 10 pixels: runs of 6 and 5 add up to 11, and a full run of 10 leaves no room
    // for the single pixel after it. {0, 6, 1, 1} promises 6 bytes and has 2.
    Bytes packets;
    int end;  // the read's error: 0 when it delivers
  } cases[] = {
      {"a run past the left end", Join({{0, 2, 200, 5}, kEnd}), ci_err(CI_E_CORRUPT)},
      {"runs that add up past the left end", Join({{0, 4, 6, 5, 5, 5}, kEnd}), ci_err(CI_E_CORRUPT)},
      {"a literal packet past the left end", Join({{0, 0}, {0, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}, kEnd}),
       ci_err(CI_E_CORRUPT)},
      {"pixels placed leftwards without end", Join({{0, 2, 10, 1}, {0, 0}, {0, 2, 1, 1}, {0, 0}, {0, 2, 1, 1}}),
       ci_err(CI_E_CORRUPT)},
      {"a packet cut short", {0, 6, 1, 1}, ci_err(CI_E_CORRUPT)},
      {"no end", Join({{0, 2, 10, 1}}), ci_err(CI_E_CORRUPT)},
      {"exactly the line", Join({{0, 2, 10, 1}, kEnd}), 0},
      {"fewer pixels: white at the left", Join({{0, 2, 4, 1}, kEnd}), 0},
  };
  constexpr int kWidth = 10;
  // Lines are filled from the right, so pixels too many would land in front of the buffer; the
  // guard bytes on both sides show any such write.
  constexpr size_t kGuard = 64;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("packets.igs");
    WriteAll(path, BareFile(kWidth, c.packets));
    const o_i info = OpenRead(path, CI_TYPE_IGS);
    ASSERT_EQ(0, info.error);
    Bytes memory(kGuard + kWidth + kGuard, 0xAA);
    ci_rline line{};
    line.handle = CI_HANDLE_READ;
    line.buffer = memory.data() + kGuard;
    // Exactly the line's length, which must be enough; one byte less is refused in the last part
    // of the test.
    line.capacity = kWidth;
    const int ok = ci_read(&line);
    // ci_read returns 1 for a delivered line and 0 for a failure, with the reason in line.error.
    EXPECT_EQ(c.end == 0 ? 1 : 0, ok);
    EXPECT_EQ(c.end, line.error);
    EXPECT_EQ(Bytes(kGuard, 0xAA), Bytes(memory.begin(), memory.begin() + kGuard)) << "before the line";
    EXPECT_EQ(Bytes(kGuard, 0xAA), Bytes(memory.end() - kGuard, memory.end())) << "after the line";
    // The next case opens the same handle again.
    ci_close(CI_HANDLE_READ);
  }
  // A buffer shorter than the line.
  WriteAll(Path("packets.igs"), BareFile(kWidth, Join({{0, 2, 10, 1}, kEnd})));
  ASSERT_EQ(0, OpenRead(Path("packets.igs"), CI_TYPE_IGS).error);
  // The packets are whole and the open succeeds, so the error can come from nothing but the 9-byte
  // buffer.
  Bytes small(kWidth - 1);
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = small.data();
  line.capacity = int(small.size());
  EXPECT_EQ(0, ci_read(&line));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), line.error);
  ci_close(CI_HANDLE_READ);
}

TEST_F(IgsTest, DamagedFilesAreReportedNeverReadShort) {
  const std::string path = Path("whole.igs");
  const Bytes whole = WholeFile(path, CI_TYPE_IGS, Desc(CI_KIND_GREY), 300, 20, 300, 11, true);
  std::vector<Damaged> copies = CutCopies(whole, kHead);
  // Cut one byte short, the file loses its directory but not a packet: the
  // whole image at 300 dpi.
  ExpectDamageReported(Path("short"), CI_TYPE_IGS, {copies.back()}, false);
  // Dropped from the list, because the copies that stay in it must all be reported as damaged.
  copies.pop_back();
  // The trailer does not count as image data: packets that run into it are
  // cut short.
  const size_t description = whole.size() - kTrailer;
  // The head then states 21 lines where the packets hold 20.
  copies.push_back({"more lines stated", WithField(whole, 0, 21, 2, true)});
  // The field is the size in the first directory entry, 12 bytes into it. Halved, it ends the
  // image data in the middle of the packets although they are still in the file.
  copies.push_back({"image entry ending early",
                    WithField(whole, whole.size() - kDirectory + 24 + 12, uint32_t(description / 2), 4, false)});
  ExpectDamageReported(Path("damaged"), CI_TYPE_IGS, copies);
  // A head that states lines of no pixels.
  WriteAll(path, WithField(whole, 2, 0, 2, true));
  // A width of 0 is refused at the open, before any packet is looked at.
  EXPECT_EQ(ci_err(CI_E_CORRUPT), OpenRead(path, CI_TYPE_IGS).error);
}

}  // namespace
}  // namespace raster_test
