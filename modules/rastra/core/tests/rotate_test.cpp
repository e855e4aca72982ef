// The rotation spools: the file spool's head and records (little-endian,
// field by field), and the memory strips: turned size and offsets, exact
// right angles for every kind, filled black areas at other angles, the
// closing of holes, the byte code of grey rows, and the way to the file
// spool when the strips cannot take an image.
#include <cmath>

#include "formats/internal/rotate.h"
#include "formats/internal/rotmem.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using rastra_test::Le32;

// The tests write a small image line by line through the writing channel of the rotation spool,
// close it, and compare the bytes of the resulting file. The global ci_rotmem_flag decides which
// of two layouts comes out: at 0 the lines are stored unturned behind a head, at 1 the image is
// turned in memory and the file holds finished rows.
class RotationSpool : public rastra_test::CoreTest {
 protected:
  void TearDown() override {
    // The flag and the strips are global, so a test that leaves them set would change the spool
    // layout of the next one.
    ci_rotmem_flag = 0;
    rotmem_free();
    CoreTest::TearDown();
  }
  // Opens the writing channel of type 69 on a file.
  bool Open(const std::string& path, int rotation, int height) {
    // Value-initialised, so fields not set below, such as the width and the sink, are zero.
    o_i req{};
    req.path = path.c_str();
    req.type = CI_TYPE_ROT;
    req.mode = CI_MODE_WRITE;
    req.rotation = rotation;
    // The expected number of lines, not a checked count: a spool may get fewer, and 0 means that
    // the height is not known.
    req.height = height;
    return ci_open(&req) == 1;
  }
  // Writes lines of one descriptor; ci_close's result, or the first error.
  int Spool(const std::string& path, int rotation, const ci_pixdesc& desc, const std::vector<Bytes>& lines,
            int height = -1) {
    // A negative height stands for the number of lines given; 0 is passed on as it is, which the
    // fallback test relies on. A failed open gives -1000.
    if (!Open(path, rotation, height < 0 ? int(lines.size()) : height)) return -1000;
    for (const Bytes& bytes : lines) {
      // The copy gets a 0 after its last byte, the terminator of a run-length line. The length
      // passed below leaves it out, so the other kinds are not lengthened by it, and an empty line
      // still has a buffer to point at.
      Bytes copy = bytes;
      copy.push_back(0);
      ci_line line = LineOf(desc, copy.data(), int(bytes.size()), 200);
      // A result other than 1 with no error set is not a failure, and the loop goes on to the next
      // line.
      if (ci_write(&line) != 1 && line.error != 0) {
        ci_close(CI_HANDLE_WRITE);
        return line.error;
      }
    }
    return ci_close(CI_HANDLE_WRITE);
  }
};

// ---- File spool.

TEST_F(RotationSpool, FileSpoolHeadAndRecords) {
  ci_pixdesc grey = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  // XOR with a constant gives every entry its own value, so a shifted or swapped palette shows.
  for (int i = 0; i < 256; ++i) grey.palette[i][0] = grey.palette[i][1] = grey.palette[i][2] = uint8_t(i ^ 0x5A);
  const std::string path = Path("spool.rot");
  const Bytes ten(10, 3), twelve(12, 4);
  // The open announces three lines and the last one is empty, so the head must count what was
  // stored: 2 lines. Its width is 10, from the first line, though the second has 12 bytes.
  ASSERT_EQ(0, Spool(path, 45000, grey, {ten, twelve, {}}));
  const Bytes f = ReadAll(path);
  ASSERT_EQ(size_t(rotate_head_size) + 4 + 10 + 4 + 12, f.size());
  // The descriptor field by field, then resolution, lines, width, rotation.
  EXPECT_EQ((Bytes{2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}), Bytes(f.begin(), f.begin() + 12));
  // The palette follows the 12 descriptor bytes with three bytes an entry, ending at 12 + 768 =
  // 780. This looks at the middle byte of each entry.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(uint8_t(i ^ 0x5A), f[size_t(12 + 3 * i + 1)]) << i;
  EXPECT_EQ(200u, Le32(&f[780]));
  EXPECT_EQ(2u, Le32(&f[784]));
  EXPECT_EQ(10u, Le32(&f[788]));
  // The angle is merely recorded here: the records below hold the lines just as they were written.
  EXPECT_EQ(45000u, Le32(&f[792]));
  // An empty line is never stored.
  EXPECT_EQ(10u, Le32(&f[796]));
  EXPECT_EQ(ten, Bytes(f.begin() + 800, f.begin() + 810));
  // A record is a 4-byte length and then the bytes, so the second one starts at 796 + 4 + 10 =
  // 810.
  EXPECT_EQ(12u, Le32(&f[810]));
  EXPECT_EQ(twelve, Bytes(f.begin() + 814, f.end()));
}

TEST_F(RotationSpool, FileSpoolNeedsAFile) {
  o_i req{};
  req.path = "Plotter";
  req.type = CI_TYPE_ROT;
  req.mode = CI_MODE_WRITE;
  // A queue is refused at the open, with the seek error, before any line is written.
  req.sink = CI_SINK_QUEUE;
  EXPECT_EQ(0, ci_open(&req));
  EXPECT_EQ(ci_err(CI_E_SEEK), req.error);
}

// ---- Memory strips.

struct Turned {
  // The kind stays -1 when the file is too short for a header.
  int32_t width = 0, height = 0, resolution = 0, x = 0, y = 0, angle = 0, kind = -1;
  std::vector<Bytes> rows;  // samples of each row (3 a pixel for colour); bilevel one byte a pixel, 1 white
};

// Expands the byte code of `count` samples from `at`.
bool Expand(const Bytes& f, size_t& at, int count, Bytes& out) {
  out.clear();
  while (int(out.size()) < count) {
    if (at >= f.size()) return false;
    const uint8_t b = f[at++];
    // From 0xC0 up, a byte is a count in its low six bits and the next byte is the sample: 0xC3 7
    // gives 7, 7, 7. Lower bytes are samples themselves.
    if (b >= 0xC0) {
      if (at >= f.size()) return false;
      out.insert(out.end(), b & 0x3F, f[at++]);
    } else {
      out.push_back(b);
    }
  }
  // A run that crosses the end of the row or plane makes the output too long and fails here, so
  // runs must stop at that end.
  return int(out.size()) == count;
}

Turned ReadTurned(const std::string& path) {
  const Bytes f = ReadAll(path);
  Turned t;
  if (f.size() < size_t(rotmem_header_size)) return t;
  int32_t* fields[7] = {&t.width, &t.height, &t.resolution, &t.x, &t.y, &t.angle, &t.kind};
  // The cast to a signed type brings back negative offsets, such as -100.
  for (int i = 0; i < 7; ++i) *fields[i] = int32_t(Le32(&f[size_t(4 * i)]));
  size_t at = rotmem_header_size;
  // Data that end early stop the loop, leaving fewer rows than the header's height; callers can
  // tell by the size of rows.
  for (int r = 0; r < t.height; ++r) {
    Bytes row;
    if (t.kind == 0) {
      if (at + 8 > f.size()) break;
      // A bilevel row starts with two 4-byte numbers, its byte count and its pixel count.
      const uint32_t n = Le32(&f[at]);
      EXPECT_EQ(uint32_t(t.width), Le32(&f[at + 4])) << "pixels of row " << r;
      at += 8;
      if (at + n > f.size()) break;
      // Each byte is one run, length in the low seven bits and colour in the top one: 0x85 gives
      // five pixels of 1, white.
      for (size_t i = at; i < at + n; ++i) row.insert(row.end(), f[i] & 0x7F, uint8_t(f[i] >> 7));
      // Runs may stop before the end of the row; the rest counts as white.
      row.resize(size_t(t.width), 1);
      at += n;
    } else if (t.kind == 1) {
      if (!Expand(f, at, t.width, row)) break;
    } else {
      // A colour row is three planes one after another, each coded on its own; they are
      // interleaved again below.
      Bytes planes[3];
      bool ok = true;
      for (Bytes& plane : planes) ok = ok && Expand(f, at, t.width, plane);
      if (!ok) break;
      for (int x = 0; x < t.width; ++x)
        for (const Bytes& plane : planes) row.push_back(plane[size_t(x)]);
    }
    t.rows.push_back(row);
  }
  EXPECT_EQ(f.size(), at) << "bytes after the last row";
  return t;
}

// Where pixel (x, y) of a W x H image lands at a right angle.
void RightAngle(int angle, int W, int H, int x, int y, int& u, int& v) {
  // Turns are counter-clockwise. With W = 21 and H = 13 at 90000, the top right pixel (20, 0) goes
  // to (0, 0) and the top left one to (0, 20). The default case serves 270000, where (0, 0) goes
  // to (12, 0).
  switch (angle) {
    case 0: u = x, v = y; break;
    case 90000: u = y, v = W - 1 - x; break;
    case 180000: u = W - 1 - x, v = H - 1 - y; break;
    default: u = H - 1 - y, v = x; break;
  }
}

class MemoryStrips : public RotationSpool {
 protected:
  void SetUp() override {
    RotationSpool::SetUp();
    // Must be set before the channel opens; a fallback to the file spool clears it again.
    ci_rotmem_flag = 1;
  }
};

TEST_F(MemoryStrips, GreyQuarterTurnSizeAndOffsets) {
  std::vector<Bytes> lines;
  for (int y = 0; y < 50; ++y) {
    Bytes line(100);
    // Samples stay below 190, so none is coded with a count for its value alone and none is 255,
    // which the smoothing would replace.
    for (int x = 0; x < 100; ++x) line[size_t(x)] = uint8_t((x + 2 * y) % 190);
    lines.push_back(line);
  }
  const std::string path = Path("grey.rot");
  ASSERT_EQ(0, Spool(path, 90000, Desc(CI_KIND_GREY), lines));
  const Turned t = ReadTurned(path);
  EXPECT_EQ(50, t.width);
  EXPECT_EQ(100, t.height);
  EXPECT_EQ(200, t.resolution);
  EXPECT_EQ(0, t.x);
  // The offset ties rows to the source: the centre of row 0 is at 0.5 - 100 = -99.5, which a
  // quarter turn takes back to x = 99.5, the last column.
  EXPECT_EQ(-100, t.y);
  EXPECT_EQ(90000, t.angle);
  EXPECT_EQ(1, t.kind);
  ASSERT_EQ(100u, t.rows.size());
  for (int v = 0; v < 100; ++v)
    for (int u = 0; u < 50; ++u) ASSERT_EQ(lines[size_t(u)][size_t(99 - v)], t.rows[size_t(v)][size_t(u)]) << u << "," << v;
}

TEST_F(MemoryStrips, RightAnglesAreExactForEveryKind) {
  // Neither side is a multiple of 8, so the bilevel widths have to be rounded up: 21 to 24 and 13
  // to 16.
  const int W = 21, H = 13;
  Noise noise(5);
  std::vector<Bytes> grey, colour, runs;
  std::vector<Bytes> black(H, Bytes(W));
  for (int y = 0; y < H; ++y) {
    Bytes g(W), c(3 * W);
    for (int x = 0; x < W; ++x) {
      g[size_t(x)] = uint8_t(noise.Next() % 180);
      for (int k = 0; k < 3; ++k) c[size_t(3 * x + k)] = uint8_t(noise.Next() % 180);
      black[size_t(y)][size_t(x)] = noise.Next() % 3 == 0;
    }
    grey.push_back(g);
    colour.push_back(c);
    std::vector<int> px(black[size_t(y)].begin(), black[size_t(y)].end());
    Bytes r;
    for (size_t x = 0; x < px.size();) {
      size_t e = x;
      while (e < px.size() && px[e] == px[x]) ++e;
      // White sets the top bit: three white pixels give 0x83, two black ones 0x02. A run is at
      // most 21 long, so it fits the seven bits without splitting.
      r.push_back(uint8_t((px[x] ? 0 : 0x80) | (e - x)));
      x = e;
    }
    runs.push_back(r);
  }
  for (int angle : {0, 90000, 180000, 270000}) {
    const bool upright = angle % 180000 == 0;
    const std::string path = Path("right.rot");
    // Grey.
    ASSERT_EQ(0, Spool(path, angle, Desc(CI_KIND_GREY), grey)) << angle;
    Turned t = ReadTurned(path);
    ASSERT_EQ(upright ? W : H, t.width) << angle;
    ASSERT_EQ(upright ? H : W, t.height) << angle;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int u, v;
        RightAngle(angle, W, H, x, y, u, v);
        ASSERT_EQ(grey[size_t(y)][size_t(x)], t.rows[size_t(v)][size_t(u)]) << angle << " " << x << "," << y;
      }
    // Colour.
    ASSERT_EQ(0, Spool(path, angle, Desc(CI_KIND_COLOUR, CI_FORM_RGB), colour)) << angle;
    t = ReadTurned(path);
    EXPECT_EQ(3, t.kind);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int u, v;
        RightAngle(angle, W, H, x, y, u, v);
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(colour[size_t(y)][size_t(3 * x + k)], t.rows[size_t(v)][size_t(3 * u + k)]) << angle;
      }
    // Bilevel: the turned width up to a multiple of 8, white there.
    ASSERT_EQ(0, Spool(path, angle, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), runs)) << angle;
    t = ReadTurned(path);
    EXPECT_EQ(0, t.kind);
    ASSERT_EQ(upright ? 24 : 16, t.width) << angle;
    ASSERT_EQ(size_t(upright ? H : W), t.rows.size());
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int u, v;
        RightAngle(angle, W, H, x, y, u, v);
        ASSERT_EQ(black[size_t(y)][size_t(x)] ? 0 : 1, t.rows[size_t(v)][size_t(u)]) << angle << " " << x << "," << y;
      }
  }
}

// At other angles a black area stays filled: no hole inside it.
TEST_F(MemoryStrips, FilledAreasAtOtherAngles) {
  const int W = 60, H = 60;
  std::vector<Bytes> lines;
  for (int y = 0; y < H; ++y) {
    const bool inside = y >= 10 && y < 50;
    // Together the lines draw a black square of 40 by 40 pixels, from 10 to 50 both ways, on
    // white.
    lines.push_back(inside ? Runs({{true, 10}, {false, 40}, {true, 10}}) : Runs({{true, 60}}));
  }
  for (int angle : {30000, 45000, 135000, 200000, 300000, 359000}) {
    const std::string path = Path("tilt.rot");
    ASSERT_EQ(0, Spool(path, angle, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), lines)) << angle;
    const Turned t = ReadTurned(path);
    const double a = angle / 1000.0 * M_PI / 180.0, s = std::sin(a), c = std::cos(a);
    // The size is that of the box around the turned image, rounded to whole pixels, and the width
    // then goes up to a multiple of 8. At 45000 both sides are 84.85, so the height is 85 and the
    // width 88.
    EXPECT_EQ(int(std::ceil(std::round(std::fabs(H * s) + std::fabs(W * c)) / 8) * 8), t.width) << angle;
    EXPECT_EQ(int(std::lround(std::fabs(H * c) + std::fabs(W * s))), t.height) << angle;
    ASSERT_EQ(size_t(t.height), t.rows.size());
    int blacks = 0;
    for (int v = 0; v < t.height; ++v)
      for (int u = 0; u < t.width; ++u) {
        // The source point of this pixel's centre.
        const double uu = u + 0.5 - t.x, vv = v + 0.5 + t.y;
        // Turns the point back by the angle into source coordinates, after the offsets have moved
        // it into the turned frame.
        const double x = uu * c - vv * s, y = uu * s + vv * c;
        // The two tests leave a band of 1.5 pixels on either side of the square's edge, 8.5 to
        // 11.5 and 48.5 to 51.5, where rounding may give either colour.
        const bool deepInside = x > 11.5 && x < 48.5 && y > 11.5 && y < 48.5;
        const bool outside = x < 8.5 || x > 51.5 || y < 8.5 || y > 51.5;
        const int pixel = t.rows[size_t(v)][size_t(u)];
        if (deepInside) {
          ASSERT_EQ(0, pixel) << angle << " hole at " << u << "," << v;
        }
        if (outside) {
          ASSERT_EQ(1, pixel) << angle << " stray at " << u << "," << v;
        }
        blacks += pixel == 0;
      }
    // Turning keeps the area, 40 * 40 = 1600; the tolerance takes up the pixels of the edge band.
    EXPECT_NEAR(1600, blacks, 400) << angle;
  }
}

TEST_F(MemoryStrips, HolesCloseAndHighValuesAreMarked) {
  // Angle 0 leaves the samples in place, so the coded row shows just the smoothing and the byte
  // code. A 255 between 10 and 12 becomes their mean, 11. A bare 192 would read as a count, so it
  // needs 0xC1 before it; 191 is the highest sample that stands alone.
  struct Case {
    Bytes line;
    Bytes coded;
  } cases[] = {
      {{10, 255, 12}, {10, 11, 12}},
      {{10, 255, 230}, {10, 0xC1, 255, 0xC1, 230}},  // a neighbour nearly white: kept
      {{255, 10, 255}, {0xC1, 255, 10, 0xC1, 255}},  // no neighbour on one side
      {{192, 191}, {0xC1, 192, 191}},
  };
  for (const Case& c : cases) {
    const std::string path = Path("holes.rot");
    ASSERT_EQ(0, Spool(path, 0, Desc(CI_KIND_GREY), {c.line}));
    const Bytes f = ReadAll(path);
    ASSERT_GE(f.size(), size_t(rotmem_header_size));
    EXPECT_EQ(c.coded, Bytes(f.begin() + rotmem_header_size, f.end()));
  }
}

// A count holds at most 63, so 64 equal samples leave one over: 7 is written plainly, 200 needs
// its own count of one. With stride 3 the coder takes samples 0, 3 and 6, here 1, 1, 2, and passes
// over the 9s.
TEST(RotmemCode, SamplesRunsAndStride) {
  struct Case {
    Bytes samples;
    int stride;
    Bytes coded;
  } cases[] = {
      {Bytes(64, 7), 1, {0xFF, 7, 7}},
      {Bytes(64, 200), 1, {0xFF, 200, 0xC1, 200}},
      {{5, 5, 6}, 1, {0xC2, 5, 6}},
      {{191}, 1, {191}},
      {{1, 9, 9, 1, 9, 9, 2, 9, 9}, 3, {0xC2, 1, 2}},
  };
  for (const Case& c : cases) {
    // Two bytes a sample is the worst case, a count and a value for each.
    Bytes out(c.samples.size() * 2);
    const int count = int(c.samples.size()) / c.stride;
    out.resize(size_t(rotmem_code_plane(c.samples.data(), count, c.stride, out.data())));
    EXPECT_EQ(c.coded, out);
  }
}

TEST(RotmemSmooth, ColourHolesTakeTheAverage) {
  Bytes row = {10, 20, 30, 255, 255, 255, 30, 40, 50};
  // The count is in pixels, not samples, and the row is changed in place. Each channel takes its
  // own mean, such as (10 + 30) / 2 = 20 for the first.
  rotmem_smooth_colour(row.data(), 3);
  EXPECT_EQ((Bytes{10, 20, 30, 20, 30, 40, 30, 40, 50}), row);
  // A neighbour with every sample at 224 or more is nearly white.
  row = {10, 20, 30, 255, 255, 255, 224, 230, 240};
  rotmem_smooth_colour(row.data(), 3);
  EXPECT_EQ((Bytes{10, 20, 30, 255, 255, 255, 224, 230, 240}), row);
  // One dark sample is enough.
  row = {10, 20, 30, 255, 255, 255, 224, 230, 0};
  rotmem_smooth_colour(row.data(), 3);
  EXPECT_EQ((Bytes{10, 20, 30, 117, 125, 15, 224, 230, 0}), row);
}

// Without an expected height, or for raw lines, the image goes to the file
// spool from its first line on.
TEST_F(MemoryStrips, FileSpoolWhenTheStripsCannotTakeTheImage) {
  struct Case {
    ci_pixdesc desc;
    int height;
  } cases[] = {{Desc(CI_KIND_GREY), 0}, {Desc(CI_KIND_RAW), 2}};
  for (const Case& c : cases) {
    // The fallback of the case before has cleared the flag.
    ci_rotmem_flag = 1;
    const std::string path = Path("fallback.rot");
    ASSERT_EQ(0, Spool(path, 90000, c.desc, {{1, 2, 3}, {4, 5, 6}}, c.height));
    EXPECT_EQ(0, ci_rotmem_flag);
    const Bytes f = ReadAll(path);
    // Two records of a 4-byte length and 3 bytes each follow the head: this is the file spool's
    // layout, not turned rows.
    ASSERT_EQ(size_t(rotate_head_size) + 2 * 7, f.size());
    EXPECT_EQ(uint32_t(c.desc.kind), Le32(&f[0]));
    EXPECT_EQ(2u, Le32(&f[784]));
  }
}

// Copying an image into a rotation spool turns it in memory.
TEST_F(MemoryStrips, CopyLineTurnsInMemory) {
  // Starts from the file spool, with no height given at the open below; the flag must be 1 once
  // the lines are copied.
  ci_rotmem_flag = 0;
  const std::string in = Path("in.grey");
  rastra_test::WriteAll(in, rastra_test::GreyImage(6, 4));
  ci_call_standin(CI_TYPE_BXL_DEBUG, &rastra_test::kGreyReader);
  ASSERT_EQ(1, OpenRead(in, CI_TYPE_BXL_DEBUG).handle);
  const std::string path = Path("copied.rot");
  ASSERT_TRUE(Open(path, 180000, 0));
  Bytes rbuf(64), wbuf(64);
  ci_rline r{};
  r.handle = CI_HANDLE_READ;
  r.buffer = rbuf.data();
  r.capacity = 64;
  ci_line w{};
  w.handle = CI_HANDLE_WRITE;
  w.buffer = wbuf.data();
  w.capacity = 64;
  for (int y = 0; y < 4; ++y) ASSERT_EQ(1, ci_copy_line(&r, &w)) << y;
  EXPECT_EQ(1, ci_rotmem_flag);
  // At 180000 the top row comes from the last line, so the file is read back only after this
  // close.
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
  ci_close(CI_HANDLE_READ);
  const Turned t = ReadTurned(path);
  ASSERT_EQ(6, t.width);
  ASSERT_EQ(4u, t.rows.size());
  // The expected value y * 16 + x names its source pixel, so a misplaced one shows: (0, 0) must
  // land in the opposite corner, (5, 3).
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(uint8_t(y * 16 + x), t.rows[size_t(3 - y)][size_t(5 - x)]);
}

}  // namespace
}  // namespace raster_test
