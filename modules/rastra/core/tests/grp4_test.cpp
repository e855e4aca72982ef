// The bilevel line codec: code tables, one- and two-dimensional coding of
// run-length lines, the long-run rules, and decoding back, checked against
// the bit strings of ITU-T T.4/T.6 and against libtiff's decoder.
#include "codecs/grp4.h"

#include <gtest/gtest.h>

#include <random>

#include "grp4_test_util.h"
#include "codecs/grp4fr.h"
#include "tiff_test_peer.h"

using namespace g4test;

namespace {

// The changing elements of a line of pixels.
g4_line lineOf(const Pixels& px) {
  const std::vector<uint8_t> runs = runsOf(px);
  g4_line line;
  EXPECT_TRUE(g4_line_from_runs(line, runs.data(), int(runs.size() - 1), int(px.size())));
  return line;
}

Pixels pixelsOf(const g4_line& line, int pad = 0) {
  std::vector<uint8_t> runs(size_t(line.width) + size_t(pad) + 16);
  const int n = g4_line_runs(line, pad, runs.data(), int(runs.size()));
  EXPECT_GE(n, 0);
  return pixelsOfRuns(runs.data(), n);
}

// Codes whole images; returns the bytes (2-D with the end of block).
std::vector<uint8_t> encode(const Image& img, bool twoD, g4_longrun rule) {
  g4_bits bits;
  g4_line ref, cur;
  const int width = img.empty() ? 0 : int(img[0].size());
  EXPECT_TRUE(g4_line_white(ref, width));
  for (const Pixels& px : img) {
    const std::vector<uint8_t> runs = runsOf(px);
    EXPECT_TRUE(g4_line_from_runs(cur, runs.data(), int(runs.size() - 1), width));
    if (twoD) {
      EXPECT_TRUE(g4_encode_2d(bits, ref, cur, rule));
      std::swap(ref, cur);
    } else {
      EXPECT_TRUE(g4_encode_1d(bits, cur, rule));
      g4_bits_align(bits);  // one byte-aligned code line a line
    }
  }
  if (twoD) {
    EXPECT_TRUE(g4_encode_eofb(bits));
  }
  g4_bits_align(bits);
  std::vector<uint8_t> out(bits.data, bits.data + bits.size);
  g4_bits_free(bits);
  g4_line_free(ref);
  g4_line_free(cur);
  return out;
}

Image decode(const std::vector<uint8_t>& data, int width, int height, bool twoD) {
  g4_source src;
  g4_source_memory(src, data.data(), int64_t(data.size()), false);
  g4_line ref, cur;
  EXPECT_TRUE(g4_line_white(ref, width));
  Image img;
  for (int y = 0; y < height; ++y) {
    int result;
    if (twoD) {
      result = g4_decode_2d(src, ref, cur, width);
    } else {
      g4_source_align(src);
      result = g4_decode_1d(src, cur, width, false);
    }
    EXPECT_EQ(result, 0) << "line " << y;
    if (result != 0) break;
    img.push_back(pixelsOf(cur));
    std::swap(ref, cur);
  }
  // Every bit of the image was taken: the end of facsimile block follows.
  if (twoD) {
    EXPECT_EQ(g4_decode_2d(src, ref, cur, width), -1);
  }
  g4_line_free(ref);
  g4_line_free(cur);
  g4_source_free(src);
  return img;
}

std::string coded1d(const Pixels& px, g4_longrun rule) {
  g4_bits bits;
  g4_line line = lineOf(px);
  EXPECT_TRUE(g4_encode_1d(bits, line, rule));
  const int total = int(bits.size * 8) + bits.pending;
  g4_bits_align(bits);
  std::string s = bitString(bits.data, size_t(total));
  g4_bits_free(bits);
  g4_line_free(line);
  return s;
}

Pixels runLine(std::initializer_list<std::pair<int, int>> runs) {
  Pixels px;
  for (auto [white, n] : runs) px.insert(px.end(), size_t(n), uint8_t(white));
  return px;
}

}  // namespace

TEST(Grp4Tables, TreesAndTablesDecodeEveryCode) {
  struct Set {
    const ci_tree_node* tree;
    const ci_fast_entry* fast;
    int fastBits;
    std::vector<std::pair<ci_code, int>> codes;
  };
  std::vector<Set> sets(3);
  sets[0] = {ci_tree_white(), ci_fast_white(), ci_fast_white_bits, {}};
  sets[1] = {ci_tree_black(), ci_fast_black(), ci_fast_black_bits, {}};
  sets[2] = {ci_tree_mode(), ci_fast_mode(), ci_fast_mode_bits, {}};
  for (int r = 0; r < 64; ++r) {
    sets[0].codes.push_back({ci_white_term[r], r});
    sets[1].codes.push_back({ci_black_term[r], r});
  }
  for (int i = 1; i < ci_makeup_count; ++i) {
    sets[0].codes.push_back({ci_white_makeup[i], i * 64});
    sets[1].codes.push_back({ci_black_makeup[i], i * 64});
  }
  sets[0].codes.push_back({ci_eol, ci_run_eol});
  sets[1].codes.push_back({ci_eol, ci_run_eol});
  sets[2].codes = {{ci_pass, 0}, {ci_horizontal, 1}, {ci_vertical[3], 2}, {ci_vertical[4], 3}, {ci_vertical[5], 4},
                   {ci_vertical[6], 5}, {ci_vertical[2], 6}, {ci_vertical[1], 7}, {ci_vertical[0], 8},
                   {ci_eol, 128}};
  for (const Set& set : sets)
    for (auto [code, value] : set.codes) {
      int node = 0;
      for (int b = code.bits - 1; b >= 0; --b) {
        ASSERT_EQ(set.tree[node].value, -1) << codeString(code) << " passes a leaf";
        node = set.tree[node].child[(code.value >> b) & 1];
        ASSERT_NE(node, 0) << codeString(code);
      }
      EXPECT_EQ(set.tree[node].value, value) << codeString(code);
      const ci_fast_entry e = set.fast[code.value << (set.fastBits - code.bits)];
      EXPECT_EQ(e.value, value) << codeString(code);
      EXPECT_EQ(e.bits, code.bits) << codeString(code);
    }
  // Vertical leaves map to a1 - b1.
  const int offsets[] = {0, 1, 2, 3, -1, -2, -3};
  for (int leaf = 2; leaf <= 8; ++leaf) EXPECT_EQ(ci_mode_offset[leaf], offsets[leaf - 2]);
  // A few codes as T.4 prints them.
  EXPECT_EQ(codeString(ci_white_term[0]), "00110101");
  EXPECT_EQ(codeString(ci_black_term[0]), "0000110111");
  EXPECT_EQ(codeString(ci_white_makeup[27]), "010011011");   // 1728
  EXPECT_EQ(codeString(ci_black_makeup[40]), "000000011111");  // 2560
  EXPECT_EQ(codeString(ci_white_makeup[39]), "000000011110");  // 2496
  EXPECT_EQ(ci_bitrev[0x01], 0x80);
  EXPECT_EQ(ci_bitrev[0xB4], 0x2D);
}

TEST(Grp4Coding, OneDimensionalLineStartingBlackBeginsWithWhiteZero) {
  const Pixels px = runLine({{0, 10}, {1, 5}});
  EXPECT_EQ(coded1d(px, G4_LONG_2560), runString(true, {}, 0) + runString(false, {}, 10) + runString(true, {}, 5));
  // A line starting white has no empty run.
  EXPECT_EQ(coded1d(runLine({{1, 3}, {0, 1}}), G4_LONG_2560), runString(true, {}, 3) + runString(false, {}, 1));
}

TEST(Grp4Coding, LongRunRules) {
  struct Case {
    int run;
    g4_longrun rule;
    int makeups[3];  // make-up runs, 0 for none
    int term;
  };
  const Case cases[] = {
      {2624, G4_LONG_2560, {2560, 64}, 0}, {2623, G4_LONG_2560, {2560}, 63},
      {2560, G4_LONG_2560, {2560}, 0},     {5300, G4_LONG_2560, {2560, 2560, 128}, 52},
      {2560, G4_LONG_2496, {2496, 64}, 0}, {2624, G4_LONG_2496, {2496, 128}, 0},
      {2559, G4_LONG_2496, {2496}, 63},    {64, G4_LONG_2496, {64}, 0},
  };
  for (const Case& c : cases) {
    std::vector<int> makeups;
    for (int m : c.makeups)
      if (m) makeups.push_back(m);
    for (bool white : {true, false}) {
      g4_bits bits;
      ASSERT_TRUE(g4_bits_reserve(bits, 64));
      g4_put_run(bits, white, c.run, c.rule);
      const int total = int(bits.size * 8) + bits.pending;
      g4_bits_align(bits);
      EXPECT_EQ(bitString(bits.data, size_t(total)), runString(white, makeups, c.term))
          << c.run << " rule " << c.rule << (white ? " white" : " black");
      g4_bits_free(bits);
    }
  }
}

TEST(Grp4Coding, AllWhiteTwoDimensionalIsV0Only) {
  const Image img(5, Pixels(1728, 1));
  const std::vector<uint8_t> data = encode(img, true, G4_LONG_2496);
  // Five V0 codes, then EOFB: 11111 000000000001 000000000001, zero fill.
  EXPECT_EQ(bitString(data.data(), 29), "11111" + codeString(ci_eol) + codeString(ci_eol));
  EXPECT_EQ(data.size(), 4u);
  // One-dimensional coding of that line: 1728 make-up and white 0.
  EXPECT_EQ(coded1d(img[0], G4_LONG_2560), runString(true, {1728}, 0));
}

TEST(Grp4Coding, ModesOfTheTwoDimensionalCoder) {
  // Reference: black 10..19; coding line: black 11..19 (V: a1 - b1 = 1, then
  // a1 = b1 = 20: V0), then a line whose black is far away (horizontal).
  const Pixels ref = runLine({{1, 10}, {0, 10}, {1, 80}});
  const Pixels cur = runLine({{1, 11}, {0, 9}, {1, 80}});
  const Pixels far = runLine({{1, 60}, {0, 5}, {1, 35}});
  g4_line r = lineOf(ref), c = lineOf(cur), f = lineOf(far);
  g4_bits bits;
  ASSERT_TRUE(g4_encode_2d(bits, r, c, G4_LONG_2496));
  const int n1 = int(bits.size * 8) + bits.pending;
  g4_bits_align(bits);
  EXPECT_EQ(bitString(bits.data, size_t(n1)), codeString(ci_vertical[4]) + codeString(ci_vertical[3]) + "1");
  bits.size = 0;
  bits.pending = 0;
  ASSERT_TRUE(g4_encode_2d(bits, c, f, G4_LONG_2496));
  const int n2 = int(bits.size * 8) + bits.pending;
  g4_bits_align(bits);
  // b1 = 11, b2 = 20 < a1 = 60: pass to a0 = 20; then b1 = 100 (the end),
  // a1 = 60: horizontal with white 20..60 and black 60..65; V0 at the end.
  EXPECT_EQ(bitString(bits.data, size_t(n2)), codeString(ci_pass) + codeString(ci_horizontal) +
                                                   runString(true, {}, 40) + runString(false, {}, 5) + "1");
  g4_bits_free(bits);
  g4_line_free(r);
  g4_line_free(c);
  g4_line_free(f);
}

TEST(Grp4Coding, RoundTripOfDrawings) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const int width = seed == 2 ? 2601 : 700;  // runs around the long-run limits
    const Image img = drawing(width, 60, seed);
    for (bool twoD : {false, true})
      for (g4_longrun rule : {G4_LONG_2560, G4_LONG_2496})
        EXPECT_EQ(firstDifference(decode(encode(img, twoD, rule), width, int(img.size()), twoD), img), -1)
            << "seed " << seed << (twoD ? " 2-D" : " 1-D") << " rule " << rule;
  }
}

TEST(Grp4Coding, RunLinesAreNormalised) {
  // Split runs of one colour join, empty runs drop out, a short line is
  // completed with white and a long one cut at the width.
  const uint8_t runs[] = {0x83, 0x82, 0x80, 0x04, 0x00};
  g4_line line;
  ASSERT_TRUE(g4_line_from_runs(line, runs, 4, 12));
  ASSERT_EQ(line.count, 3);
  EXPECT_EQ(line.pos[0], 5);
  EXPECT_EQ(line.pos[1], 9);
  EXPECT_EQ(line.pos[2], 12);
  ASSERT_TRUE(g4_line_from_runs(line, runs, 4, 7));
  ASSERT_EQ(line.count, 2);
  EXPECT_EQ(line.pos[0], 5);
  EXPECT_EQ(line.pos[1], 7);
  // Back to run bytes: 300 white is 127, 127, 46 white.
  ASSERT_TRUE(g4_line_white(line, 300));
  uint8_t out[8];
  ASSERT_EQ(g4_line_runs(line, 0, out, sizeof out), 3);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[2], 0xAE);
  EXPECT_EQ(out[3], 0x00);
  // A line that does not fit its buffer (terminator included) is refused.
  EXPECT_EQ(g4_line_runs(line, 0, out, 3), ci_err(CI_E_COMPLEX));
  g4_line_free(line);
}

TEST(Grp4Decoding, BadAndShortData) {
  g4_line ref, cur;
  ASSERT_TRUE(g4_line_white(ref, 100));
  // Reference line: black 12..19.
  g4_line blackRef = lineOf(runLine({{1, 12}, {0, 8}, {1, 80}}));
  struct Case {
    std::vector<ci_code> codes;
    const g4_line* reference;
    int result;
    const char* what;
  };
  const Case cases[] = {
      // Horizontal white 11, black 0 leaves a0 at 11, b1 = 12; VL3 gives 9.
      {{ci_horizontal, ci_white_term[11], ci_black_term[0], ci_vertical[0]}, &blackRef, ci_err(CI_E_RUNLENGTH),
       "a1 left of a0"},
      // Seven zero bits then a 1: no mode code begins so.
      {{{16, 0x01FF}}, &ref, ci_err(CI_E_RUNLENGTH), "no such mode code"},
      // Horizontal mode, then the data ends inside the white run 00001...
      {{ci_horizontal, {5, 0x01}}, &ref, -1, "end of data inside a code"},
      {{ci_eol, ci_eol}, &ref, -1, "end of facsimile block"},
      {{}, &ref, -1, "no data"},
  };
  for (const Case& c : cases) {
    g4_bits bits;
    ASSERT_TRUE(g4_bits_reserve(bits, 16));
    for (ci_code code : c.codes) g4_put(bits, code);
    const int64_t total = int64_t(bits.size) * 8 + bits.pending;
    g4_bits_align(bits);
    g4_source src;
    g4_source_memory(src, bits.data, (total + 7) / 8, false);
    EXPECT_EQ(g4_decode_2d(src, *c.reference, cur, 100), c.result) << c.what;
    g4_source_free(src);
    g4_bits_free(bits);
  }
  g4_line_free(blackRef);
  // Runs past the width are cut: horizontal white 1728 + black 0 on a line
  // of 100 gives a white line.
  g4_bits bits;
  ASSERT_TRUE(g4_bits_reserve(bits, 16));
  g4_put(bits, ci_horizontal);
  g4_put_run(bits, true, 1728, G4_LONG_2496);
  g4_put_run(bits, false, 0, G4_LONG_2496);
  g4_bits_align(bits);
  g4_source src;
  g4_source_memory(src, bits.data, int64_t(bits.size), false);
  ASSERT_EQ(g4_decode_2d(src, ref, cur, 100), 0);
  EXPECT_EQ(pixelsOf(cur), Pixels(100, 1));
  g4_source_free(src);
  g4_bits_free(bits);
  g4_line_free(ref);
  g4_line_free(cur);
}

TEST(Grp4Decoding, OneDimensionalEndOfLineHandling) {
  // White 3, EOL, black 2 on a line of 8: the EOL ends the line (white to
  // its end) or is passed over.
  g4_bits bits;
  ASSERT_TRUE(g4_bits_reserve(bits, 16));
  g4_put_run(bits, true, 3, G4_LONG_2560);
  g4_put(bits, ci_eol);
  g4_put_run(bits, false, 2, G4_LONG_2560);
  g4_put_run(bits, true, 3, G4_LONG_2560);
  g4_bits_align(bits);
  for (bool skip : {false, true}) {
    g4_source src;
    g4_source_memory(src, bits.data, int64_t(bits.size), false);
    g4_line line;
    ASSERT_EQ(g4_decode_1d(src, line, 8, skip), 0);
    EXPECT_EQ(pixelsOf(line), skip ? runLine({{1, 3}, {0, 2}, {1, 3}}) : Pixels(8, 1));
    g4_line_free(line);
    g4_source_free(src);
  }
  // An end of line found after fill bits; none before the data ends.
  const uint8_t fill[] = {0x00, 0x00, 0x01, 0xA0};
  g4_source src;
  g4_source_memory(src, fill, 4, false);
  EXPECT_EQ(g4_source_find_eol(src), 0);
  EXPECT_EQ(g4_source_tell(src), 24);
  EXPECT_EQ(g4_source_find_eol(src), -1);
  g4_source_free(src);
  g4_bits_free(bits);
}

TEST(Grp4Decoding, LeastSignificantBitFirstSource) {
  const Image img = drawing(333, 20, 9);
  std::vector<uint8_t> data = encode(img, true, G4_LONG_2496);
  for (uint8_t& b : data) b = ci_bitrev[b];
  g4_source src;
  g4_source_memory(src, data.data(), int64_t(data.size()), true);
  g4_line ref, cur;
  ASSERT_TRUE(g4_line_white(ref, 333));
  for (const Pixels& px : img) {
    ASSERT_EQ(g4_decode_2d(src, ref, cur, 333), 0);
    EXPECT_EQ(pixelsOf(cur), px);
    std::swap(ref, cur);
  }
  EXPECT_EQ(g4_decode_2d(src, ref, cur, 333), -1);  // the end of block
  g4_line_free(ref);
  g4_line_free(cur);
  g4_source_free(src);
}

// Every run length from 0 to past the extended make-up codes in both
// colours, coded by us and decoded by libtiff.
TEST(Grp4Peer, LibtiffDecodesOurCoding) {
  TIFFPEER_REQUIRE();
  Image img;
  const int width = 5400;
  for (int first = 0; first < 2700; first += 97) {
    Pixels px;
    int colour = 0;
    for (int n = first; px.size() < size_t(width); n = (n * 7 + 13) % 2700, colour ^= 1)
      px.insert(px.end(), size_t(n), uint8_t(colour));
    px.resize(size_t(width));
    img.push_back(px);
  }
  img.push_back(Pixels(size_t(width), 0));
  img.push_back(Pixels(size_t(width), 1));
  const std::string path = tiffpeer::tempDir() + "/peer.tif";
  for (int compression : {2, 4})
    for (g4_longrun rule : {G4_LONG_2560, G4_LONG_2496}) {
      // Photometric 0: the coder's white (0 bits) is white.
      tiffpeer::writeStripTiff(path, width, uint32_t(img.size()), uint16_t(compression), 0, 1,
                               encode(img, compression == 4, rule));
      const tiffpeer::Decoded d = tiffpeer::read(path);
      ASSERT_TRUE(d.ok) << tiffpeer::messages();
      ASSERT_EQ(d.rows.size(), img.size());
      for (size_t y = 0; y < img.size(); ++y) {
        Pixels px = pixelsOfPacked(d.rows[y].data(), width);
        for (uint8_t& p : px) p ^= 1;  // WhiteIsZero
        EXPECT_EQ(px, img[y]) << "compression " << compression << " rule " << rule << " row " << y;
      }
    }
}
