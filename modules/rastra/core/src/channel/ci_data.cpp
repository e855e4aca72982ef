// The format table (codes 0 to 80, named CI_TYPE_... in rastra_ci.h), the option words of every format driver,
// the recognition of a file's type code from its name and contents, and the
// geometry queries of the plotter types.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "channel/ci_channel.h"
#include "channel/ci_dispatch.h"

// Three groups of lookups turn on one number, the type code, which indexes the table and picks an
// option store. Callers put option words into the stores through ci_ioctl; ci_options hands out
// those same words, and the plotter queries at the end read them on each call, so their answers
// follow the latest options. Recognition starts from the file name and lets the drivers' own
// probes confirm or overrule it. The stores and the TIFF flags are the changeable state here, set
// up at program start and put back by ci_data_reset.
CI_MODULE_ID("ci_data.cpp 1.0");

namespace {

// A row's position in kTable is its type code, so rows may not be reordered or dropped; a retired
// code needs an empty row in its place. `kinds` and `forms` are bit masks of the CI_KIND_ and
// CI_FORM_ values.
struct Row {
  const char* name;
  const char* ext;
  const char* pattern;
  int32_t kinds;
  int32_t forms;
};

// Holds empty strings rather than null pointers, so that text taken from a gap in the table can be
// read like that of a filled row.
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

// The words of the TIFF row, which the TIFF options rewrite.
ci_flags g_tiff_flags = {kTable[CI_TYPE_TIFF].kinds, kTable[CI_TYPE_TIFF].forms};

// A code outside the table, such as the -1 that recognition returns for an unknown file, gets the
// empty row, so the accessors need no range check of their own.
const Row& RowOf(int code) { return code >= 0 && code < ci_type_count ? kTable[code] : kEmpty; }

// ---------------------------------------------------------------------------
// Option stores: each driver's words, kept between images.

struct Store {
  int type;
  // How many words ci_ioctl copies in either direction. It may not exceed seven, the size of both
  // arrays below.
  int count;
  int32_t initial[7];
  // The live values. They start as zeros and take on the initial ones when ci_data_reset first
  // runs.
  int32_t words[7];
};

Store g_stores[] = {
    {CI_TYPE_PCX, 1, {-1}, {}},                      // forced pixel kind
    {CI_TYPE_RNL, 1, {0}, {}},                       // bit order, for GtxG4 and GtxG3 too (one set)
    {CI_TYPE_DXF, 4, {0, 0, 4, 4}, {}},              // layer, unit, speckle, error
    {CI_TYPE_DXB, 4, {0, 0, 4, 4}, {}},
    {CI_TYPE_CAL, 1, {0}, {}},                       // orientation
    {CI_TYPE_TIFF, 7, {512, 1, -1, 0, 256, 256, 0}, {}},
    {CI_TYPE_RAS, 1, {2}, {}},                       // compression
    {CI_TYPE_BXL_DEBUG, 1, {0}, {}},                 // pad pixels
    {CI_TYPE_BMP, 3, {0, -1, 0}, {}},
    {CI_TYPE_RIF, 2, {0, 2}, {}},                    // orientation, CALS type
    {CI_TYPE_JPEG, 2, {100, 0}, {}},                 // quality, smoothing
    {CI_TYPE_HPGL_PLOTTER, 3, {0, 3, 5}, {}},        // model, paper
    {CI_TYPE_PCL, 5, {5, 0, 0, 0, 300}, {}},
    {CI_TYPE_GRAPHTEC, 1, {0}, {}},
    {CI_TYPE_VERSATEC, 5, {-1, 1320, 0, 300, 1}, {}},
    {CI_TYPE_LTX, 1, {0}, {}},
    {CI_TYPE_CCRF, 3, {0, 400, 1}, {}},
    {CI_TYPE_JDL, 3, {0, 0, 0}, {}},
    {CI_TYPE_ZMKP, 4, {0, 0, 0, 0}, {}},
    {CI_TYPE_OCE, 4, {832, 1807, 0, 406}, {}},
    {CI_TYPE_RTL, 5, {0, 0, 0, 0, 0}, {}},
    {CI_TYPE_CALS_PLOT, 3, {0, 1655, 400}, {}},
    {CI_TYPE_XEROX_XPRESS, 4, {360, 0, -1, 8}, {}},  // resolution, roll, position, mode
    {CI_TYPE_PRINT_COMMON, 5, {10000, 127, 29, 59, 11}, {}},  // word 2 kept as 255 - value
};

// Fills the live words before main starts. It has to stay below g_stores and g_tiff_flags, since
// objects in one source are set up in the order they are written and the reset writes to both.
struct StoresInit {
  StoresInit() { ci_data_reset(); }
} g_stores_init;

Store* StoreOf(int type) {
  // The three types use one set, so a bit order set for one of them holds for the other two as
  // well.
  if (type == CI_TYPE_GTX_G4 || type == CI_TYPE_GTX_G3) type = CI_TYPE_RNL;
  for (Store& s : g_stores)
    if (s.type == type) return &s;
  return nullptr;
}

}  // namespace

// Restores the TIFF flags along with the words, because setting TIFF options changes both and they
// would otherwise disagree after a reset.
void ci_data_reset() {
  for (Store& s : g_stores) std::memcpy(s.words, s.initial, sizeof s.words);
  g_tiff_flags = {kTable[CI_TYPE_TIFF].kinds, kTable[CI_TYPE_TIFF].forms};
}

// The pointer leads to the live words, not a copy: a later ci_ioctl shows through it, and writing
// through it changes the options. Null for a type without a store.
int32_t* ci_options(int type) {
  Store* s = StoreOf(type);
  return s ? s->words : nullptr;
}

// Returns 0 when done and -1 for a null block or a type without a store. Any direction other than
// CI_IOCTL_GET sets. A get fills just the first `count` words of the block and leaves the rest as
// they were.
int ci_ioctl(int handle, ci_ioctl_direction direction, ci_ioctl_cmd* block) {
  (void)handle;
  if (!block) return -1;
  const int type = block->type;
  // These two types have no store, so without this line they would be refused with -1; they are
  // accepted and the block is left as it is.
  if (type == CI_TYPE_JEDMICS || type == CI_TYPE_WINMAC) return 0;
  Store* s = StoreOf(type);
  if (!s) return -1;
  if (direction != CI_IOCTL_GET) {
    if (type == CI_TYPE_TIFF) {
      // Rounds words 4 and 5 down to a multiple of 16, in the caller's own block, so the caller
      // sees the values in force: 300 becomes 288, and 15 becomes 0.
      block->words[4] &= ~0xF;
      block->words[5] &= ~0xF;
    }
    std::memcpy(s->words, block->words, sizeof(int32_t) * static_cast<size_t>(s->count));
    if (type == CI_TYPE_TIFF) {
      const int compression = s->words[1];
      // Compression 1 or 2 limits TIFF to bilevel images; other values allow grey and colour too.
      // Later ci_type_flags calls report this choice.
      const int32_t kinds = compression == 1 || compression == 2 ? CI_KIND_BILEVEL
                                                                  : CI_KIND_BILEVEL | CI_KIND_GREY | CI_KIND_COLOUR;
      ci_type_set_flags(CI_TYPE_TIFF, {kinds, CI_FORM_RUNS});
    }
    // Turned round after the copy, so the caller's block keeps its value. Setting 100 stores 155,
    // and a get returns 255 - 155 = 100. Code that reads through ci_options sees the stored 155.
    if (type == CI_TYPE_PRINT_COMMON) s->words[1] = 255 - s->words[1];
  } else {
    std::memcpy(block->words, s->words, sizeof(int32_t) * static_cast<size_t>(s->count));
    if (type == CI_TYPE_PRINT_COMMON) block->words[1] = 255 - s->words[1];
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Table accessors.

const char* ci_type_name(int code) { return RowOf(code).name; }
const char* ci_type_ext(int code) { return RowOf(code).ext; }
const char* ci_type_pattern(int code) { return RowOf(code).pattern; }

ci_flags ci_type_flags(int code) {
  if (code == CI_TYPE_TIFF) return g_tiff_flags;
  const Row& row = RowOf(code);
  return {row.kinds, row.forms};
}

// Only TIFF has flags that can change; a call for another code is ignored without notice.
void ci_type_set_flags(int code, ci_flags flags) {
  if (code == CI_TYPE_TIFF) g_tiff_flags = flags;
}

// ---------------------------------------------------------------------------
// Recognition.

namespace {

// The rows that recognition looks at: the file formats, then the printer
// languages.
constexpr int kFirstFileRow = CI_TYPE_PCX;
constexpr int kLastFileRow = CI_TYPE_JEDMICS;
constexpr int kFirstPrinterRow = CI_TYPE_HPGL_PLOTTER;
// Both ranges include their last row. Rows after this one, such as Rot and Ascii, are outside
// recognition.
constexpr int kLastPrinterRow = CI_TYPE_XEROX_XPRESS;

// Keeps folders, devices and empty files away from the probes. A symbolic link is judged by its
// target.
bool FileHasData(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// The lowest matching code wins where rows share an extension: ".tif" gives row 21 and ".rlc" row
// 4, never a later row.
int MatchExtension(const char* ext, int from, int to) {
  for (int code = from; code <= to; ++code) {
    const char* rowExt = kTable[code].ext;
    // Case is ignored and at most four characters count, the dot included. So ".tiff" matches
    // ".tif", but ".jpeg" does not match ".jpg". For a shorter entry like ".g4" the closing null
    // is compared too, so ".g4x" fails.
    if (*rowExt && strncasecmp(ext, rowExt, 4) == 0) return code;
  }
  return -1;
}

}  // namespace

// Gives 0 when the path is null, or the file is empty or cannot be opened; otherwise the answer of
// the driver's probe. Each call opens its own stream, so a probe is not affected by how far an
// earlier one read.
int ci_probe_file(const char* path, int code) {
  if (!path || !FileHasData(path)) return 0;
  std::FILE* stream = std::fopen(path, "rb");
  if (!stream) return 0;
  const int accepted = ci_call_probe(code, stream);
  std::fclose(stream);
  // The probe leaves the reader's parse behind; release it unless the
  // reading channel has that type open.
  ci_chan* reading = ci_channel(CI_HANDLE_READ);
  if (!reading || reading->req.type != code) ci_call_free(code);
  return accepted;
}

// Works for a file that does not exist yet, going by its name alone. Contents are consulted only
// where several formats share an extension. Returns -1 when the name has no known extension.
int ci_filetype(const char* path) {
  if (!path) return -1;
  // The extension of the file name, not of a folder on the way to it.
  const char* name = path;
  // Either slash ends a folder name. For "scans.v2/plan" the name is "plan", which has no
  // extension; searching the whole path would have found ".v2/plan".
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  const char* ext = std::strrchr(name, '.');
  if (!ext) return -1;
  int code = MatchExtension(ext, kFirstFileRow, kLastFileRow);
  // File formats are tried first, so ".plt" and ".cal" give their file rows, not the plotter rows
  // with the same extension.
  if (code < 0) code = MatchExtension(ext, kFirstPrinterRow, kLastPrinterRow);
  if (code < 0 && strncasecmp(ext, ".brw", 4) == 0) code = CI_TYPE_CAL;
  if (code < 0) return -1;
  if (FileHasData(path)) {
    auto firstAccepted = [&](std::initializer_list<int> codes) {
      for (int c : codes)
        if (ci_probe_file(path, c)) return c;
      return -1;
    };
    int settled = -1;
    if (code == CI_TYPE_IMG_CM || code == CI_TYPE_IMG_CC || code == CI_TYPE_IMG_GEM)
      settled = firstAccepted({CI_TYPE_IMG_CM, CI_TYPE_IMG_CC, CI_TYPE_IMG_GEM});
    else if (code == CI_TYPE_RLC || code == CI_TYPE_PRO_RLC)
      settled = firstAccepted({CI_TYPE_PRO_RLC, CI_TYPE_RLC});
    else if (code == CI_TYPE_CAL || code == CI_TYPE_RIF)
      settled = firstAccepted({CI_TYPE_CAL, CI_TYPE_RIF});
    // When no candidate accepts the contents, the code found by extension stands.
    if (settled >= 0) code = settled;
  }
  return code == CI_TYPE_TIFF_WW ? CI_TYPE_TIFF : code;
}

// Unlike ci_filetype, a name match counts only if the probe accepts the contents. Otherwise the
// rows are tried in code order and the first to accept wins, which makes the table order a
// priority. A null path ends in -1.
int ci_recognize(const char* path) {
  const int byName = ci_filetype(path);
  if (byName >= 0 && ci_probe_file(path, byName)) return byName;
  for (int code = kFirstFileRow; code <= kLastFileRow; ++code) {
    switch (code) {
      case CI_TYPE_RLC:
      case CI_TYPE_SCN:
      case CI_TYPE_CUT:
      case CI_TYPE_DXF:
      case CI_TYPE_VIF:
      case CI_TYPE_RST:
      case CI_TYPE_IGS:
      case CI_TYPE_TRANSPARENT: continue;  // recognised by name only
      default: break;
    }
    if (ci_probe_file(path, code)) return (code == CI_TYPE_GR4 || code == CI_TYPE_TIFF_WW) ? CI_TYPE_TIFF : code;
  }
  for (int code = kFirstPrinterRow; code <= kLastPrinterRow; ++code)
    if (ci_probe_file(path, code)) return code;
  return -1;
}

// ---------------------------------------------------------------------------
// Plotter geometry.

namespace {

// Gives 0 for a type without a store. The index is not checked, so it must be below 7.
int32_t Word(int type, int index) {
  const int32_t* words = ci_options(type);
  return words ? words[index] : 0;
}

// The tighter side decides, rounded down: an extent of 110360000 by 80870000 with an image of
// 20000 by 8087 gives min(5518, 10000) = 5518.
int64_t Fit(int64_t w, int64_t h, int width, int height) { return std::min(w / width, h / height); }

}  // namespace

// The result is a scale in which 10000 means the image just fills the extent, and half that means
// it is twice as large. Types and option values without a known extent keep 10000.
int ci_plot_fit(int code, int width, int height) {
  // Guards the divisions below against a zero size.
  if (width <= 0 || height <= 0) return 10000;
  int64_t fit = 10000;
  switch (code) {
    case CI_TYPE_HPGL_PLOTTER: {
      const int model = Word(CI_TYPE_HPGL_PLOTTER, 0);
      const int paper = Word(CI_TYPE_HPGL_PLOTTER, 1);
      if (model == 0 && paper == 0) fit = Fit(110360000, 80870000, width, height);
      else if (model == 0 && paper == 1) fit = Fit(167350000, 110360000, width, height);
      else if ((model == 1 || model == 2) && paper == 0) fit = Fit(103000000, 76500000, width, height);
      break;
    }
    case CI_TYPE_PCL:
      switch (Word(CI_TYPE_PCL, 0)) {
        case 0:
        case 5: fit = Fit(33890000, 23380000, width, height); break;
        case 1:
        case 6: fit = Fit(44900000, 33060000, width, height); break;
        default: break;
      }
      break;
    case CI_TYPE_GRAPHTEC: {
      static const int64_t kHeights[] = {132440000, 95040000, 67130000, 46770000};
      const int w = Word(CI_TYPE_GRAPHTEC, 0);
      // The word is whatever a caller stored, so it is checked before it indexes the array. Only
      // the height limits the fit here; the width may be any length.
      if (w >= 0 && w <= 3) fit = kHeights[w] / height;
      break;
    }
    case CI_TYPE_LTX: {
      static const int64_t kExtents[4][2] = {
          {93220000, 70880000}, {94320000, 66560000}, {68820000, 47920000}, {66480000, 46720000}};
      const int w = Word(CI_TYPE_LTX, 0);
      if (w >= 0 && w <= 3) fit = Fit(kExtents[w][0], kExtents[w][1], width, height);
      break;
    }
    case CI_TYPE_CCRF: fit = 93350000 / height; break;
    case CI_TYPE_JDL:
      if (Word(CI_TYPE_JDL, 2)) fit = 192000000 / height;
      else fit = 48320000 / height * (Word(CI_TYPE_JDL, 0) ? 4060 : 2030) / 2030;
      break;
    case CI_TYPE_ZMKP: fit = 67200000 / height * (Word(CI_TYPE_ZMKP, 3) ? 4000 : 2000) / 2032; break;
    // Widened to 64 bits before multiplying, since a large option word times 80000 would not fit
    // in an int. With the initial 1807, a height of 14456 gives exactly 10000.
    case CI_TYPE_OCE: fit = int64_t{Word(CI_TYPE_OCE, 1)} * 80000 / height; break;
    case CI_TYPE_RTL: fit = int64_t{Word(CI_TYPE_RTL, 0)} * 80000 / height; break;
    case CI_TYPE_CALS_PLOT: fit = int64_t{Word(CI_TYPE_CALS_PLOT, 1)} * 80000 / height; break;
    default: break;
  }
  // A large option word with a small height can exceed an int, so the value is clamped before
  // narrowing.
  return static_cast<int>(std::clamp<int64_t>(fit, INT32_MIN, INT32_MAX));
}

// Resolutions are in hundredths of a dot per inch: an option word of 300 gives 30000, which is
// also the answer for types not listed. `variant` matters only to CI_TYPE_ZMKP.
int ci_plot_res(int code, int variant) {
  switch (code) {
    case CI_TYPE_HPGL_PLOTTER: return 102100;
    case CI_TYPE_PCL: return Word(CI_TYPE_PCL, 4) * 100;
    case CI_TYPE_GRAPHTEC: {
      const int w = Word(CI_TYPE_GRAPHTEC, 0);
      if (w == 0 || w == 3) return 40000;
      if (w == 1 || w == 2) return 40600;
      return 30000;
    }
    case CI_TYPE_LTX: return 20300;
    case CI_TYPE_CCRF: return Word(CI_TYPE_CCRF, 1) * 100;
    case CI_TYPE_JDL: return Word(CI_TYPE_JDL, 2) ? 40000 : (Word(CI_TYPE_JDL, 0) ? 40600 : 20300);
    case CI_TYPE_ZMKP:
      if (variant != 1) return 20320;
      return Word(CI_TYPE_ZMKP, 3) ? 40000 : 20000;
    case CI_TYPE_OCE: return Word(CI_TYPE_OCE, 3) * 100;
    case CI_TYPE_RTL: return Word(CI_TYPE_RTL, 1) * 100;
    case CI_TYPE_CALS_PLOT: return Word(CI_TYPE_CALS_PLOT, 2) * 100;
    case CI_TYPE_XEROX_XPRESS: return Word(CI_TYPE_XEROX_XPRESS, 0) * 100;
    default: return 30000;
  }
}

// Converts a length in source pixels to plotter dots. At a source resolution of 300, 600 pixels
// become 600 * 203 / 300 = 406 on CI_TYPE_LTX. Resolutions are whole dots per inch here, not the
// hundredths of ci_plot_res, so the two switches must be kept in step. An unlisted type or a
// source resolution of zero or less returns the value unchanged.
int ci_plot_scale(int code, int sourceResolution, int value) {
  if (sourceResolution <= 0) return value;
  int dpi = 0;
  switch (code) {
    case CI_TYPE_HPGL_PLOTTER: dpi = 1021; break;
    case CI_TYPE_PCL: dpi = Word(CI_TYPE_PCL, 4); break;
    case CI_TYPE_GRAPHTEC: {
      const int w = Word(CI_TYPE_GRAPHTEC, 0);
      if (w == 0 || w == 3) dpi = 400;
      else if (w == 1 || w == 2) dpi = 406;
      break;
    }
    case CI_TYPE_LTX: dpi = 203; break;
    case CI_TYPE_CCRF: dpi = Word(CI_TYPE_CCRF, 1); break;
    case CI_TYPE_JDL: dpi = Word(CI_TYPE_JDL, 2) ? 400 : (Word(CI_TYPE_JDL, 0) ? 406 : 203); break;
    case CI_TYPE_ZMKP: dpi = Word(CI_TYPE_ZMKP, 3) ? 400 : 200; break;
    case CI_TYPE_OCE: dpi = Word(CI_TYPE_OCE, 3); break;
    case CI_TYPE_RTL: dpi = Word(CI_TYPE_RTL, 1); break;
    case CI_TYPE_CALS_PLOT: dpi = Word(CI_TYPE_CALS_PLOT, 2); break;
    default: return value;
  }
  // Multiplies in 64 bits before dividing, which avoids overflow and keeps the fraction until the
  // end; dividing first would turn 200 / 300 into 0.
  return static_cast<int>(std::clamp<int64_t>(int64_t{value} * dpi / sourceResolution, INT32_MIN, INT32_MAX));
}
