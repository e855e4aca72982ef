// The debug dump reader: what the scan of the records gives (lines, width,
// descriptor, resolution), unknown tags, records that claim more bytes than
// the file holds, the padding of narrow lines, and the writer's files read
// back line for line.
#include "formats/internal/bxldffr.h"

#include "option_words_util.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using rastra_test::SetOptionWords;

// A record with a stated length (the data may hold fewer bytes).
Bytes RecordOf(char tag, uint32_t length, const Bytes& data) {
  // A record is one tag byte, the length in four bytes with the lowest first, then the data. A
  // length of 200 becomes C8 00 00 00.
  Bytes r{uint8_t(tag)};
  for (int i = 0; i < 4; ++i) r.push_back(uint8_t(length >> (8 * i)));
  // The data goes in whole whatever the length says, so a caller can state 100 bytes and supply 3.
  r.insert(r.end(), data.begin(), data.end());
  return r;
}
// Here the stated length is the size of the data, so the record is well formed; an empty list
// gives a bare five-byte head.
Bytes RecordOf(char tag, const Bytes& data) { return RecordOf(tag, uint32_t(data.size()), data); }
Bytes Word(int32_t v) {
  Bytes b;
  // The value is made unsigned before the shift, so a negative number also splits into its four
  // bytes in a defined way.
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class DebugRead : public rastra_test::CoreTest {
 protected:
  // The file name is fixed, so a second call in the same test replaces the file of the first.
  // Finish reading one before writing the next.
  std::string Write(const Bytes& file) {
    const std::string path = Path("dump.bxd");
    WriteAll(path, file);
    return path;
  }
};

TEST_F(DebugRead, TheScanGivesLinesWidthDescriptorAndResolution) {
  // A run byte holds its count in the low seven bits, and the top bit marks white. The lines are 5
  // + 3 = 8, 10 + 10 + 4 = 24 and two packed bytes = 16 pixels wide, so the widest is neither the
  // first nor the last.
  const Bytes file = Join({RecordOf('D', Word(200)), RecordOf('R', {0x85, 0x03}), RecordOf('R', {0x8A, 0x0A, 0x84}),
                           RecordOf('B', {0xF0, 0x0F})});
  const ReadResult r = ReadImage(Write(file), CI_TYPE_BXL_DEBUG);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(3, r.info.height);
  EXPECT_EQ(24, r.info.width) << "the widest line";
  EXPECT_EQ(CI_KIND_BILEVEL, r.info.pixdesc.kind);
  EXPECT_EQ(CI_FORM_PACKED, r.info.pixdesc.form) << "the last line record's";
  EXPECT_EQ(CI_CLASS_BILEVEL, r.info.image_class);
  EXPECT_EQ(200, r.info.resolution);
  EXPECT_EQ(1, r.info.res_known);
  ASSERT_EQ(3u, r.lines.size());
  EXPECT_EQ((Bytes{0x85, 0x03}), r.lines[0].bytes);
  EXPECT_EQ(CI_FORM_RUNS, r.lines[0].desc.form);
  EXPECT_EQ((Bytes{0x8A, 0x0A, 0x84}), r.lines[1].bytes);
  EXPECT_EQ((Bytes{0xF0, 0x0F}), r.lines[2].bytes);
  EXPECT_EQ(CI_FORM_PACKED, r.lines[2].desc.form);
  // An end of -1 means that the read after the last line met the plain end of the data, not an
  // error.
  EXPECT_EQ(-1, r.end);
}

TEST_F(DebugRead, AnUnknownTagRejectsTheFile) {
  // The bad record comes last, behind a good line, and its length is correct. The open can only
  // fail if the scan gets through the whole file first, and only because of the tag.
  const Bytes file = Join({RecordOf('D', Word(200)), RecordOf('R', {0x88}), RecordOf('X', {1, 2})});
  const o_i req = OpenRead(Write(file), CI_TYPE_BXL_DEBUG);
  EXPECT_EQ(0, req.handle);
  EXPECT_EQ(ci_err(CI_E_HEADER), req.error);
}

TEST_F(DebugRead, ResolutionAndWidthRecords) {
  // With no usable number the resolution is 300 and not known. D sets it as known, E sets it as
  // not known, and an E without data leaves the earlier D of 400 in force. Two bytes are too few
  // for a colour pixel, a zero byte ends a run line before the 0x85 behind it, and 0x80 is a white
  // run of no pixels, so just the grey line counts.
  struct Case {
    const char* what;
    Bytes file;
    int resolution, known, width, height;
  } cases[] = {
      {"no resolution", RecordOf('G', {1, 2, 3}), 300, 0, 3, 1},
      {"E states one, not known", Join({RecordOf('E', Word(150)), RecordOf('G', {1})}), 150, 0, 1, 1},
      {"an empty E, as the writer makes it", Join({RecordOf('D', Word(400)), RecordOf('E', {}), RecordOf('G', {1})}),
       400, 1, 1, 1},
      {"D of 0", Join({RecordOf('D', Word(0)), RecordOf('G', {1})}), 300, 0, 1, 1},
      {"the last one counts", Join({RecordOf('D', Word(400)), RecordOf('E', Word(72)), RecordOf('G', {1})}), 72, 0, 1,
       1},
      {"W without lines", Join({RecordOf('W', Word(77)), RecordOf('H', Word(5))}), 300, 0, 77, 0},
      {"records without a pixel are no lines",
       Join({RecordOf('C', {1, 2}), RecordOf('R', {0x00, 0x85}), RecordOf('R', {0x80}), RecordOf('G', {9, 9})}), 300, 0,
       2, 1},
  };
  for (const Case& c : cases) {
    const ReadResult r = ReadImage(Write(c.file), CI_TYPE_BXL_DEBUG);
    ASSERT_EQ(0, r.info.error) << c.what;
    EXPECT_EQ(c.resolution, r.info.resolution) << c.what;
    EXPECT_EQ(c.known, r.info.res_known) << c.what;
    EXPECT_EQ(c.width, r.info.width) << c.what;
    EXPECT_EQ(c.height, r.info.height) << c.what;
    // The height comes from the scan and the lines from the reads that follow, so both passes must
    // agree on which records are lines.
    EXPECT_EQ(size_t(c.height), r.lines.size()) << c.what;
    EXPECT_EQ(-1, r.end) << c.what;
  }
}

// A record whose length runs past the end of the file: the lines before it
// read, the line it holds is a corrupted image; a head cut short after the
// last line is the end of the data.
TEST_F(DebugRead, RecordLengthsAreNotTrustedPastTheFile) {
  // A cut line record still counts in the height, which makes 2, though reading it fails. A cut
  // number record or head adds no line, so the height stays 1. The two huge lengths would turn
  // negative or wrap if they were handled as signed 32-bit numbers.
  struct Case {
    const char* what;
    Bytes tail;
    int height;
    int end;
  } cases[] = {
      {"a line record cut short", RecordOf('B', 100, {1, 2, 3}), 2, ci_err(CI_E_CORRUPT)},
      {"a length of 4 GiB - 1", RecordOf('G', 0xFFFFFFFFu, {1, 2, 3}), 2, ci_err(CI_E_CORRUPT)},
      {"a length with the top bit set", RecordOf('R', 0x80000010u, {0x85}), 2, ci_err(CI_E_CORRUPT)},
      {"a number record cut short", RecordOf('D', 4, {1}), 1, -1},
      {"a head cut short", Bytes{'B', 1, 0}, 1, -1},
  };
  for (const Case& c : cases) {
    // The H record claims 9 lines, but the expected heights are 1 and 2: the line records are
    // counted and the stated number is not used.
    const Bytes file = Join({RecordOf('H', Word(9)), RecordOf('G', {7, 7, 7, 7}), c.tail});
    const ReadResult r = ReadImage(Write(file), CI_TYPE_BXL_DEBUG);
    ASSERT_EQ(0, r.info.error) << c.what;
    EXPECT_EQ(c.height, r.info.height) << c.what;
    ASSERT_EQ(1u, r.lines.size()) << c.what;
    EXPECT_EQ((Bytes{7, 7, 7, 7}), r.lines[0].bytes) << c.what;
    EXPECT_EQ(c.end, r.end) << c.what;
  }
}

TEST_F(DebugRead, ALineLargerThanTheBufferIsKeptForTheNextRead) {
  Bytes grey(10);
  // The values run 0, 20, 40 up to 180, so a shifted or partly consumed line would not compare
  // equal.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 20);
  ASSERT_EQ(CI_HANDLE_READ, OpenRead(Write(RecordOf('G', grey)), CI_TYPE_BXL_DEBUG).handle);
  Bytes buffer(64, 0xEE);
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = buffer.data();
  // One byte less than the ten the line needs.
  line.capacity = 9;
  EXPECT_EQ(0, ci_read(&line));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), line.error);
  // The check starts at the stated capacity, 9. The bytes below it may have been touched by the
  // failed read, but those from there on must keep their fill.
  for (size_t i = 9; i < buffer.size(); ++i) ASSERT_EQ(0xEE, buffer[i]) << "byte " << i << " past the buffer";
  // The same line must now come back from its first byte; had the failed read consumed it, this
  // one would find the end of the data.
  line.capacity = 11;
  ASSERT_EQ(1, ci_read(&line)) << line.error;
  EXPECT_EQ(grey, Bytes(buffer.begin(), buffer.begin() + line.length));
}

TEST_F(DebugRead, PadPixelsWidensNarrowLinesWithACheckerboard) {
  // The widths are 8, 16, 12, 2, 8 and 8 pixels, so the second line sets the width of 16 and the
  // others are narrower.
  const Bytes file = Join({RecordOf('R', {0x88}), RecordOf('B', {0x00, 0xFF}), RecordOf('G', Bytes(12, 9)),
                           RecordOf('C', {1, 2, 3, 4, 5, 6}), RecordOf('B', {0x00}), RecordOf('B', {0x00})});
  const std::string path = Write(file);
  const ReadResult plain = ReadImage(path, CI_TYPE_BXL_DEBUG);
  ASSERT_EQ(6u, plain.lines.size());
  EXPECT_EQ((Bytes{0x88}), plain.lines[0].bytes) << "PadPixels off: lines as stored";
  EXPECT_EQ(Bytes(12, 9), plain.lines[2].bytes);

  // The plain read comes before this, since the word changes how the same file is read from here
  // on.
  SetOptionWords(CI_TYPE_BXL_DEBUG, {1});
  const ReadResult r = ReadImage(path, CI_TYPE_BXL_DEBUG);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(16, r.info.width);
  ASSERT_EQ(6u, r.lines.size());
  // Pixel x of line y is white when x + y is even.
  EXPECT_EQ((Bytes{0x88, 0x81, 0x01, 0x81, 0x01, 0x81, 0x01, 0x81, 0x01}), r.lines[0].bytes);
  EXPECT_EQ((Bytes{0x00, 0xFF}), r.lines[1].bytes) << "as wide as the widest";
  Bytes grey(12, 9);
  grey.insert(grey.end(), {255, 0, 255, 0});
  EXPECT_EQ(grey, r.lines[2].bytes);
  Bytes colour{1, 2, 3, 4, 5, 6};
  for (int x = 2; x < 16; ++x) colour.insert(colour.end(), 3, uint8_t((x + 3) % 2 == 0 ? 255 : 0));
  EXPECT_EQ(colour, r.lines[3].bytes);
  EXPECT_EQ((Bytes{0x00, 0xAA}), r.lines[4].bytes);
  EXPECT_EQ((Bytes{0x00, 0x55}), r.lines[5].bytes);
}

TEST_F(DebugRead, SeekPassesOverRecords) {
  // Each grey line holds its own index. The number records and the run line without pixels between
  // them must not shift the count.
  const Bytes file = Join({RecordOf('D', Word(300)), RecordOf('G', {0}), RecordOf('H', Word(3)), RecordOf('G', {1}),
                           RecordOf('E', {}), RecordOf('R', {0x80}), RecordOf('G', {2})});
  OpenedImage image(Write(file), CI_TYPE_BXL_DEBUG);
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(3, image.info().height);
  Line line;
  ASSERT_EQ(0, image.SeekRead(2, line));
  EXPECT_EQ(Bytes{2}, line.bytes);
  ASSERT_EQ(0, image.SeekRead(1, line));
  EXPECT_EQ(Bytes{1}, line.bytes);
  EXPECT_EQ(-1, image.Seek(4));
}

// Every line the writer stores comes back as the core held it, with its own
// descriptor; palette lines come back with their palette applied.
TEST_F(DebugRead, TheWritersFilesReadBackLineForLine) {
  struct Written {
    ci_pixdesc desc;
    Bytes bytes;
  };
  ci_pixdesc palette = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  // The table inverts grey, so a line returned as raw indices cannot pass for one with the palette
  // applied.
  for (int i = 0; i < 256; ++i) rastra_test::GreyTableOf(palette)[i] = uint8_t(255 - i);
  const std::vector<Written> lines = {
      {Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {0xF0, 0x0F, 0x55}},
      {Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), Runs({{true, 3}, {false, 200}, {true, 7}})},
      {Desc(CI_KIND_GREY), {0, 50, 100, 150, 200, 250}},
      {Desc(CI_KIND_COLOUR, CI_FORM_RGB), {10, 20, 30, 40, 50, 60}},
      {palette, {0, 1, 254}},
  };
  const std::string path = Path("written.bxd");
  o_i req{};
  req.path = path.c_str();
  req.type = CI_TYPE_BXL_DEBUG;
  req.mode = CI_MODE_WRITE;
  req.height = int32_t(lines.size());
  ASSERT_EQ(1, ci_open(&req)) << req.error;
  for (const Written& w : lines) {
    // The write gets a copy, so the expected bytes stay intact whatever happens to the buffer.
    Bytes copy = w.bytes;
    // The zero ends a run line and is not counted in the length passed below.
    copy.push_back(0);
    ci_line line = LineOf(w.desc, copy.data(), int32_t(w.bytes.size()), 150);
    ASSERT_EQ(1, ci_write(&line)) << line.error;
  }
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));

  const ReadResult r = ReadImage(path, CI_TYPE_BXL_DEBUG);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(150, r.info.resolution);
  EXPECT_EQ(1, r.info.res_known);
  EXPECT_EQ(int(lines.size()), r.info.height);
  // 3 + 200 + 7 = 210 pixels, against 24 for the packed line.
  EXPECT_EQ(210, r.info.width) << "the run-length line is the widest";
  EXPECT_EQ(CI_KIND_GREY, r.info.pixdesc.kind) << "the last line's kind";
  ASSERT_EQ(lines.size(), r.lines.size());
  // The last line is left out because its bytes come back changed by the palette; it is checked
  // after the loop.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].bytes, r.lines[i].bytes) << "line " << i;
    EXPECT_EQ(lines[i].desc.kind, r.lines[i].desc.kind) << "line " << i;
    EXPECT_EQ(lines[i].desc.form, r.lines[i].desc.form) << "line " << i;
    EXPECT_EQ(CI_PAL_NONE, r.lines[i].desc.palkind) << "line " << i;
  }
  // The stored indices 0, 1 and 254 become 255 - 0, 255 - 1 and 255 - 254.
  EXPECT_EQ((Bytes{255, 254, 1}), r.lines.back().bytes) << "the palette applied";
  EXPECT_EQ(-1, r.end);
}

}  // namespace
}  // namespace raster_test
