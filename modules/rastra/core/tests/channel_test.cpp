// The channel layer and the dispatcher: opening, reading, writing,
// converting, seeking and closing, on stand-in formats and the debug writer.
#include <cerrno>

#include "core_test_util.h"

namespace rastra_test {
namespace {

using ChannelTest = CoreTest;

// ci_open answers 0 when it refuses and leaves the reason in the request's error field, so the
// failures below are told apart by that field.
TEST_F(ChannelTest, OpenFailuresLeaveTheChannelFree) {
  const std::string image = Path("a.sl");
  WriteAll(image, GreyImage(4, 3));
  ci_call_standin(CI_TYPE_CIT, &kGreyReader);
  o_i first = OpenRead(image, CI_TYPE_CIT);
  ASSERT_EQ(0, first.error);
  EXPECT_EQ(CI_HANDLE_READ, first.handle);
  EXPECT_EQ(4, first.width);
  EXPECT_EQ(3, first.height);
  EXPECT_EQ(22, first.file_length);
  // A second reading channel is refused; the first still reads.
  EXPECT_EQ(ci_err(CI_E_OPENS), OpenRead(image, CI_TYPE_CIT).error);
  uint8_t buffer[16];
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = buffer;
  line.capacity = sizeof buffer;
  ASSERT_EQ(1, ci_read(&line));
  EXPECT_EQ(4, line.length);
  // Only one reading channel can be open, so this one has to go before the next failures are
  // tried; otherwise they would be refused as second readers.
  ci_close(CI_HANDLE_READ);

  // An empty file is reported with the library's own code, a missing one with the plain errno
  // value.
  const std::string empty = Path("empty.sl");
  WriteAll(empty, {});
  EXPECT_EQ(ci_err(CI_E_EMPTY), OpenRead(empty, CI_TYPE_CIT).error);
  EXPECT_EQ(ENOENT, OpenRead(Path("missing.sl"), CI_TYPE_CIT).error);
  // A type without a reader fails its header.
  EXPECT_EQ(ci_err(CI_E_HEADER), OpenRead(image, CI_TYPE_ASCII).error);
  // Modes other than read and write, and sinks that cannot be opened.
  o_i req{};
  req.path = image.c_str();
  req.mode = 3;
  EXPECT_EQ(0, ci_open(&req));
  EXPECT_EQ(EINVAL, req.error);
  // The debug type does have a writer, so EINVAL has to come from the sink number.
  for (int sink : {1, 4, 6}) {
    req.mode = CI_MODE_WRITE;
    req.sink = sink;
    req.type = CI_TYPE_BXL_DEBUG;
    EXPECT_EQ(0, ci_open(&req)) << sink;
    EXPECT_EQ(EINVAL, req.error);
  }
}

// The first three calls run with no channel open at all. From then on only the writing channel is
// open, so a call fails either because it goes in the wrong direction or because it names the
// reading handle.
TEST_F(ChannelTest, BadHandlesAnswerIllegalJobId) {
  const int bad = ci_err(CI_E_JOB_ID);
  EXPECT_EQ(bad, ci_close(CI_HANDLE_READ));
  EXPECT_EQ(bad, ci_close(3));
  EXPECT_EQ(bad, ci_seek(CI_HANDLE_WRITE, 0, SEEK_SET));
  ASSERT_TRUE(OpenWrite(Path("x.bxd"), CI_TYPE_BXL_DEBUG));
  uint8_t byte = 0;
  ci_rline r{};
  r.handle = CI_HANDLE_WRITE;  // the writing channel cannot be read
  r.buffer = &byte;
  r.capacity = 1;
  EXPECT_EQ(0, ci_read(&r));
  EXPECT_EQ(bad, r.error);
  Bytes grey = {1};
  ci_line w = WriteLine(Desc(2), grey);
  // The line itself is valid; only the handle is swapped, so the error cannot come from the pixel
  // kind or the length.
  w.handle = CI_HANDLE_READ;
  EXPECT_EQ(0, ci_write(&w));
  EXPECT_EQ(bad, w.error);
  int32_t words[9];
  EXPECT_EQ(bad, ci_chan_options(CI_HANDLE_READ, 0, words));
}

// Opening creates the file, but the debug header goes out no earlier than the first line. The
// announced 5 lines therefore leave no trace in a file that was closed without one.
TEST_F(ChannelTest, ClosingWithoutLinesWritesNothing) {
  const std::string out = Path("none.bxd");
  ASSERT_TRUE(OpenWrite(out, CI_TYPE_BXL_DEBUG, 5));
  EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
  EXPECT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(0u, std::filesystem::file_size(out));
}

// The dispatcher converts a line before the writer sees it. In a run byte the top bit marks white
// and the low bits hold the length: grey 0, 255, 255 becomes 0x01 (one black) and 0x82 (two
// white). As packed bits the same line is 0, 1, 1 with the five spare bits set to white, which
// gives 0x7F. Packed 0x0F is four black and four white pixels, hence 0x04 and 0x84.
TEST_F(ChannelTest, WritersGetAKindTheirRowAccepts) {
  for (int type : {CI_TYPE_RLC, CI_TYPE_IMG_CC, CI_TYPE_EPS}) ci_call_standin(type, &kRecordingWriter);
  struct Case {
    int type;
    ci_pixdesc in;
    Bytes bytes;
    ci_pixdesc expected;
    Bytes arrived;
  } cases[] = {
      // Grey to a bilevel-only row: run-length when the row takes runs...
      {CI_TYPE_RLC, Desc(2), {0, 255, 255}, Desc(1, 2), {0x01, 0x82}},
      // ...packed bits otherwise.
      {CI_TYPE_IMG_CC, Desc(2), {0, 255, 255}, Desc(1, 1), {0x7F}},
      // Blue-green-red reaches the writer as red-green-blue.
      {CI_TYPE_EPS, Desc(4, 8), {1, 2, 3}, Desc(4, 4), {3, 2, 1}},
      // Packed bits to a row that takes run-length lines only.
      {CI_TYPE_RLC, Desc(1, 1), {0x0F}, Desc(1, 2), {0x04, 0x84}},
  };
  for (Case& c : cases) {
    // The recording is shared by all cases, so it is emptied here for index 0 to be this case's
    // line.
    g_written.clear();
    ASSERT_TRUE(OpenWrite(Path("w"), c.type, 1));
    // The line points straight at c.bytes, so a conversion done in place would change them; this
    // copy is what they are compared with afterwards.
    const Bytes before = c.bytes;
    ci_line line = WriteLine(c.in, c.bytes);
    ASSERT_EQ(1, ci_write(&line)) << c.type;
    ASSERT_EQ(1u, g_written.size());
    EXPECT_EQ(c.expected.kind, g_written[0].desc.kind) << c.type;
    EXPECT_EQ(c.expected.form, g_written[0].desc.form) << c.type;
    EXPECT_EQ(c.arrived, g_written[0].bytes) << c.type;
    // The caller's line is as it was.
    EXPECT_EQ(before, c.bytes);
    EXPECT_EQ(c.in.kind, line.pixdesc.kind);
    EXPECT_EQ(c.in.form, line.pixdesc.form);
    EXPECT_EQ(static_cast<int>(before.size()), line.length);
    EXPECT_EQ(c.bytes.data(), line.buffer);
    ci_close(CI_HANDLE_WRITE);
  }
}

// The conversion works on a copy of the caller's line, and the copy may take no more than length
// bytes, except for the terminator behind run-length data.
TEST_F(ChannelTest, LinesAreCopiedToTheirLengthOnly) {
  // A line in a buffer of exactly its length: nothing past it is read.
  ci_call_standin(CI_TYPE_EPS, &kRecordingWriter);
  ASSERT_TRUE(OpenWrite(Path("w"), CI_TYPE_EPS, 1));
  for (int length : {1, 7, 4096}) {
    // Each length gets its own heap block, so that a read past the line leaves the allocation
    // instead of landing in spare room.
    auto* exact = new uint8_t[length];
    std::memset(exact, 0xAA, static_cast<size_t>(length));
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.pixdesc = Desc(1, 1);
    line.length = length;
    line.buffer = exact;
    EXPECT_EQ(1, ci_write(&line));
    delete[] exact;
  }
  // Run-length lines keep their terminator.
  Bytes runs = {0x85, 0x00};
  ci_line line = WriteLine(Desc(1, 2), runs);
  // The length counts the run byte alone; the 0x00 behind it stays in the buffer as the
  // terminator.
  line.length = 1;
  ci_call_standin(CI_TYPE_RLC, &kRecordingWriter);
  // The writing channel is closed first because the same handle is opened again for the run-length
  // type.
  ci_close(CI_HANDLE_WRITE);
  ASSERT_TRUE(OpenWrite(Path("w"), CI_TYPE_RLC, 1));
  g_written.clear();
  ASSERT_EQ(1, ci_write(&line));
  ASSERT_EQ(1u, g_written.size());
}

TEST_F(ChannelTest, LongLinesGrowTheBuffers) {
  // An RGB line of 50000 pixels is longer than the 128 KiB of old buffers.
  const std::string out = Path("long.bxd");
  ASSERT_TRUE(OpenWrite(out, CI_TYPE_BXL_DEBUG, 1));
  Bytes bgr(150000);
  // Each pixel is blue 0, green 1, red 2, so a swapped or shifted channel shows in any single
  // pixel.
  for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = static_cast<uint8_t>(i % 3);
  ci_line line = WriteLine(Desc(4, 8), bgr);
  ASSERT_EQ(1, ci_write(&line));
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
  const Bytes file = ReadAll(out);
  // The dump is a 32-byte header, then a record of one tag byte, a 4-byte length and the data. The
  // pixels therefore start at offset 37.
  ASSERT_EQ(32u + 5 + 150000, file.size());
  EXPECT_EQ('C', file[32]);
  EXPECT_EQ(2, file[37]);  // red first
  EXPECT_EQ(0, file[39]);
}

TEST_F(ChannelTest, WritersWithoutOutputOrWithoutModule) {
  Bytes grey = {1, 2, 3};
  // WinMac takes every line and writes nothing.
  const std::string winmac = Path("winmac");
  ASSERT_TRUE(OpenWrite(winmac, CI_TYPE_WINMAC, 1));
  ci_line line = WriteLine(Desc(2), grey);
  EXPECT_EQ(1, ci_write(&line));
  EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
  EXPECT_EQ(0u, std::filesystem::file_size(winmac));
  // Ascii has no writer: the first line fails.
  ASSERT_TRUE(OpenWrite(Path("ascii"), CI_TYPE_ASCII, 1));
  EXPECT_EQ(0, ci_write(&line));
  EXPECT_EQ(ci_err(CI_E_FORMAT), line.error);
}

// The line count given at opening is only a starting value: the recorded height is 10 for the
// first line and 42 for the one written after the change.
TEST_F(ChannelTest, SetLinesReachesTheNextWriterCall) {
  ci_call_standin(CI_TYPE_TIFF, &kRecordingWriter);
  ASSERT_TRUE(OpenWrite(Path("t.tif"), CI_TYPE_TIFF, 10));
  Bytes grey = {1, 2};
  ci_line line = WriteLine(Desc(2), grey);
  ASSERT_EQ(1, ci_write(&line));
  ci_set_lines(42);
  ASSERT_EQ(1, ci_write(&line));
  ASSERT_EQ(2u, g_written.size());
  EXPECT_EQ(10, g_written[0].height);
  EXPECT_EQ(42, g_written[1].height);
}

// Raw data has no lines of its own, so the buffer's capacity sets the block size: 20000 bytes come
// as 8192, 8192 and the remaining 3616.
TEST_F(ChannelTest, TransparentReadsRawBlocks) {
  const std::string path = Path("raw.bin");
  Bytes data(20000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  WriteAll(path, data);
  ASSERT_EQ(0, OpenRead(path, CI_TYPE_TRANSPARENT).error);
  Bytes buffer(8192);
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = buffer.data();
  line.capacity = 8192;
  Bytes read;
  std::vector<int> lengths;
  // The limit on the number of blocks keeps a reader that never reports its end from hanging the
  // test.
  while (lengths.size() < size_t(kMostLines) && ci_read(&line) == 1) {
    EXPECT_EQ(CI_KIND_RAW, line.pixdesc.kind);
    lengths.push_back(line.length);
    read.insert(read.end(), buffer.begin(), buffer.begin() + line.length);
  }
  // A read that returns 0 with error -1 is the normal end of the data, not a failure.
  EXPECT_EQ(-1, line.error) << kReaderDidNotEnd;
  EXPECT_EQ(std::vector<int>({8192, 8192, 3616}), lengths);
  EXPECT_EQ(data, read);
}

// Line y of the grey image starts with the value 16 * y, so the first byte read tells which line
// the channel stands on. g_parses counts header parses: a forward seek goes on from the current
// line, a backward one starts the file over.
TEST_F(ChannelTest, SeekingBackReparsesTheHeader) {
  const std::string image = Path("s.sl");
  WriteAll(image, GreyImage(4, 6));
  ci_call_standin(CI_TYPE_CIT, &kGreyReader);
  ASSERT_EQ(0, OpenRead(image, CI_TYPE_CIT).error);
  EXPECT_EQ(1, g_parses);
  uint8_t buffer[8];
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = buffer;
  line.capacity = sizeof buffer;
  EXPECT_EQ(0, ci_seek(CI_HANDLE_READ, 3, SEEK_SET));
  ASSERT_EQ(1, ci_read(&line));
  EXPECT_EQ(3 * 16, buffer[0]);
  EXPECT_EQ(1, g_parses);
  EXPECT_EQ(0, ci_seek(CI_HANDLE_READ, 1, SEEK_SET));  // backward
  EXPECT_EQ(2, g_parses);
  ASSERT_EQ(1, ci_read(&line));
  EXPECT_EQ(16, buffer[0]);
  // Offset 0 from the end stands behind the last line, so the next read reports the end at once.
  EXPECT_EQ(0, ci_seek(CI_HANDLE_READ, 0, SEEK_END));  // to the end
  EXPECT_EQ(0, ci_read(&line));
  EXPECT_EQ(-1, line.error);
  // Negative targets are refused whatever they count from.
  EXPECT_EQ(ci_err(CI_E_SEEK), ci_seek(CI_HANDLE_READ, -2, SEEK_END));
  EXPECT_EQ(ci_err(CI_E_SEEK), ci_seek(CI_HANDLE_READ, -1, SEEK_SET));
  EXPECT_EQ(ci_err(CI_E_SEEK), ci_seek(CI_HANDLE_READ, 0, 7));
  // A buffer too small for the line is refused, not overrun.
  EXPECT_EQ(0, ci_seek(CI_HANDLE_READ, 0, SEEK_SET));
  // A line has 4 grey bytes, so 2 cannot hold it.
  line.capacity = 2;
  EXPECT_EQ(0, ci_read(&line));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), line.error);
}

TEST_F(ChannelTest, ReadOptionsCutInvertAndMirror) {
  const std::string image = Path("o.sl");
  WriteAll(image, GreyImage(4, 4));
  ci_call_standin(CI_TYPE_CIT, &kGreyReader);
  ASSERT_EQ(0, OpenRead(image, CI_TYPE_CIT).error);
  // Both ranges count from 0 and include their last value.
  int32_t words[9] = {1, 2, 1, 2, 1, 1, 0, 0, 0};  // pixels 1..2, lines 1..2, mirror, invert
  // The second argument chooses the direction: 1 stores the words, 0 reads them back.
  ASSERT_EQ(0, ci_chan_options(CI_HANDLE_READ, 1, words));
  int32_t back[9];
  ASSERT_EQ(0, ci_chan_options(CI_HANDLE_READ, 0, back));
  EXPECT_EQ(0, std::memcmp(words, back, sizeof words));
  uint8_t buffer[32];
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = buffer;
  line.capacity = sizeof buffer;
  std::vector<Bytes> lines;
  while (lines.size() < size_t(kMostLines) && ci_read(&line) == 1)
    lines.emplace_back(buffer, buffer + line.length);
  EXPECT_EQ(-1, line.error) << kReaderDidNotEnd;
  // Lines 1 and 2 (the last line set is kept); pixels 1 and 2 followed by
  // white padding, inverted, then mirrored.
  ASSERT_EQ(2u, lines.size());
  Bytes expected(8, 0x00);
  expected[6] = static_cast<uint8_t>(~(16 + 2));
  expected[7] = static_cast<uint8_t>(~(16 + 1));
  EXPECT_EQ(expected, lines[0]);
}

// ci_copy_line reads one line, converts it to what the writing channel's type accepts and leaves
// the result in w, so the caller can look at the line as it was written.
TEST_F(ChannelTest, CopyLineHandsOnTheConvertedLine) {
  const std::string image = Path("c.sl");
  WriteAll(image, GreyImage(4, 2));
  ci_call_standin(CI_TYPE_CIT, &kGreyReader);
  ci_call_standin(CI_TYPE_RLC, &kRecordingWriter);
  ASSERT_EQ(0, OpenRead(image, CI_TYPE_CIT).error);
  ASSERT_TRUE(OpenWrite(Path("c.rlc"), CI_TYPE_RLC));
  uint8_t in[16], out[16];
  ci_rline r{};
  r.handle = CI_HANDLE_READ;
  r.buffer = in;
  r.capacity = sizeof in;
  ci_line w{};
  w.handle = CI_HANDLE_WRITE;
  w.buffer = out;
  w.capacity = 1;  // too small for the runs and their terminator
  EXPECT_EQ(ci_err(CI_E_COMPLEX), ci_copy_line(&r, &w));
  w.capacity = sizeof out;
  ASSERT_EQ(1, ci_copy_line(&r, &w));
  EXPECT_EQ(CI_KIND_BILEVEL, w.pixdesc.kind);
  EXPECT_EQ(CI_FORM_RUNS, w.pixdesc.form);
  EXPECT_EQ(200, w.resolution);
  // The terminator stands right behind the runs and is not counted in the length, so the output
  // buffer needs one byte more than the length.
  EXPECT_EQ(0, out[w.length]);
  ci_chan* chan = ci_channel(CI_HANDLE_WRITE);
  ASSERT_NE(nullptr, chan);
  // The writing channel was opened without a size; after the copy it carries that of the image
  // being read.
  EXPECT_EQ(4, chan->req.width);
  EXPECT_EQ(2, chan->req.height);
  int64_t words[4];
  ASSERT_EQ(0, ci_job_status(CI_HANDLE_READ, words));
  EXPECT_EQ(2, words[1]);
  // An unknown handle is answered with 2, where 0 means that the words were filled.
  EXPECT_EQ(2, ci_job_status(7, words));
}

TEST_F(ChannelTest, LongPathsAreKeptWhole) {
  // Folder, separator and file name alone make 255 characters, while each single name stays short
  // enough for the file system.
  std::string folder = Path(std::string(150, 'd'));
  std::filesystem::create_directories(folder);
  const std::string out = folder + "/" + std::string(100, 'f') + ".bxd";
  ASSERT_TRUE(OpenWrite(out, CI_TYPE_BXL_DEBUG, 1));
  Bytes grey = {5};
  ci_line line = WriteLine(Desc(2), grey);
  ASSERT_EQ(1, ci_write(&line));
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
  // The 32-byte header and one record of 5 + 1 bytes; finding it under the full name shows that
  // nothing was cut off.
  EXPECT_EQ(32u + 6, std::filesystem::file_size(out));
}

// The header describes the first line: 0x190 is its resolution of 400, and the width of 10 is the
// sum of its runs, 5 + 3 + 2. The second line's runs add up to 8 and do not change it.
TEST_F(ChannelTest, DebugDumpRecords) {
  const std::string out = Path("runs.bxd");
  ASSERT_TRUE(OpenWrite(out, CI_TYPE_BXL_DEBUG, 2));
  Bytes a = {0x85, 0x03, 0x82, 0x00};
  Bytes b = {0x81, 0x01, 0x81, 0x01, 0x84, 0x00};
  ci_line la = WriteLine(Desc(1, 2), a, 400);
  // Both lengths leave out the terminating 0x00, and the dump does not store it either.
  la.length = 3;
  ci_line lb = WriteLine(Desc(1, 2), b);
  lb.length = 5;
  ASSERT_EQ(1, ci_write(&la));
  ASSERT_EQ(1, ci_write(&lb));
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
  const Bytes file = ReadAll(out);
  // 32 bytes of header, then records of 5 + 3 and 5 + 5 bytes; the second one starts at offset 40.
  ASSERT_EQ(50u, file.size());
  const Bytes header = {'D', 4, 0, 0, 0, 0x90, 0x01, 0, 0, 'W', 4, 0, 0, 0, 10, 0, 0, 0,
                        'H', 4, 0, 0, 0, 2,    0,    0, 0, 'E', 0, 0, 0, 0};
  EXPECT_EQ(header, Bytes(file.begin(), file.begin() + 32));
  EXPECT_EQ(Bytes({'R', 3, 0, 0, 0, 0x85, 0x03, 0x82}), Bytes(file.begin() + 32, file.begin() + 40));
  EXPECT_EQ('R', file[40]);

  // A palette line is stored with its palette applied.
  const std::string pal = Path("pal.bxd");
  ASSERT_TRUE(OpenWrite(pal, CI_TYPE_BXL_DEBUG, 1));
  Bytes indexes(100);
  for (int i = 0; i < 100; ++i) indexes[i] = static_cast<uint8_t>(i);
  ci_pixdesc d = Desc(4, 8, 2);
  for (int i = 0; i < 256; ++i) d.palette[i][0] = static_cast<uint8_t>(i);  // blue
  ci_line lp = WriteLine(d, indexes);
  ASSERT_EQ(1, ci_write(&lp));
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
  const Bytes dump = ReadAll(pal);
  // 100 indexes become 300 colour bytes, 0x012C in the record's length with the low byte first.
  // The width in the header still counts pixels, not bytes.
  ASSERT_EQ(32u + 5 + 300, dump.size());
  EXPECT_EQ(Bytes({'C', 0x2C, 0x01, 0, 0}), Bytes(dump.begin() + 32, dump.begin() + 37));
  EXPECT_EQ(Bytes({0, 0, 7}), Bytes(dump.begin() + 37 + 21, dump.begin() + 37 + 24));  // pixel 7 as RGB
  EXPECT_EQ(Bytes({'W', 4, 0, 0, 0, 100, 0, 0, 0}), Bytes(dump.begin() + 9, dump.begin() + 18));
}

}  // namespace
}  // namespace rastra_test
