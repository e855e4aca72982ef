// Punched-card text: the column code table and the two decoding methods.
#include "hollerith.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned kRow12 = 0x800;
constexpr unsigned kRow11 = 0x400;
constexpr unsigned kRow0 = 0x001;
constexpr unsigned kRow8 = 0x100;

// Sample words decoded by the run method, and the span of words in which
// only some rows count.
constexpr int kSampleWords = 510;
constexpr int kMaskedFirst = 330;
constexpr int kMaskedLast = 467;
constexpr unsigned kMaskedRows = 0x0F81;

std::array<char, 4096> BuildTable() {
  std::array<char, 4096> table;
  table.fill('~');
  // Zone punch and the characters of no digit and digits 1 to 9.
  const struct {
    unsigned zone;
    const char* characters;
  } zones[] = {
      {0, " 123456789"},           {kRow12, "&ABCDEFGHI"},         {kRow11, "-JKLMNOPQR"},
      {kRow0, "0/STUVWXYZ"},       {kRow12 | kRow0, "{abcdefghi"}, {kRow12 | kRow11, "|jklmnopqr"},
      {kRow11 | kRow0, "}~stuvwxyz"},
  };
  for (const auto& z : zones) {
    table[z.zone] = z.characters[0];
    for (unsigned d = 1; d <= 9; ++d) table[z.zone | (1u << d)] = z.characters[d];
  }
  // Row 8 with one more digit row, 1 to 7 (2 to 7 with a zone).
  const struct {
    unsigned zone;
    unsigned firstDigit;
    const char* characters;
  } eights[] = {
      {0, 1, "`:#@'=\""}, {kRow12, 2, "[.<(+!"}, {kRow11, 2, "]$*);^"}, {kRow0, 2, "\\,%_>?"},
  };
  for (const auto& e : eights)
    for (unsigned d = e.firstDigit; d <= 7; ++d)
      table[e.zone | kRow8 | (1u << d)] = e.characters[d - e.firstDigit];
  return table;
}

unsigned SampleWord(const unsigned char* raw, int length, int index) {
  const int at = 2 * index;
  const unsigned low = at < length ? raw[at] : 0;
  const unsigned high = at + 1 < length ? raw[at + 1] : 0;
  return low | (high << 8);
}

// x / 6 to the nearest: truncated, plus 1 when the remainder (with the sign
// of x) is 3 or more; Near12 likewise with 12 and 6.
int Near6(int x) { return x / 6 + (x % 6 >= 3 ? 1 : 0); }
int Near12(int x) { return x / 12 + (x % 12 >= 6 ? 1 : 0); }

struct Run {
  char character;
  int length;  // samples
  int start;   // index of the first sample
  int width;   // columns
  bool placed = false;
  int column = 0;  // negative: a doubtful place
};

bool IsGap(char c) { return c == ' ' || c == '~'; }

// The runs of equal characters that can stand for columns: single samples
// and two-sample blanks and "~" are noise; everything before the left card
// edge (the first blank run) is dropped, and that edge starts at sample 0.
std::vector<Run> CutRuns(const char* samples, int count) {
  std::vector<Run> runs;
  for (int i = 0; i < count;) {
    int j = i + 1;
    while (j < count && samples[j] == samples[i]) ++j;
    const int length = j - i;
    if (length > 2 || (length == 2 && !IsGap(samples[i]))) runs.push_back({samples[i], length, i, 0});
    i = j;
  }
  const auto edge = std::find_if(runs.begin(), runs.end(), [](const Run& r) { return r.character == ' '; });
  runs.erase(runs.begin(), edge);
  if (!runs.empty()) {
    runs.front().length += runs.front().start;
    runs.front().start = 0;
  }
  for (Run& r : runs) r.width = Near6(r.length);
  return runs;
}

// Drops the runs of no width that sit in a gap of at most 4 samples between
// two runs of some width; the neighbours are taken as they were before any
// run was dropped.
void DropSlivers(std::vector<Run>& runs) {
  const std::size_t n = runs.size();
  if (n < 3) return;
  std::vector<bool> drop(n, false);
  for (std::size_t k = 1; k + 1 < n; ++k) {
    const Run& before = runs[k - 1];
    const Run& after = runs[k + 1];
    if (runs[k].width == 0 && before.width != 0 && after.width != 0 &&
        after.start - (before.start + before.length) <= 4)
      drop[k] = true;
  }
  std::vector<Run> kept;
  for (std::size_t k = 0; k < n; ++k)
    if (!drop[k]) kept.push_back(runs[k]);
  runs.swap(kept);
}

// Gives every character run between the left edge (the first run) and the
// right edge (the last run) a column.
void PlaceRuns(std::vector<Run>& runs) {
  const std::size_t n = runs.size();
  std::size_t last = 0;  // the last run placed with a column of 0 or more
  bool first = true;
  int margin = 0;
  for (std::size_t k = 1; k + 1 < n; ++k) {
    Run& r = runs[k];
    if (IsGap(r.character)) continue;
    const Run& p = runs[k - 1];
    if (first) margin = std::min(r.start, 18);
    const int j = std::max(Near6(r.start + std::min(r.length, 3) / 2 - margin) - 1, 0);
    int column;
    if (p.placed && p.column >= 0 && r.width >= 1) {
      column = p.column + std::max(Near6(p.length), 1);
    } else {
      const Run& l = runs[last];
      const int d = r.start - l.start;
      const int f = r.length - l.length + d;
      const int g = l.width - r.width;
      int i = Near6(d);
      if (i != f / 6 + g + (f % 6 >= 3 ? 1 : 0)) i = Near12(d + f + 6 * g);
      if (l.placed && j >= 2) {
        i += std::abs(l.column);
        column = (i == j && r.width != 0) ? j : -i;
      } else {
        column = j;
      }
    }
    if (first) {
      if (column == 0 && r.start >= 25 && r.start <= 29) column = r.start / 6 - 3;
      first = false;
    }
    r.placed = true;
    r.column = column;
    if (column >= 0) last = k;
  }
}

// A text that runs past column 79: its last character goes to column 79 and
// the runs before it that overlap their successor move back by the excess.
void FitRightEdge(std::vector<Run>& runs) {
  if (runs.size() < 3) return;
  const std::size_t k = runs.size() - 2;
  Run& end = runs[k];
  if (!end.placed || std::abs(end.column) < 80) return;
  const int excess = std::abs(end.column) - 79;
  end.column = 79;
  for (std::size_t j = k - 1; j >= 1; --j) {
    Run& r = runs[j];
    const Run& next = runs[j + 1];
    if (!r.placed || std::abs(r.column) + r.width <= std::abs(next.column)) break;
    const int moved = std::max(std::abs(r.column) - excess, 0);
    r.column = r.column < 0 ? -moved : moved;
  }
}

void AppendListing(const std::vector<Run>& runs, std::string* listing) {
  std::vector<Run> shown(runs.begin(), runs.end());
  if (!shown.empty()) {
    // The left edge without its leading margin.
    Run& edge = shown.front();
    edge.start += 5;
    edge.length -= 5;
    if (Near6(edge.length) >= edge.width) {
      edge.start += 1;
      edge.length -= 1;
    }
    edge.width -= 1;
  }
  const std::size_t count = shown.empty() ? 0 : shown.size() - 1;
  char line[128];
  std::snprintf(line, sizeof line, "Hollerith Text= tot=%d\n", static_cast<int>(count));
  *listing += line;
  for (std::size_t k = 0; k < count; ++k) {
    const Run& r = shown[k];
    std::snprintf(line, sizeof line, "Start=%3d, Count=%2d, Bound=%s:%02d:%d ,", r.start, r.length,
                  r.placed ? "YES" : " NO", r.column, r.width);
    *listing += line;
    if (r.length > 0) listing->append(static_cast<std::size_t>(r.length), r.character);
    *listing += ",\n";
  }
}

// A doubtful column between two sure neighbours moves off the one it
// collides with when there is room on the other side.
void SettleDoubtfulColumns(std::vector<Run>& placed) {
  for (std::size_t i = 1; i + 1 < placed.size(); ++i) {
    Run& r = placed[i];
    if (r.column >= 0) continue;
    int a = -r.column;
    const int previous = placed[i - 1].column;
    const int next = placed[i + 1].column;
    if (previous == a && next > a + 1) ++a;
    if (next == a && previous < a - 1) --a;
    r.column = -a;
  }
}

}  // namespace

char HollerithCharacter(unsigned code) {
  static const std::array<char, 4096> table = BuildTable();
  return code < table.size() ? table[code] : '~';
}

unsigned HollerithColumnCode(unsigned word, int flag) {
  word &= 0xFFFF;
  if (flag != 0) return word;
  unsigned code = 0;
  for (unsigned i = 0; i < 8; ++i)
    if (word & (1u << i)) code |= 1u << (7 - i);
  if (word & 0x100) code |= 0x400;
  if (word & 0x200) code |= 0x800;
  if (word & 0x400) code |= 0x100;
  if (word & 0x800) code |= 0x200;
  return code;
}

void DecodeHollerithColumns(const unsigned char* raw, int length, int flag, char* text) {
  length = std::clamp(length, 0, kHollerithRawBytes);
  for (int i = 0; i < kHollerithColumns; ++i)
    text[i] = HollerithCharacter(HollerithColumnCode(SampleWord(raw, length, i), flag));
  text[kHollerithColumns] = '\0';
}

void DecodeHollerithSamples(const unsigned char* raw, int length, int flag, char* text,
                            std::string* listing) {
  length = std::clamp(length, 0, kHollerithRawBytes);
  char samples[kSampleWords];
  for (int i = 0; i < kSampleWords; ++i) {
    unsigned word = SampleWord(raw, length, i);
    if (i >= kMaskedFirst && i <= kMaskedLast) word &= kMaskedRows;
    samples[i] = HollerithCharacter(HollerithColumnCode(word, flag));
  }

  std::vector<Run> runs = CutRuns(samples, kSampleWords);
  DropSlivers(runs);
  PlaceRuns(runs);
  FitRightEdge(runs);
  if (listing) AppendListing(runs, listing);

  std::vector<Run> placed;
  for (const Run& r : runs)
    if (r.placed) placed.push_back(r);
  SettleDoubtfulColumns(placed);

  std::memset(text, ' ', kHollerithColumns);
  text[kHollerithColumns] = '\0';
  for (const Run& r : placed) {
    const int from = std::abs(r.column);
    const int to = from + std::max(r.width, 1);
    for (int x = from; x < to && x < kHollerithColumns; ++x) text[x] = r.character;
  }
}
