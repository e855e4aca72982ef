// CALS type 1 files: header, Group 4 image, reading back, record orders,
// checkpoints, failed writes, damaged copies; the image data checked with
// libtiff both ways.
#include "codecs/grp4fr.h"

#include <gtest/gtest.h>

#include "bilevel_codes_util.h"
#include "damaged_file.h"
#include "g4_peer.h"
#include "grp4_test_util.h"
#include "tiff_test_peer.h"

using namespace g4test;
using rastra_test::Bytes;
using rastra_test::ReadAll;
using rastra_test::WriteAll;

namespace {

class Cals : public rastra_test::CoreTest {};

std::string record(const Bytes& file, int index) {
  std::string r(file.begin() + index * 128, file.begin() + index * 128 + 128);
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

// A header of eleven records in the given order and values.
Bytes header(const std::vector<std::string>& records) {
  Bytes h(2048, ' ');
  for (size_t i = 0; i < records.size(); ++i) std::copy(records[i].begin(), records[i].end(), h.begin() + i * 128);
  return h;
}

}  // namespace

TEST_F(Cals, WhiteLineOf1728) {
  const std::string path = Path("white.cal");
  ci_ioctl_cmd cmd{};
  cmd.type = CI_TYPE_CAL;
  cmd.words[0] = 2;
  ASSERT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd), 0);
  ASSERT_EQ(writeImage(path, CI_TYPE_CAL, {Pixels(1728, 1)}, 200), 0);
  const Bytes f = ReadAll(path);
  const char* expect[16] = {"srcdocid: SL13100622", "dstdocid: SL13200622", "txtfilid: NONE", "figid: NONE",
                            "srcgph: NONE", "doccls: UNCLASS", "rtype: 1", "rorient: 180,270",
                            "rpelcnt: 001728,000001", "rdensty: 0200", "notes: NONE", "", "", "", "", ""};
  ASSERT_EQ(f.size(), 2048u + 4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(record(f, i), expect[i]) << i;
  // V0, then two end-of-line codes and zero fill.
  EXPECT_EQ(bitString(f.data() + 2048, 32), "1" + codeString(ci_eol) + codeString(ci_eol) + "0000000");
  // Back: 13 runs of 127 white and one of 77.
  const o_i req = openRead(path, CI_TYPE_CAL);
  ASSERT_EQ(req.handle, CI_HANDLE_READ);
  EXPECT_EQ(req.width, 1728);
  EXPECT_EQ(req.height, 1);
  EXPECT_EQ(req.resolution, 200);
  EXPECT_EQ(req.image_class, CI_CLASS_BILEVEL);
  EXPECT_EQ(req.pixdesc.form, CI_FORM_RUNS);
  LineBuffer b(64);
  ci_rline& line = b.line;
  const std::vector<uint8_t>& buffer = b.bytes;
  ASSERT_EQ(ci_read(&line), 1);
  ASSERT_EQ(line.length, 14);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(buffer[size_t(i)], 0xFF);
  EXPECT_EQ(buffer[13], 0xCD);
  EXPECT_EQ(buffer[14], 0x00);
  EXPECT_EQ(ci_read(&line), 0);
  EXPECT_EQ(line.error, -1);
  // A buffer too small for the line is refused, not overrun.
  ASSERT_EQ(ci_seek(CI_HANDLE_READ, 0, SEEK_SET), 0);
  line.capacity = 14;
  EXPECT_EQ(ci_read(&line), 0);
  EXPECT_EQ(line.error, ci_err(CI_E_COMPLEX));
  ci_close(CI_HANDLE_READ);
}

TEST_F(Cals, ClosingWithoutLinesWritesHeaderAndEndOfBlock) {
  const std::string path = Path("empty.cal");
  std::FILE* f = std::fopen(path.c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  ci_chan chan;
  chan.stream = f;
  ci_line end{};
  ci_io io;
  io.line = &end;
  io.chan = &chan;
  EXPECT_EQ(grp4_write(&io), 0);
  std::fclose(f);
  const Bytes bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 2048u + 3);
  EXPECT_EQ(record(bytes, 8), "rpelcnt: 000000,000000");
  EXPECT_EQ(bitString(bytes.data() + 2048, 24), codeString(ci_eol) + codeString(ci_eol));
}

TEST_F(Cals, RoundTripAndLongRuns) {
  Image img = drawing(3000, 200, 21);
  // Runs of 2560 and 2624 take the 2496 make-up code in horizontal mode.
  Pixels long1(3000, 1), long2(3000, 0);
  std::fill(long1.begin() + 100, long1.begin() + 2660, 0);
  std::fill(long2.begin() + 10, long2.begin() + 2634, 1);
  img.push_back(long1);
  img.push_back(long2);
  ASSERT_EQ(writeImage(Path("rt.cal"), CI_TYPE_CAL, img), 0);
  o_i info{};
  const Image back = readImage(Path("rt.cal"), CI_TYPE_CAL, &info);
  EXPECT_EQ(info.height, 202);
  EXPECT_EQ(firstDifference(back, img), -1);
}

TEST_F(Cals, RecordOrdersAndKeys) {
  const Bytes data = {0x80, 0x08, 0x00, 0x80};  // V0 and EOFB: a white line of width 1
  const std::vector<std::string> first = {"srcdocid: X", "dstdocid: Y", "txtfilid: NONE", "figid: NONE",
                                          "srcgph: NONE", "doccls: UNCLASS", "rtype: 1", "rorient: 000,270",
                                          "rpelcnt: 000001,000001", "rdensty: 0300", "notes: NONE"};
  std::vector<std::string> second = {"srcdocid: X", "dstdocid: Y", "moduleid: M", "didid: D",
                                     "doccls: UNCLASS", "specversion: 1", "rtype: 1", "rorient: 000,270",
                                     "rpelcnt: 000001,000001", "rdensty: 0300", "notes: NONE"};
  struct Case {
    std::vector<std::string> records;
    bool accepted;
    const char* what;
  };
  std::vector<Case> cases = {{first, true, "first order"}, {second, true, "module order"}};
  Case rtype2{first, false, "rtype 2"};
  rtype2.records[6] = "rtype: 2";
  cases.push_back(rtype2);
  Case badKey{second, false, "key out of place"};
  badKey.records[3] = "figid: NONE";
  cases.push_back(badKey);
  Case badCount{first, false, "size past 2^31"};
  badCount.records[8] = "rpelcnt: 3000000000,000001";
  cases.push_back(badCount);
  for (const Case& c : cases) {
    Bytes file = header(c.records);
    file.insert(file.end(), data.begin(), data.end());
    WriteAll(Path("h.cal"), file);
    int error = 0;
    const Image img = readImage(Path("h.cal"), CI_TYPE_CAL, nullptr, &error);
    if (c.accepted) {
      EXPECT_EQ(error, -1) << c.what;
      EXPECT_EQ(img, Image(1, Pixels(1, 1))) << c.what;
    } else {
      EXPECT_EQ(error, ci_err(CI_E_HEADER)) << c.what;
    }
  }
}

TEST_F(Cals, SeekUsesTheCheckpointOfItsBlock) {
  const Image img = drawing(640, 1100, 22);
  const std::string path = Path("seek.cal");
  ASSERT_EQ(writeImage(path, CI_TYPE_CAL, img), 0);
  const o_i req = openRead(path, CI_TYPE_CAL);
  ASSERT_EQ(req.handle, CI_HANDLE_READ);
  LineBuffer b(4096);
  ci_rline& line = b.line;
  for (int y = 0; y < 1050; ++y) ASSERT_EQ(ci_read(&line), 1);
  // Spoil the start of the image data: a seek from the start could not get
  // past it, the checkpoint before line 768 can.
  std::FILE* w = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(w, nullptr);
  std::fseek(w, 2048 + 100, SEEK_SET);
  const Bytes junk(200, 0x00);
  std::fwrite(junk.data(), 1, junk.size(), w);
  std::fclose(w);
  ASSERT_EQ(ci_seek(CI_HANDLE_READ, 1000, SEEK_SET), 0);
  ASSERT_EQ(ci_read(&line), 1);
  EXPECT_TRUE(pixelsOfLine(line, 640) == img[1000]);
  ci_close(CI_HANDLE_READ);
}

TEST_F(Cals, FailedWritesAreReported) {
  // /dev/full takes the buffered bytes and fails when they are flushed: the
  // close reports the disk as full.
  if (std::FILE* probe = std::fopen("/dev/full", "w+b"))
    std::fclose(probe);
  else
    GTEST_SKIP() << "/dev/full is not available";
  EXPECT_EQ(writeImage("/dev/full", CI_TYPE_CAL, {Pixels(64, 1)}), ci_err(CI_E_DISK_FULL));
}

TEST_F(Cals, LibtiffDecodesTheImageData) {
  TIFFPEER_REQUIRE();
  const Image img = drawing(1200, 150, 23);
  ASSERT_EQ(writeImage(Path("peer.cal"), CI_TYPE_CAL, img), 0);
  const Bytes f = ReadAll(Path("peer.cal"));
  const std::string tif = Path("peer.tif");
  tiffpeer::writeStripTiff(tif, 1200, 150, 4, 0, 1, Bytes(f.begin() + 2048, f.end()));
  const tiffpeer::Decoded d = tiffpeer::read(tif);
  ASSERT_TRUE(d.ok) << tiffpeer::messages();
  Image back;
  for (const auto& row : d.rows) {
    Pixels px = pixelsOfPacked(row.data(), 1200);
    for (uint8_t& p : px) p ^= 1;
    back.push_back(px);
  }
  EXPECT_EQ(firstDifference(back, img), -1);
}

// After a job-control header the image keeps its start: its header is
// completed there, the job-control bytes stay as written.
TEST_F(Cals, AfterAJobControlHeaderTheHeaderIsCompletedAtTheImagesStart) {
  const Image img = drawing(1200, 150, 24);
  const FramedImage f = writeFramed(Path("job.prn"), CI_TYPE_CAL, img);
  ASSERT_EQ(f.error, 0);
  expectFrameIntact(f);
  ASSERT_GT(f.image.size(), 2048u);
  EXPECT_EQ(record(f.image, 0), "srcdocid: SL13100622");
  EXPECT_EQ(record(f.image, 6), "rtype: 1");
  EXPECT_EQ(record(f.image, 8), "rpelcnt: 001200,000150");
  // The image's bytes are a whole CALS file: the core's reader and libtiff
  // decode them.
  WriteAll(Path("image.cal"), f.image);
  EXPECT_EQ(firstDifference(readImage(Path("image.cal"), CI_TYPE_CAL), img), -1);
  TIFFPEER_REQUIRE();
  const std::string tif = Path("image.tif");
  tiffpeer::writeStripTiff(tif, 1200, 150, 4, 0, 1, Bytes(f.image.begin() + 2048, f.image.end()));
  const tiffpeer::Decoded d = tiffpeer::read(tif);
  ASSERT_TRUE(d.ok) << tiffpeer::messages();
  Image back;
  for (const auto& row : d.rows) {
    Pixels px = pixelsOfPacked(row.data(), 1200);
    for (uint8_t& p : px) p ^= 1;
    back.push_back(px);
  }
  EXPECT_EQ(firstDifference(back, img), -1);
}

TEST_F(Cals, ImageWithoutPixelsHasNoLines) {
  // Width 0 and 5 lines: the reading ends at once (no endless empty lines).
  std::vector<std::string> records = {"srcdocid: X", "dstdocid: Y", "txtfilid: NONE", "figid: NONE",
                                      "srcgph: NONE", "doccls: UNCLASS", "rtype: 1", "rorient: 000,270",
                                      "rpelcnt: 000000,000005", "rdensty: 0300", "notes: NONE"};
  Bytes file = header(records);
  file.insert(file.end(), {0x80, 0x80, 0x80, 0x80, 0x80});
  WriteAll(Path("zero.cal"), file);
  int error = 0;
  EXPECT_TRUE(readImage(Path("zero.cal"), CI_TYPE_CAL, nullptr, &error).empty());
  EXPECT_EQ(error, -1);
}

namespace {

// The records of a CALS type 1 header of the given size.
Bytes calsHeader(int width, int height) {
  char size[64];
  std::snprintf(size, sizeof size, "rpelcnt: %06d,%06d", width, height);
  return header({"srcdocid: X", "dstdocid: Y", "txtfilid: NONE", "figid: NONE", "srcgph: NONE", "doccls: UNCLASS",
                 "rtype: 1", "rorient: 000,270", size, "rdensty: 0300", "notes: NONE"});
}

}  // namespace

// Odd widths both ways: the Group 4 data of our files decoded by libtiff,
// and tiffcp's coding of the same image read by the CALS type 1 reader and
// the tiled CALS reader (whose type 1 is the same file).
TEST_F(Cals, OddWidthsCheckedWithLibtiffBothWays) {
  TIFFPEER_REQUIRE();
  TIFFPEER_REQUIRE_TOOL("tiffcp");
  unsigned seed = 40;
  for (const g4peer::Size& s : g4peer::kOddSizes) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    const Image img = drawing(s.width, s.height, ++seed);
    ASSERT_EQ(writeImage(Path("ours.cal"), CI_TYPE_CAL, img), 0);
    const Bytes ours = ReadAll(Path("ours.cal"));
    EXPECT_EQ(record(ours, 8), record(calsHeader(s.width, s.height), 8));
    Image decoded;
    ASSERT_TRUE(g4peer::decodeByLibtiff(Path("ours.tif"), s.width, s.height, Bytes(ours.begin() + 2048, ours.end()),
                                        false, decoded));
    EXPECT_EQ(firstDifference(decoded, img), -1) << "libtiff's decoding of our data";
    const Bytes coded = g4peer::codedByTiffcp(folder_, img);
    ASSERT_FALSE(coded.empty()) << "tiffcp did not code the image";
    Bytes file = calsHeader(s.width, s.height);
    file.insert(file.end(), coded.begin(), coded.end());
    WriteAll(Path("peer.cal"), file);
    for (int type : {CI_TYPE_CAL, CI_TYPE_RIF}) {
      o_i info{};
      int error = 0;
      const Image back = readImage(Path("peer.cal"), type, &info, &error);
      EXPECT_EQ(info.width, s.width) << type;
      EXPECT_EQ(info.height, s.height) << type;
      EXPECT_EQ(error, -1) << type;
      EXPECT_EQ(firstDifference(back, img), -1) << "tiffcp's data read as type " << type;
    }
  }
}

// The header states the image's own width: packed lines of 1486 pixels
// (186 bytes, their two pad bits black) written with the request's width
// are a 1486-pixel image for our reader and for ImageMagick's.
TEST_F(Cals, PackedLinesKeepTheRequestsWidth) {
  SUITE_NEED_PEER("/usr/bin/convert");
  constexpr int kWidth = 1486;
  const Image img = drawing(kWidth, 37, 44);
  std::vector<Bytes> lines;
  for (const Pixels& px : img) lines.push_back(packedOf(px, 0));
  ASSERT_EQ(raster_test::WriteImage(Path("odd.cal"), CI_TYPE_CAL, rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED),
                                    lines, -1, 300, kWidth),
            0);
  EXPECT_EQ(record(ReadAll(Path("odd.cal")), 8), "rpelcnt: 001486,000037");
  o_i info{};
  int error = 0;
  EXPECT_EQ(firstDifference(readImage(Path("odd.cal"), CI_TYPE_CAL, &info, &error), img), -1);
  EXPECT_EQ(info.width, kWidth);
  EXPECT_EQ(error, -1);
  ASSERT_TRUE(raster_test::PeerOk({"/usr/bin/convert", "CALS:" + Path("odd.cal"), "pbm:" + Path("odd.pbm")}, "", "",
                                  Path("err.txt")));
  std::vector<std::vector<int>> read;
  int width = 0;
  ASSERT_TRUE(raster_test::PbmPixels(Path("odd.pbm"), read, width));
  EXPECT_EQ(width, kWidth);
  Image back;
  for (const auto& row : read) {
    Pixels px;
    for (int black : row) px.push_back(black ? 0 : 1);
    back.push_back(px);
  }
  EXPECT_EQ(firstDifference(back, img), -1) << "ImageMagick's reading";
}

// Damaged copies of a CALS file: each is refused at the open or fails at the
// first line it cannot deliver with an error of its own; none ends as a
// shorter image.
TEST_F(Cals, DamagedCopiesReportTheDamage) {
  using namespace raster_test;
  const Image img = drawing(101, 37, 25);
  ASSERT_EQ(writeImage(Path("whole.cal"), CI_TYPE_CAL, img), 0);
  const Bytes whole = ReadAll(Path("whole.cal"));
  ASSERT_GT(whole.size(), 2048u + 64);
  std::vector<Damaged> copies = CutCopies(whole, 2048);
  // One byte short takes bits of the end of the facsimile block only: the
  // image is whole.
  const Damaged endBlockCut = copies.back();
  copies.pop_back();
  copies.push_back({"a block of the data zeroed", Spoiled(whole, 2048 + (whole.size() - 2048) / 2, 16, 0x00)});
  Bytes taller = calsHeader(101, 999);
  taller.insert(taller.end(), whole.begin() + 2048, whole.end());
  copies.push_back({"a height past the data", taller});
  ExpectDamageReported(Path("cals"), CI_TYPE_CAL, copies);
  ExpectDamageReported(Path("cals"), CI_TYPE_CAL, {endBlockCut}, false);
  // The errors: the header is refused; data that ends early is a corrupted
  // image at the first line it lacks.
  WriteAll(Path("d.cal"), copies[0].bytes);
  EXPECT_EQ(ReadDamaged(Path("d.cal"), CI_TYPE_CAL).openError, ci_err(CI_E_HEADER));
  for (size_t i : {1u, 2u}) {
    WriteAll(Path("d.cal"), copies[i].bytes);
    const DamagedRead r = ReadDamaged(Path("d.cal"), CI_TYPE_CAL);
    EXPECT_EQ(r.end, ci_err(CI_E_CORRUPT)) << copies[i].what;
    EXPECT_LT(r.delivered, 37) << copies[i].what;
  }
  WriteAll(Path("d.cal"), taller);
  const DamagedRead tall = ReadDamaged(Path("d.cal"), CI_TYPE_CAL);
  EXPECT_EQ(tall.height, 999);
  EXPECT_EQ(tall.delivered, 37) << "every line the data holds";
  EXPECT_EQ(tall.end, ci_err(CI_E_CORRUPT));
  WriteAll(Path("d.cal"), endBlockCut.bytes);
  EXPECT_EQ(ReadDamaged(Path("d.cal"), CI_TYPE_CAL).delivered, 37);
  // A seek into the missing lines fails as the read does.
  WriteAll(Path("d.cal"), copies[2].bytes);
  {
    OpenedImage image(Path("d.cal"), CI_TYPE_CAL);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.Seek(36), ci_err(CI_E_CORRUPT));
  }
}
