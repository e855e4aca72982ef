// The adaptive dither filter: tables, trackers, neighbourhood operators and
// the three ways of turning the centre line bilevel.
#include "rastra_adaptiveditherfilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pipes/dithermodule.h"
#include "rastra_Dithfil.h"

namespace {

// Bounds level and background so that the integer arithmetic on them cannot overflow: the extreme,
// -1000000 - 4 * 1000000, still fits an int.
constexpr int kLimit = 1000000;

// A table value: truncated toward zero, the integer's low byte.
uint8_t LowByte(double v) {
  // The negated comparison also catches NaN, and the bound keeps the cast within int64_t, outside
  // which the conversion is undefined.
  if (!(std::fabs(v) < 9.0e18)) return 0;
  // Values outside a byte wrap and do not saturate: 256.7 gives 0 and -1.5 gives 255. Formulas
  // that must not wrap clamp their own result first.
  return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(v)) & 0xff);
}

int64_t Truncate(double v) { return std::fabs(v) < 9.0e18 ? static_cast<int64_t>(v) : 0; }

int Clamp255(int v) { return std::clamp(v, 0, 255); }

}  // namespace

CIAdaptiveDitherFilter::CIAdaptiveDitherFilter(int level, int adaptive, int dither, int smoothing, int sharpening,
                                               int background, CIPalette* palette)
    : CIFilter(palette),
      m_level(std::clamp(level, -kLimit, kLimit)),
      m_background(std::clamp(background, -kLimit, kLimit)),
      m_adaptive(adaptive != 0),
      m_dither(dither != 0),
      m_mode(sharpening ? 2 : smoothing ? 1 : 0) {
  // In the adaptive mode without dither, a smoothed value above m_k makes an inner pixel white,
  // but a centre pixel below m_m stays black first. Level 10 and background 200 give 200 - 40 =
  // 160 and 39 - 20 = 19; level -10 gives 220 and 59.
  m_k = m_level > 0 ? m_background - 4 * m_level : m_background - 2 * m_level;
  m_m = 39 - 2 * m_level;
  BuildTables();
  // Put works only while this filter holds the dither module, so the claim is made here and again
  // in Open.
  dithermodule::Claim(this);
}

CIAdaptiveDitherFilter::~CIAdaptiveDitherFilter() { dithermodule::Release(this); }

int CIAdaptiveDitherFilter::GetOutputDataType(int) { return CI_DT_PACKED; }

int CIAdaptiveDitherFilter::GetTableValue(Table table, int index) const {
  if (table < 0 || table >= kTableCount) return 0;
  const std::vector<uint8_t>& t = m_tables[table];
  return index >= 0 && static_cast<std::size_t>(index) < t.size() ? t[static_cast<std::size_t>(index)] : 0;
}

void CIAdaptiveDitherFilter::BuildTables() {
  const double L = m_level;
  const double B = m_background;

  // The formulas, each in double precision.
  auto adGamma = [L](double x) {
    // A piecewise curve over the distance from white in steps of four grey levels. At level 0,
    // white has c = 0 and e = 0 and gives 252; black has c = 63.75 and e = 53.225 and gives 39.
    const double c = (255 - x) / 4, d = L + 11;
    double e;
    if (c < d)
      e = 0;
    else if (c <= d + 8)
      e = (c - d) / 2;
    else
      e = (1.1 - L / 64) * (c - d - 8) + 4;
    return (63 - e) * 4;
  };
  // The ramp falls from 255 at x = 10 to about 86.7 at 59, and from 60 on the value is 255 again.
  auto adPf = [](double x) { return (x < 10 || x >= 60) ? 255.0 : std::min(255.0, (60 - x) * 3.434 + 83.3); };
  auto adPr = [](double x) {
    // Zero is taken out first because the hyperbola divides by x. Further on, 100 gives 100 + 30 +
    // 8 = 138, and past 333.2 a straight line takes over, reaching about 17.8 at 1023.
    if (x == 0) return 255.0;
    const double c = x > 333.2 ? 60 - (x - 333.2) * 0.07280139778683752 : 10000 / x + 30;
    return std::min(255.0, c + 8);
  };
  auto adATBS = [L](double x) {
    // Compresses the light end only. At level 0, D is 20, E is 108 and H is 10: 150 stays 150, 200
    // becomes 198, 220 becomes 210 and 250 becomes 233.
    const double y = x / 2, D = (1.3 * L + 5) * 4, E = 128 - D, H = D / 2;
    if (y >= E) return y > E + H ? y + 128 - D : x - H;
    return y > E - H ? y + 128 - D - H : x;
  };
  auto edGamma = [L](double x) {
    const double c = (255 - x) / 4, b = L + 4;
    double e;
    if (c < b)
      e = 0;
    else if (c <= b + 8)
      e = (c - b) / 2;
    else
      e = c - b - 8 + 4;
    if (c > b + 44) e = c - b - 8 + 1.5 * (c - b - 44) + 4;
    // Without the cap the dark end would wrap in LowByte: at level 0, black has e = 79.375, and
    // 255 - 317.5 = -62.5 would be stored as 194. Capped at 63 it gives 3.
    e = std::min(e, 63.0);
    return 255 - 4 * e;
  };
  const int64_t kEighth = static_cast<int64_t>(m_k) / 8;  // truncated toward zero
  // With m_k = 160, kEighth is 20 and a grey of 160 becomes 160 + 20 - 20 + 8 = 168.
  auto udG = [kEighth](double x) { return std::clamp(x + x / 8 - static_cast<double>(kEighth) + 8, 0.0, 255.0); };
  // Level 10 and background 200 give 10 + 53 / 4 = 23, the quarter being cut to 13.
  const double udB = L + static_cast<double>((253 - static_cast<int64_t>(B)) / 4);  // integer division
  auto edGammaUD = [L, udB](double x) {
    const double b = udB, c = (255 - x) / 4;
    double d;
    if (b - 4 > c)
      d = 0;
    else if (c <= b + 11)
      d = (c - b - 2) / 2 + 10;
    else
      d = (c - b - 8) * (0.9 - L / 64) + 12;
    // Replaces the slope's result at the dark end: with level 10, any c above about 62.3 gets d =
    // 38, so black becomes 252 - 152 = 100.
    if (c > L + L / 3 + 49) d = 38;
    d = std::max(d, 0.0);
    return std::clamp(252 - 4 * d, 0.0, 255.0);
  };

  for (auto& t : m_tables) t.clear();
  for (int x = 0; x < 256; ++x) {
    m_tables[kADGamma].push_back(LowByte(adGamma(x)));
    m_tables[kADPf].push_back(LowByte(adPf(x)));
    // ADPf of the integer ADGamma value, before its low byte is taken.
    m_tables[kADGPf].push_back(LowByte(adPf(static_cast<double>(Truncate(adGamma(x))))));
    m_tables[kADATBS].push_back(LowByte(adATBS(x)));
    m_tables[kEDGamma].push_back(LowByte(edGamma(x)));
    m_tables[kUDPf].push_back(static_cast<uint8_t>(x));
    m_tables[kUDG].push_back(LowByte(udG(x)));
    m_tables[kEDGammaUD].push_back(LowByte(edGammaUD(x)));
  }
  // These tables are indexed by tracker values, which run at about four times the byte scale and
  // are cut to 1023 before the lookup.
  for (int x = 0; x < 1024; ++x) {
    m_tables[kADPr].push_back(LowByte(adPr(x)));
    // ADATBS of the untruncated ADPr value.
    m_tables[kADPrATBS].push_back(LowByte(adATBS(adPr(x))));
    m_tables[kUDPr].push_back(LowByte(x / 4.0));
  }
}

void CIAdaptiveDitherFilter::Initialize(int size) {
  CIFilter::Initialize(size);
  const std::size_t n = static_cast<std::size_t>(std::max(size, 0));
  for (auto& line : m_ring) line.assign(n, 255);
  m_thresholds.assign(n + 5, 0);
  m_output.assign(n, 0);
  m_mask.assign(n, 0);
}

// A width of 0 marks that no line has been accepted yet, which makes the next Put size the rows
// and clear the tracker states.
int CIAdaptiveDitherFilter::Open() {
  dithermodule::Claim(this);
  m_width = 0;
  m_lines = m_received = m_passed = 0;
  return 1;
}

// Fills exactly m_width bytes of grey when it succeeds: a wider line is cropped and a narrower one
// padded. All refusals come before the first write.
bool CIAdaptiveDitherFilter::MakeGrey(const CIImageData& line, unsigned char* grey) const {
  const int type = line.GetDataType();
  const int width = std::min(std::max(line.GetWidth(), 0), m_width);
  const CIPalette* palette = GetPalette();
  const bool indexed = type == CI_DT_PAL16_RGB || type == CI_DT_PAL16_BGR || type == CI_DT_PAL256_RGB ||
                       type == CI_DT_PAL256_BGR;
  if (type != CI_DT_GREY && type != CI_DT_RGB && type != CI_DT_BGR && !indexed) return false;
  if (indexed && !palette) return false;
  if (width > 0 && !line.GetBuffer()) return false;

  const std::ptrdiff_t distance = std::max(line.GetDistance(), 1);
  // A plain truncated mean without colour weights, so swapping red and blue makes no difference:
  // 10, 20 and 31 give 20.
  auto mean = [](int r, int g, int b) { return static_cast<unsigned char>((r + g + b) / 3); };
  auto entry = [palette, &mean](int index) {
    const RGBTRIPLE c = palette->GetColor(index);
    return mean(c.rgbtRed, c.rgbtGreen, c.rgbtBlue);
  };
  for (int i = 0; i < width; ++i) {
    switch (type) {
      case CI_DT_GREY: grey[i] = (&line.R())[i * distance]; break;
      case CI_DT_RGB:
      case CI_DT_BGR: grey[i] = mean((&line.R())[i * distance], (&line.G())[i * distance], (&line.B())[i * distance]); break;
      case CI_DT_PAL256_RGB:
      case CI_DT_PAL256_BGR: grey[i] = entry(line.GetBuffer()[i]); break;
      default: {
        const unsigned char b = line.GetBuffer()[i / 2];
        // The even pixel sits in the high half of the byte: 0xA3 holds index 10, then index 3.
        grey[i] = entry((i & 1) ? (b & 0x0f) : (b >> 4));
        break;
      }
    }
  }
  // A narrower line is padded with white.
  if (width < m_width) std::memset(grey + width, 255, static_cast<std::size_t>(m_width - width));
  return true;
}

int CIAdaptiveDitherFilter::Put(CIImageData* line) {
  if (!line) return Fail(CI_ERR_PIPE);
  if (!m_adaptive && !m_dither) return Fail(CI_ERR_PIPE);
  if (!dithermodule::Holds(this)) return Fail(CI_ERR_PIPE);

  if (m_width == 0) {
    if (line->GetWidth() <= 0) return Fail(CI_ERR_DATA_TYPE);
    m_width = line->GetWidth();
    const std::size_t w = static_cast<std::size_t>(m_width);
    // The rows hold the image's width whatever the line buffer's size
    // (4-bit lines are narrower in bytes than in pixels); the lines above
    // the first are white.
    for (auto& r : m_ring) r.assign(std::max(r.size(), w), 255);
    m_values.assign(w, 0);
    if (m_thresholds.size() < w + 5) m_thresholds.assign(w + 5, 0);
    m_blackState.assign(w, 0);
    m_unsharpState.assign(w, 0);
    // Packed output needs one bit a pixel, rounded up: 10 pixels take 2 bytes.
    m_output.assign(std::max(m_output.size(), (w + 7) / 8), 0);
    m_mask.assign(std::max(m_mask.size(), w), 0);
    m_input.assign(w, 0);
  }
  // The line is converted straight into its ring slot. m_lines moves on only in PutGrey, so the
  // next line overwrites the slot of a refused one.
  if (!MakeGrey(*line, m_ring[m_lines % 4].data())) {
    // A refused first line must not fix the width for the lines that follow.
    if (m_lines == 0 && m_received == 0) m_width = 0;
    return Fail(CI_ERR_DATA_TYPE);
  }
  ++m_received;
  return PutGrey(line->GetDirection());
}

// Drains the lines still waiting for rows below them by feeding white ones. After three Puts one
// line has been passed on, so two calls release the other two and a third returns 0. A one-line
// image needs two calls, the first of which passes nothing on.
int CIAdaptiveDitherFilter::Process() {
  if (m_width == 0 || m_passed >= m_received || (!m_adaptive && !m_dither)) return 0;
  std::memset(m_ring[m_lines % 4].data(), 255, static_cast<std::size_t>(m_width));
  // The white line takes the direction of the line before it; adding 3 steps back one slot without
  // a negative remainder.
  return PutGrey(m_direction[(m_lines + 3) % 4]);
}

// Averages along the line in a and down each column in m_blackState. From a zero state, a constant
// table value of 100 settles at a = 398, a state of 99 and a stored value of 398, about four times
// the input.
void CIAdaptiveDitherFilter::BlackPeak(const unsigned char* line) {
  const std::vector<uint8_t>& pf = m_tables[kADGPf];
  int a = 0;
  for (int i = 0; i < m_width; ++i) {
    a = (3 * a + 4 * pf[line[i]] + 1) / 4;
    const int t = a + 4 * m_blackState[static_cast<std::size_t>(i)] + 2;
    m_blackState[static_cast<std::size_t>(i)] = t / 8;
    m_values[static_cast<std::size_t>(i)] = t / 2;
  }
}

// Like BlackPeak, but the column state keeps three quarters of its old value where BlackPeak keeps
// half, so it follows changes down the image more slowly. A constant grey of 100 settles at a =
// 398, a state of 97 and a threshold of 97.
void CIAdaptiveDitherFilter::UnsharpPeak(const unsigned char* line) {
  const std::vector<uint8_t>& pf = m_tables[kUDPf];
  const std::vector<uint8_t>& pr = m_tables[kUDPr];
  int a = 0;
  for (int i = 0; i < m_width; ++i) {
    a = (3 * a + 4 * pf[line[i]] + 1) / 4;
    const int t = a + 12 * m_unsharpState[static_cast<std::size_t>(i)] + 2;
    m_unsharpState[static_cast<std::size_t>(i)] = t / 16;
    m_values[static_cast<std::size_t>(i)] = pr[static_cast<std::size_t>(std::min(t / 4, 1023))];
  }
}

// Neighbours past the ends of the line are the end pixels themselves.
int CIAdaptiveDitherFilter::Smooth(int i) const {
  const int l = std::max(i - 1, 0), r = std::min(i + 1, m_width - 1);
  return ((m_n[i] + (m_n[l] + m_n[r]) / 2) / 2 + (m_s[i] + (m_s[l] + m_s[r]) / 2) / 2 + (m_c[l] + m_c[r]) / 2 + m_c[i]) / 4;
}

// The weights are 5 for the centre and -1 for each diagonal neighbour, summing to 1, so a flat
// area keeps its value: 500 - 400 = 100. The clamp keeps the result usable as a table index.
int CIAdaptiveDitherFilter::Sharpen(int i) const {
  const int l = std::max(i - 1, 0), r = std::min(i + 1, m_width - 1);
  return Clamp255(5 * m_c[i] - m_n[l] - m_n[r] - m_s[l] - m_s[r]);
}

int CIAdaptiveDitherFilter::SharpenDiagonal(int i) const {
  const int l = i - 1, r = i + 1;  // inner pixels only
  const int v = (m_n[r] - 3 * m_n[l] / 2 - 3 * m_n[i] / 2) / 2 + (m_c[l] + m_c[i] + 4 * m_c[r]) / 2 + m_s[r] -
                3 * m_s[l] / 2 - 3 * m_s[i] / 2;
  return Clamp255(v);
}

// Takes the newest ring row into the trackers, then makes the output for the row two lines
// earlier. Until three rows exist it returns 1 with no output. The thresholds thus already include
// the two rows below the centre.
int CIAdaptiveDitherFilter::PutGrey(CIDirection direction) {
  const int64_t newest = m_lines % 4;
  m_direction[newest] = direction;
  ++m_lines;
  const unsigned char* line = m_ring[newest].data();
  const int w = m_width;

  // The trackers run over every line, the newest one.
  if (m_adaptive && !m_dither) {
    BlackPeak(line);
    // Each threshold comes from three pixels further right, so the left-to-right average also
    // covers pixels ahead. At width 10, pixel 0 uses value 3 and pixel 6 uses value 9, while 7 to
    // 9 keep their own.
    for (int i = 0; i + 3 < w; ++i) m_values[static_cast<std::size_t>(i)] = m_values[static_cast<std::size_t>(i) + 3];
    for (int i = 0; i < w; ++i)
      m_thresholds[static_cast<std::size_t>(i)] = m_tables[kADPrATBS][static_cast<std::size_t>(std::min(m_values[static_cast<std::size_t>(i)], 1023))];
  } else if (m_adaptive) {
    UnsharpPeak(line);
    for (int i = 0; i + 3 < w; ++i) m_values[static_cast<std::size_t>(i)] = m_values[static_cast<std::size_t>(i) + 3];
    for (int i = 0; i < w; ++i) m_thresholds[static_cast<std::size_t>(i)] = m_values[static_cast<std::size_t>(i)];
  }
  if (m_lines < 3) return 1;

  // The centre line is two behind the newest; above it the line before.
  const int64_t centre = (m_lines - 3) % 4;
  // After the third line m_lines is 3: the centre is slot 0, the row below is slot 1, and the row
  // above is slot 3, still white from Put.
  m_c = m_ring[centre].data();
  m_s = m_ring[(m_lines - 2) % 4].data();
  m_n = m_ring[(m_lines + 0) % 4].data();  // (m_lines - 4) % 4
  const CIDirection out = m_direction[centre];
  const std::vector<uint8_t>& adGamma = m_tables[kADGamma];
  const int* thr = m_thresholds.data();

  if (m_adaptive && !m_dither) {
    const int bytes = (w + 7) / 8;
    std::memset(m_output.data(), 0, static_cast<std::size_t>(bytes));
    // A set bit is white, so the cleared buffer starts black. Pixel 10 sets 0x20 in byte 1.
    auto white = [this](int i) { m_output[static_cast<std::size_t>(i / 8)] |= static_cast<uint8_t>(0x80 >> (i % 8)); };
    // The end pixels skip the neighbourhood operators, since SharpenDiagonal reads i - 1 and i + 1
    // without a bounds check.
    if (adGamma[m_c[0]] >= thr[0]) white(0);
    for (int i = 1; i + 1 < w; ++i) {
      if (m_c[i] < m_m) continue;
      const int nb = m_mode == 0 ? m_c[i] : m_mode == 1 ? Smooth(i) : SharpenDiagonal(i);
      // Smooth decides the background test in every mode; m_mode only selects the value compared
      // with the threshold.
      if (Smooth(i) > m_k || adGamma[static_cast<std::size_t>(nb)] > thr[i]) white(i);
    }
    if (w > 1 && adGamma[m_c[w - 1]] >= thr[w - 1]) white(w - 1);
    // The pad bits of the last byte are white.
    for (int i = w; i < bytes * 8; ++i) white(i);
    return Emit(bytes, out);
  }

  auto neighbourhood = [this](int i) { return m_mode == 0 ? m_c[i] : m_mode == 1 ? Smooth(i) : Sharpen(i); };
  const uint8_t* mask = nullptr;
  if (m_adaptive) {
    const std::vector<uint8_t>& udGamma = m_tables[kEDGammaUD];
    const std::vector<uint8_t>& udG = m_tables[kUDG];
    for (int i = 0; i < w; ++i) m_input[static_cast<std::size_t>(i)] = udGamma[static_cast<std::size_t>(neighbourhood(i))];
    // fill_n, not a memset of size_t(w): gcc 12 cannot tell that w is
    // positive here and warns of a huge size (-Wstringop-overflow).
    std::fill_n(m_mask.begin(), w, uint8_t{0});
    for (int i = 1; i + 1 < w; ++i) {
      // A sharpened pixel that reaches its threshold enters the dither as full white, replacing
      // the gamma value set above.
      if (udG[static_cast<std::size_t>(Sharpen(i))] >= thr[i]) m_input[static_cast<std::size_t>(i)] = 255;
      int sum = 0;
      for (int j = i - 1; j <= i + 1; ++j) sum += m_n[j] + m_c[j] + m_s[j];
      if (sum / 9 > m_k && m_c[i] >= m_m) m_mask[static_cast<std::size_t>(i)] = 1;
    }
    if (w > 1 && adGamma[m_c[w - 1]] >= thr[w - 1]) m_mask[static_cast<std::size_t>(w - 1)] = 1;
    mask = m_mask.data();
  } else {
    const std::vector<uint8_t>& edGamma = m_tables[kEDGamma];
    for (int i = 0; i < w; ++i) m_input[static_cast<std::size_t>(i)] = edGamma[static_cast<std::size_t>(neighbourhood(i))];
  }
  ci_pixdesc grey{};
  grey.kind = CI_KIND_GREY;
  const int length = dithfil_line(m_output.data(), static_cast<int>(m_output.size()), m_input.data(), &grey, w, mask);
  if (length < 0) {
    // A failed line still counts as passed; otherwise Process would keep feeding white lines to
    // make up for it.
    ++m_passed;
    return FailFromCore(length, "CIAdaptiveDitherFilter");
  }
  return Emit(length, out);
}

// The line points into m_output, which the next line overwrites, and its width is given in pixels,
// which is why the byte length goes unused.
int CIAdaptiveDitherFilter::Emit(int, CIDirection direction) {
  ++m_passed;
  CIImageData out(m_output.data(), m_width, 1, CI_DT_PACKED);
  out.SetDirection(direction);
  return PutNext(&out);
}
