// Reading clips: a strict reader of the text format, which refuses a clip
// as a whole at the first line it cannot take.
#include "clip.h"

#include <array>
#include <charconv>

namespace pf_controls {

namespace {

// Turns the text of a clip into frames of finished pixels in a single pass. ParseClip draws lines
// from Lines, splits directives with Words and checks their values with Number and Colour, while
// pixel rows are taken unsplit. Directives act in order: a size and the colours used must come
// before the frame that needs them.
constexpr int kMaxSide = 1024;
constexpr int kMaxFrames = 1000;
constexpr int kMinDelay = 10;
constexpr int kMaxDelay = 10000;

// Hands out views into the caller's text without copying, so that text must outlive the lines. For
// "a", CR LF, an empty line and "b" it gives "a" and then "b".
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // The next line that is not empty (a trailing CR dropped); false at the end.
  bool Next(std::string_view& line) {
    while (pos_ < text_.size()) {
      std::size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      line = text_.substr(pos_, end - pos_);
      // May end up one past the text's size when the last line has no newline; the loop test
      // allows for that.
      pos_ = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty()) return true;
    }
    return false;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Runs of spaces and tabs count as one separator, so no word is empty and a line of blanks gives
// no words at all.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number in range: "12x" fails because the conversion stops early, and
// overflow is reported as an error. The output is untouched on failure.
bool Number(std::string_view word, int low, int high, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < low || value > high) return false;
  out = value;
  return true;
}

bool Colour(std::string_view word, std::uint32_t& out) {
  if (word == "none") {
    out = kClipBackground;
    return true;
  }
  // Exactly six hex digits are taken, so the top byte is zero and no written colour can equal the
  // "none" value.
  if (word.size() != 6) return false;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  if (error != std::errc() || end != word.data() + word.size()) return false;
  out = value;
  return true;
}

}  // namespace

std::optional<Clip> ParseClip(std::string_view text) {
  Lines lines(text);
  std::string_view line;
  if (!lines.Next(line) || Words(line) != std::vector<std::string_view>{"PFCLIP", "1"}) return std::nullopt;
  Clip clip;
  // Kept apart from the colours because 0 is a valid colour, black, and cannot stand for "not
  // defined".
  std::array<bool, 256> known{};
  std::array<std::uint32_t, 256> colours{};
  while (lines.Next(line)) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    // Refused once a frame exists, so all frames share one size.
    if (words[0] == "size" && words.size() == 3 && clip.frames.empty()) {
      if (!Number(words[1], 1, kMaxSide, clip.width) || !Number(words[2], 1, kMaxSide, clip.height)) return std::nullopt;
    } else if (words[0] == "delay" && words.size() == 2) {
      if (!Number(words[1], kMinDelay, kMaxDelay, clip.delayMs)) return std::nullopt;
    } else if (words[0] == "colour" && words.size() == 3 && words[1].size() == 1) {
      const auto key = static_cast<unsigned char>(words[1][0]);
      if (!Colour(words[2], colours[key])) return std::nullopt;
      known[key] = true;
    } else if (words[0] == "frame" && words.size() == 1) {
      // A width of 0 means that no size was given yet, since Number takes nothing below 1.
      if (clip.width == 0 || static_cast<int>(clip.frames.size()) >= kMaxFrames) return std::nullopt;
      std::vector<std::uint32_t> pixels;
      pixels.reserve(static_cast<std::size_t>(clip.width) * static_cast<std::size_t>(clip.height));
      // Takes exactly one line per row, even if a row reads like a directive. Text that ends early
      // refuses the clip.
      for (int y = 0; y < clip.height; ++y) {
        // Rows are taken as they stand: a blank row is no row.
        if (!lines.Next(line) || static_cast<int>(line.size()) != clip.width) return std::nullopt;
        for (const char c : line) {
          const auto key = static_cast<unsigned char>(c);
          if (!known[key]) return std::nullopt;
          // The colour is looked up now, so redefining a key later affects only the frames after
          // it.
          pixels.push_back(colours[key]);
        }
      }
      clip.frames.push_back(std::move(pixels));
    } else {
      return std::nullopt;
    }
  }
  if (clip.frames.empty()) return std::nullopt;
  return clip;
}

}  // namespace pf_controls
