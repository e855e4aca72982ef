// Shared pieces of the printer-language writer tests (raster transfer
// language, PCL, HP-GL): writing an image with a type's option words, and a
// reader of PCL escape sequences that decodes raster transfers back into
// rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "option_words_util.h"
#include "raster_test_util.h"

namespace printer_test {

using rastra_test::Bytes;

inline constexpr uint8_t kEsc = 0x1B;

// Writes lines of one descriptor as `type` with the request's width set
// (the width the writer states when the lines hold at least that many
// pixels); the first error, or ci_close's result.
inline int WriteSized(const std::string& path, int type, const ci_pixdesc& desc, const std::vector<Bytes>& lines,
                      int width, int resolution = 300) {
  o_i req{};
  req.path = path.c_str();
  req.type = type;
  req.mode = CI_MODE_WRITE;
  req.width = width;
  req.height = static_cast<int32_t>(lines.size());
  if (ci_open(&req) != 1) return req.error;
  for (Bytes copy : lines) {
    const int length = static_cast<int>(copy.size());
    copy.push_back(0);
    ci_line line = raster_test::LineOf(desc, copy.data(), length, resolution);
    if (ci_write(&line) != 1) {
      ci_close(CI_HANDLE_WRITE);
      return line.error;
    }
  }
  return ci_close(CI_HANDLE_WRITE);
}

// Sets the option words of a type (the rest keep their load values).
inline void SetWords(int type, std::initializer_list<int32_t> words) {
  ci_ioctl_cmd cmd{};
  cmd.type = type;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &cmd);
  int i = 0;
  for (int32_t w : words) cmd.words[i++] = w;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd));
}

using rastra_test::SetScale;

inline std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }
inline Bytes Bin(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One token of a PCL stream: an escape sequence (one value and its
// terminating letter, combined sequences split), with the data bytes that
// a transfer command carries; or the text between escape sequences.
struct Token {
  bool escape = false;
  std::string text;  // text token: the bytes; escape: the characters after ESC up to the letter, e.g. "*b300W"
  char param = 0;    // '*', '&', '%', ... (0 for a two-character escape such as ESC E)
  char group = 0;    // 'b', 'r', ... (0 when the sequence has none)
  long long value = 0;
  char letter = 0;  // the terminating letter, upper case
  Bytes data;       // bytes a transfer carries (ESC *b #W / #V, ESC *v #W)
};

// Splits a stream into tokens; false when a sequence is cut short.
inline bool ParsePcl(const Bytes& s, std::vector<Token>& out) {
  size_t i = 0;
  std::string text;
  auto flushText = [&] {
    if (!text.empty()) {
      Token t;
      t.text = text;
      out.push_back(t);
      text.clear();
    }
  };
  while (i < s.size()) {
    if (s[i] != kEsc) {
      text += static_cast<char>(s[i++]);
      continue;
    }
    flushText();
    ++i;
    if (i >= s.size()) return false;
    const uint8_t c = s[i++];
    if (c < 0x21 || c > 0x2F) {
      Token t;
      t.escape = true;
      t.letter = static_cast<char>(c);
      t.text = std::string(1, static_cast<char>(c));
      out.push_back(t);
      continue;
    }
    char group = 0;
    if (i < s.size() && s[i] >= 0x60 && s[i] <= 0x7E) group = static_cast<char>(s[i++]);
    for (;;) {
      std::string value;
      while (i < s.size() && (s[i] == '-' || s[i] == '+' || s[i] == '.' || (s[i] >= '0' && s[i] <= '9')))
        value += static_cast<char>(s[i++]);
      if (i >= s.size()) return false;
      const char term = static_cast<char>(s[i++]);
      Token t;
      t.escape = true;
      t.param = static_cast<char>(c);
      t.group = group;
      t.value = value.empty() ? 0 : std::stoll(value);
      t.letter = static_cast<char>(term >= 'a' && term <= 'z' ? term - 32 : term);
      t.text = std::string(1, static_cast<char>(c)) + (group ? std::string(1, group) : "") + value + t.letter;
      const bool transfer = (group == 'b' && (t.letter == 'W' || t.letter == 'V')) || (group == 'v' && t.letter == 'W');
      if (transfer) {
        if (t.value < 0 || i + static_cast<size_t>(t.value) > s.size()) return false;
        t.data.assign(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(i + t.value));
        i += static_cast<size_t>(t.value);
      }
      out.push_back(t);
      if (term >= 'a' && term <= 'z' && !transfer) continue;  // combined: another value follows
      break;
    }
  }
  flushText();
  return true;
}

// Decoders of the raster compression methods.
inline Bytes DecodeRle(const Bytes& in) {
  Bytes out;
  for (size_t i = 0; i + 1 < in.size(); i += 2) out.insert(out.end(), size_t(in[i]) + 1, in[i + 1]);
  return out;
}

inline Bytes DecodePackBits(const Bytes& in) {
  Bytes out;
  for (size_t i = 0; i < in.size();) {
    const int c = in[i++];
    if (c < 128) {
      for (int k = 0; k <= c && i < in.size(); ++k) out.push_back(in[i++]);
    } else if (c > 128 && i < in.size()) {
      out.insert(out.end(), size_t(257 - c), in[i++]);
    }
  }
  return out;
}

// Applies a delta-row transfer to `seed` (which becomes the row).
inline void ApplyDelta(const Bytes& in, Bytes& seed) {
  size_t pos = 0;
  for (size_t i = 0; i < in.size();) {
    const int cmd = in[i++];
    const size_t count = size_t(cmd >> 5) + 1;
    size_t offset = size_t(cmd & 31);
    if (offset == 31) {
      for (;;) {
        const int b = in[i++];
        offset += size_t(b);
        if (b != 255) break;
      }
    }
    pos += offset;
    for (size_t k = 0; k < count && i < in.size(); ++k, ++pos) {
      if (pos >= seed.size()) seed.resize(pos + 1, 0);
      seed[pos] = in[i++];
    }
  }
}

// The rows of a raster transfer language or PCL stream: every row a list of
// planes, decoded by the compression method in force.
struct Raster {
  std::vector<std::vector<Bytes>> rows;
  std::vector<Token> tokens;
  bool ok = false;
};

inline Raster DecodeRaster(const Bytes& stream) {
  Raster r;
  if (!ParsePcl(stream, r.tokens)) return r;
  int method = 0;
  std::vector<Bytes> seeds;
  std::vector<Bytes> planes;
  for (const Token& t : r.tokens) {
    if (!t.escape || t.param != '*' || t.group != 'b') continue;
    if (t.letter == 'M') method = static_cast<int>(t.value);
    if (t.letter != 'V' && t.letter != 'W') continue;
    const size_t plane = planes.size();
    Bytes row;
    switch (method) {
      case 1: row = DecodeRle(t.data); break;
      case 2: row = DecodePackBits(t.data); break;
      case 3:
        if (seeds.size() <= plane) seeds.resize(plane + 1);
        ApplyDelta(t.data, seeds[plane]);
        row = seeds[plane];
        break;
      default: row = t.data; break;
    }
    planes.push_back(row);
    if (t.letter == 'W') {
      r.rows.push_back(planes);
      planes.clear();
    }
  }
  r.ok = true;
  return r;
}

// The text of the escape sequences and text tokens before the first
// transfer, each escape written as "<ESC>" and its characters.
inline std::string HeaderText(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    if (t.escape && t.param == '*' && t.group == 'b' && (t.letter == 'W' || t.letter == 'V')) break;
    out += t.escape ? "<ESC>" + t.text : t.text;
  }
  return out;
}

// Packed bits of a row given as 0/1 pixels (1 = black) in the printer's
// polarity (1 = ink), `bytes` long.
inline Bytes InkBits(const std::vector<int>& black, size_t bytes) {
  Bytes out(bytes, 0);
  for (size_t x = 0; x < black.size() && x / 8 < bytes; ++x)
    if (black[x]) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return out;
}

// A small line drawing of `width` x `height` pixels (1 = black): a frame,
// diagonals, a filled block, single dots and a row of thin teeth.
inline std::vector<std::vector<int>> Drawing(int width, int height) {
  std::vector<std::vector<int>> img(size_t(height), std::vector<int>(size_t(width), 0));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int& p = img[size_t(y)][size_t(x)];
      if (y == 0 || y == height - 1 || x == 0 || x == width - 1) p = 1;
      if (x == y * width / height || x == width - 1 - y * width / height) p = 1;
      if (y > height / 3 && y < height / 2 && x > width / 5 && x < width / 3) p = 1;
      if (y == height / 4 && x % 2 == 0) p = 1;
      if ((x * 7 + y * 13) % 97 == 0) p = 1;
    }
  return img;
}

}  // namespace printer_test
