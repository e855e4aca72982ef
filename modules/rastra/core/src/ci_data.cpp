// The format table (codes 0 to 80), the option words of every format driver,
// the recognition of a file's type code from its name and contents, and the
// geometry queries of the plotter types.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "ci_internal.h"

// Maps type codes to a constant table and to a set of mutable option words, and answers queries
// from both. ci_ioctl moves words between a caller's block and the stores, and ci_plot_fit,
// ci_plot_res and ci_plot_scale read the words when called, so setting options changes their later
// answers. Recognition takes a code from the file name's extension and lets driver probes confirm
// or replace it. The stores and the row 21 flags are shared by all callers, and ci_data_reset
// returns both to their starting values together.
CI_MODULE_ID("ci_data.cpp 1.0");

namespace {

struct Row {
  const char* name;
  // One extension with its dot, compared when a name is recognised; the semicolon list in pattern
  // plays no part there.
  const char* ext;
  const char* pattern;
  int32_t kinds;
  int32_t forms;
};

// Its strings are empty rather than null, so the accessors can return them for an unknown code.
constexpr Row kEmpty = {"", "", "", 0, 0};

// Rows 38 to 47, 66 to 68 and 70 to 79 are empty.
constexpr Row kTable[ci_type_count] = {
    {"Pcx", ".pcx", "*.pcx", 7, 5},
    {"ImgCM", ".img", "*.img", 1, 2},
    {"ImgCC", ".img", "*.img", 1, 1},
    {"ImgGEM", ".img", "*.img", 1, 1},
    {"Rlc", ".rlc", "*.rlc", 1, 2},
    {"Scn", ".scn", "*.scn", 1, 1},
    {"Rnl", ".rnl", "*.rnl", 1, 2},
    {"Eps", ".eps", "*.eps", 7, 1},
    {"Cut", ".cut", "*.cut", 1, 2},
    {"Dxf", ".dxf", "*.dxf", 1, 2},
    {"Dxb", ".dxb", "*.dxb", 1, 2},
    {"Cal", ".cal", "*.gp4;*.cal", 1, 2},
    {"Hrf", ".hrf", "*.hrf", 1, 1},
    {"Ig4", ".ig4", "*.ig4", 1, 2},
    {"Rle", ".rle", "*.rle", 1, 2},
    {"Cit", ".cit", "*.cit", 1, 2},
    {"Vif", ".vif", "*.vif", 1, 2},
    {"Gr4", ".gr4", "*.gr4", 1, 2},
    {"Pict", ".pic", "*.pic", 1, 1},
    {"Rst", ".rst", "*.rst", 1, 1},
    {"Igs", ".igs", "*.igs", 3, 2},
    {"Tiff", ".tif", "*.tif", 7, 2},
    {"GtxG4", ".g4", "*.g4", 1, 2},
    {"TiffWW", ".tif", "*.tif", 1, 1},
    {"GtxG3", ".g3", "*.g3", 1, 2},
    {"Fax", ".000", "*.000", 1, 2},
    {"Tiff", ".tif", "*.tif", 1, 2},
    {"Pcx", ".p00", "*.p00", 1, 1},
    {"ProRlc", ".rlc", "*.rlc", 1, 2},
    {"Ras", ".ras", "*.ras", 7, 1},
    {"BxlDebug", ".bxd", "*.bxd", 7, 3},
    {"Transparent", ".*", "*.*", 0, 0},
    {"Wpf", ".wpf", "*.wpf", 1, 1},
    {"Bmp", ".bmp", "*.bmp", 7, 1},
    {"Rif", ".cal", "*.cal;*.gp4", 1, 2},
    {"Hpgl", ".plt", "*.plt", 0, 0},
    {"JPEG", ".jpg", "*.jpg", 7, 2},
    {"JEDMICS", ".C4", "*.C4;*.ct4", 1, 1},
    kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,  // 38 to 47
    {"Hpgl", ".plt", "*.plt", 1, 1},
    {"Pcl", ".pcl", "*.pcl", 7, 1},
    {"Graphtec", ".gra", "*.gra", 1, 2},
    {"Versatec", ".ver", "*.ver", 1, 1},
    {"Ltx", ".ltx", "*.ltx", 1, 1},
    {"Ccrf", ".crf", "*.crf", 1, 1},
    {"Jdl", ".jdl", "*.jdl", 1, 1},
    {"ScanMate", ".scm", "*.scm", 1, 1},
    {"Atlantec", ".atl", "*.atl", 1, 1},
    {"Zmkp", ".bxn", "*.bxn", 1, 2},
    {"Oc\x82", ".oce", "*.oce", 1, 1},
    {"Rtl", ".rtl", "*.rtl", 5, 3},
    {"TiffPrint", ".tif", "*.tif", 1, 2},
    {"WinMac", "", "", 0, 0},
    {"CalsPlot", ".cal", "*.gp4;*.cal", 1, 2},
    {"RLC", ".zmk", "*.zmk", 1, 2},
    {"Xerox150", ".150", "*.150", 1, 1},
    {"XeroxXpress", ".xpr", "*.xpr", 5, 2},
    kEmpty, kEmpty, kEmpty,  // 66 to 68
    {"Rot", ".rot", "*.rot", 7, 2},
    kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,  // 70 to 79
    {"Ascii", ".*", "*.*", 0, 0},
};

// The words of row 21, which the TIFF options rewrite.
ci_flags g_tiff_flags = {kTable[21].kinds, kTable[21].forms};

const Row& RowOf(int code) { return code >= 0 && code < ci_type_count ? kTable[code] : kEmpty; }

// ---------------------------------------------------------------------------
// Option stores: each driver's words, kept between images.

struct Store {
  int type;
  // Words in use out of the seven; ci_ioctl copies just this many and leaves the rest as they
  // were.
  int count;
  int32_t initial[7];
  // Zero until the start-up reset copies initial over them.
  int32_t words[7];
};

Store g_stores[] = {
    {0, 1, {-1}, {}},                      // Pcx: forced pixel kind
    {6, 1, {0}, {}},                       // Rnl, GtxG4, GtxG3: bit order (one set)
    {9, 4, {0, 0, 4, 4}, {}},              // Dxf: layer, unit, speckle, error
    {10, 4, {0, 0, 4, 4}, {}},             // Dxb
    {11, 1, {0}, {}},                      // Cal: orientation
    {21, 7, {512, 1, -1, 0, 256, 256, 0}, {}},  // Tiff
    {29, 1, {2}, {}},                      // Ras: compression
    {30, 1, {0}, {}},                      // BxlDebug: pad pixels
    {33, 3, {0, -1, 0}, {}},               // Bmp
    {34, 2, {0, 2}, {}},                   // Rif: orientation, CALS type
    {36, 2, {100, 0}, {}},                 // JPEG: quality, smoothing
    {48, 3, {0, 3, 5}, {}},                // Hpgl: model, paper
    {49, 5, {5, 0, 0, 0, 300}, {}},        // Pcl
    {50, 1, {0}, {}},                      // Graphtec
    {51, 5, {-1, 1320, 0, 300, 1}, {}},    // Versatec
    {52, 1, {0}, {}},                      // Ltx
    {53, 3, {0, 400, 1}, {}},              // Ccrf
    {54, 3, {0, 0, 0}, {}},                // Jdl
    {57, 4, {0, 0, 0, 0}, {}},             // Zmkp
    {58, 4, {832, 1807, 0, 406}, {}},      // Oce
    {59, 5, {0, 0, 0, 0, 0}, {}},          // Rtl
    {62, 3, {0, 1655, 400}, {}},           // CalsPlot
    {65, 4, {360, 0, -1, 8}, {}},          // XeroxXpress: resolution, roll, position, mode
    {256, 5, {10000, 127, 29, 59, 11}, {}},  // common print words (word 2 kept as 255 - value)
};

// Runs the first reset during static initialisation. It must stay below g_stores and g_tiff_flags,
// because objects in one source file are initialised in order of definition.
struct StoresInit {
  StoresInit() { ci_data_reset(); }
} g_stores_init;

// 22 and 24 share the entry of 6, so setting the bit order through one of the three changes it for
// the others. Null means the type has no options.
Store* StoreOf(int type) {
  if (type == 22 || type == 24) type = 6;
  for (Store& s : g_stores)
    if (s.type == type) return &s;
  return nullptr;
}

}  // namespace

// Also puts back the row 21 flags: ci_ioctl derives them from the TIFF words, and they would
// otherwise outlive the options that set them.
void ci_data_reset() {
  for (Store& s : g_stores) std::memcpy(s.words, s.initial, sizeof s.words);
  g_tiff_flags = {kTable[21].kinds, kTable[21].forms};
}

// Returns the live words, not a copy. Writing through the pointer skips what ci_ioctl does on a
// set: the rounding and flag update for TIFF, and the inversion of word 1 of type 256, which is
// seen here in its stored form.
int32_t* ci_options(int type) {
  Store* s = StoreOf(type);
  return s ? s->words : nullptr;
}

int ci_options_count(int type) {
  Store* s = StoreOf(type);
  return s ? s->count : 0;
}

// A nonzero set copies block to store, zero copies store to block. Returns -1 for a null block or
// a type without a store.
int ci_ioctl(int handle, int set, ci_ioctl_cmd* block) {
  (void)handle;
  if (!block) return -1;
  const int type = block->type;
  // These two types have no words, yet the call succeeds and leaves the block untouched.
  if (type == 37 || type == 61) return 0;
  Store* s = StoreOf(type);
  if (!s) return -1;
  if (set) {
    if (type == 21) {
      // Rounds down to a multiple of 16, so 300 becomes 288. The change is made in the caller's
      // block before the copy, so the caller sees it too.
      block->words[4] &= ~0xF;
      block->words[5] &= ~0xF;
    }
    std::memcpy(s->words, block->words, sizeof(int32_t) * static_cast<size_t>(s->count));
    if (type == 21) {
      const int compression = s->words[1];
      // Compression 1 or 2 narrows kinds to 1 and other values give 7; forms stays 2.
      ci_type_set_flags(21, {compression == 1 || compression == 2 ? 1 : 7, 2});
    }
    // The get branch inverts again, so a caller reads back what it set: 100 is kept as 155 and
    // returned as 100. The initial 127 reads as 128.
    if (type == 256) s->words[1] = 255 - s->words[1];
  } else {
    std::memcpy(block->words, s->words, sizeof(int32_t) * static_cast<size_t>(s->count));
    if (type == 256) block->words[1] = 255 - s->words[1];
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Table accessors.

const char* ci_type_name(int code) { return RowOf(code).name; }
const char* ci_type_ext(int code) { return RowOf(code).ext; }
const char* ci_type_pattern(int code) { return RowOf(code).pattern; }

ci_flags ci_type_flags(int code) {
  if (code == 21) return g_tiff_flags;
  const Row& row = RowOf(code);
  return {row.kinds, row.forms};
}

// Codes other than 21 are silently ignored, as their flags exist only in the constant table.
void ci_type_set_flags(int code, ci_flags flags) {
  if (code == 21) g_tiff_flags = flags;
}

// ---------------------------------------------------------------------------
// Recognition.

namespace {

bool FileHasData(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// Returns the lowest matching code, so .tif gives 21, not 23 or 26. The comparison ignores case
// and stops after four characters, dot included: .tiff matches .tif, while a shorter entry such as
// .g4 must match in full.
int MatchExtension(const char* ext, int from, int to) {
  for (int code = from; code <= to; ++code) {
    const char* rowExt = kTable[code].ext;
    if (*rowExt && strncasecmp(ext, rowExt, 4) == 0) return code;
  }
  return -1;
}

}  // namespace

int ci_probe_file(const char* path, int code) {
  if (!path || !FileHasData(path)) return 0;
  // A fresh stream for each probe starts at offset 0, so one driver's reads do not shift the next.
  std::FILE* stream = std::fopen(path, "rb");
  if (!stream) return 0;
  const int accepted = ci_call_probe(code, stream);
  std::fclose(stream);
  // The probe leaves the reader's parse behind; release it unless the
  // reading channel has that type open.
  ci_chan* reading = ci_channel(1);
  if (!reading || reading->req.type != code) ci_call_free(code);
  return accepted;
}

// Contents are consulted only for the code groups listed below; a missing or empty file is still
// typed by its name. Returns -1 without a known extension.
int ci_filetype(const char* path) {
  if (!path) return -1;
  // The extension of the file name, not of a folder on the way to it.
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  const char* ext = std::strrchr(name, '.');
  if (!ext) return -1;
  int code = MatchExtension(ext, 0, 37);
  if (code < 0) code = MatchExtension(ext, 48, 65);
  // An extra extension for 11 with no row of its own; it still goes through the 11 or 34 probes
  // below.
  if (code < 0 && strncasecmp(ext, ".brw", 4) == 0) code = 11;
  if (code < 0) return -1;
  if (FileHasData(path)) {
    // List order is preference: the first type accepted wins and the rest are not probed.
    auto firstAccepted = [&](std::initializer_list<int> codes) {
      for (int c : codes)
        if (ci_probe_file(path, c)) return c;
      return -1;
    };
    // Stays -1 when no candidate accepts, which keeps the code chosen by name.
    int settled = -1;
    if (code >= 1 && code <= 3) settled = firstAccepted({1, 2, 3});
    else if (code == 4 || code == 28) settled = firstAccepted({28, 4});
    else if (code == 11 || code == 34) settled = firstAccepted({11, 34});
    if (settled >= 0) code = settled;
  }
  return code == 23 ? 21 : code;
}

// The type suggested by the name is tried first; if its probe refuses, drivers are tried in code
// order and the first to accept wins. Returns -1 when none does, or for a null path.
int ci_recognize(const char* path) {
  const int byName = ci_filetype(path);
  if (byName >= 0 && ci_probe_file(path, byName)) return byName;
  for (int code = 0; code <= 37; ++code) {
    // Left out of the search by contents; such a type is returned only when the name check above
    // accepts it.
    if (code == 4 || code == 5 || code == 8 || code == 9 || code == 16 || code == 19 || code == 20 || code == 31)
      continue;
    if (ci_probe_file(path, code)) return (code == 17 || code == 23) ? 21 : code;
  }
  for (int code = 48; code <= 65; ++code)
    if (ci_probe_file(path, code)) return code;
  return -1;
}

// ---------------------------------------------------------------------------
// Plotter geometry.

namespace {

// The index must stay within a store's seven words; a type without a store reads as 0.
int32_t Word(int type, int index) {
  const int32_t* words = ci_options(type);
  return words ? words[index] : 0;
}

// Takes the smaller ratio so that both sides fit: 33890000 by 23380000 over 3389 by 4676 gives
// 10000 and 5000, hence 5000.
int64_t Fit(int64_t w, int64_t h, int width, int height) { return std::min(w / width, h / height); }

}  // namespace

// The result grows as the image shrinks. 10000 is returned for a non-positive size, a type without
// a case, or option words that select no extent.
int ci_plot_fit(int code, int width, int height) {
  if (width <= 0 || height <= 0) return 10000;
  int64_t fit = 10000;
  switch (code) {
    case 48: {
      const int model = Word(48, 0);
      const int paper = Word(48, 1);
      if (model == 0 && paper == 0) fit = Fit(110360000, 80870000, width, height);
      else if (model == 0 && paper == 1) fit = Fit(167350000, 110360000, width, height);
      else if ((model == 1 || model == 2) && paper == 0) fit = Fit(103000000, 76500000, width, height);
      break;
    }
    case 49:
      switch (Word(49, 0)) {
        case 0:
        case 5: fit = Fit(33890000, 23380000, width, height); break;
        case 1:
        case 6: fit = Fit(44900000, 33060000, width, height); break;
        default: break;
      }
      break;
    case 50: {
      static const int64_t kHeights[] = {132440000, 95040000, 67130000, 46770000};
      const int w = Word(50, 0);
      if (w >= 0 && w <= 3) fit = kHeights[w] / height;
      break;
    }
    case 52: {
      static const int64_t kExtents[4][2] = {
          {93220000, 70880000}, {94320000, 66560000}, {68820000, 47920000}, {66480000, 46720000}};
      const int w = Word(52, 0);
      if (w >= 0 && w <= 3) fit = Fit(kExtents[w][0], kExtents[w][1], width, height);
      break;
    }
    case 53: fit = 93350000 / height; break;
    case 54:
      // Word 2 takes priority over word 0. The other branch divides before doubling, so the lost
      // fraction doubles too: height 9000 gives 5368, then 10736 with word 0 set.
      if (Word(54, 2)) fit = 192000000 / height;
      else fit = 48320000 / height * (Word(54, 0) ? 4060 : 2030) / 2030;
      break;
    // Height 6720 gives 10000 first, then 19685 with word 3 set or 9842 without.
    case 57: fit = 67200000 / height * (Word(57, 3) ? 4000 : 2000) / 2032; break;
    // Widened before multiplying, since a word above 26843 would overflow 32 bits. The initial
    // 1807 with height 14456 gives 10000.
    case 58: fit = int64_t{Word(58, 1)} * 80000 / height; break;
    case 59: fit = int64_t{Word(59, 0)} * 80000 / height; break;
    case 62: fit = int64_t{Word(62, 1)} * 80000 / height; break;
    default: break;
  }
  return static_cast<int>(std::clamp<int64_t>(fit, INT32_MIN, INT32_MAX));
}

// Results are in hundredths of a dot per inch: 20300 here is the 203 of ci_plot_scale. Types
// without a case give 30000.
int ci_plot_res(int code, int variant) {
  switch (code) {
    case 48: return 102100;
    case 49: return Word(49, 4) * 100;
    case 50: {
      const int w = Word(50, 0);
      if (w == 0 || w == 3) return 40000;
      if (w == 1 || w == 2) return 40600;
      return 30000;
    }
    case 52: return 20300;
    case 53: return Word(53, 1) * 100;
    case 54: return Word(54, 2) ? 40000 : (Word(54, 0) ? 40600 : 20300);
    case 57:
      // The option word counts only for variant 1.
      if (variant != 1) return 20320;
      return Word(57, 3) ? 40000 : 20000;
    case 58: return Word(58, 3) * 100;
    case 59: return Word(59, 1) * 100;
    case 62: return Word(62, 2) * 100;
    case 65: return Word(65, 0) * 100;
    default: return 30000;
  }
}

// Converts a length in pixels from the source resolution to the plotter's: 1000 at 200 becomes
// 1000 * 203 / 200 = 1015 for type 52. The source is in whole dots per inch, not hundredths. A
// non-positive source or a type without a case, 65 included, returns value unchanged.
int ci_plot_scale(int code, int sourceResolution, int value) {
  if (sourceResolution <= 0) return value;
  int dpi = 0;
  switch (code) {
    case 48: dpi = 1021; break;
    case 49: dpi = Word(49, 4); break;
    case 50: {
      const int w = Word(50, 0);
      if (w == 0 || w == 3) dpi = 400;
      else if (w == 1 || w == 2) dpi = 406;
      break;
    }
    case 52: dpi = 203; break;
    case 53: dpi = Word(53, 1); break;
    case 54: dpi = Word(54, 2) ? 400 : (Word(54, 0) ? 406 : 203); break;
    case 57: dpi = Word(57, 3) ? 400 : 200; break;
    case 58: dpi = Word(58, 3); break;
    case 59: dpi = Word(59, 1); break;
    case 62: dpi = Word(62, 2); break;
    default: return value;
  }
  // Multiplying in 64 bits before dividing keeps the precision; the quotient truncates toward zero
  // and is clamped before narrowing.
  return static_cast<int>(std::clamp<int64_t>(int64_t{value} * dpi / sourceResolution, INT32_MIN, INT32_MAX));
}
