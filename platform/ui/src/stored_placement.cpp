// The profile's binary forms of a placement, a rectangle and a 4-byte value.
#include "pf/stored_placement.h"

#include <cstdint>

namespace {

// Each stored form is its fields of 4 bytes, one after another.
constexpr std::size_t kFieldSize = 4;
// Three single fields (length, flags, showCmd), two points of 2 and a rectangle of 4 make the 11.
static_assert(PF_STORED_PLACEMENT_SIZE == 11 * kFieldSize, "a placement is 11 fields");
static_assert(PF_STORED_RECT_SIZE == 4 * kFieldSize, "a rectangle is 4 fields");
static_assert(PF_STORED_VALUE_SIZE == kFieldSize, "a value is 1 field");
// Lets the writer store the constant as the length and the reader compare against it.
static_assert(sizeof(WINDOWPLACEMENT) == PF_STORED_PLACEMENT_SIZE, "the placement's length field is its size");
static_assert(sizeof(LONG) == kFieldSize && sizeof(UINT) == kFieldSize && sizeof(DWORD) == kFieldSize,
              "every field is 4 bytes");

// Held in 64 bits, so the comparisons in InRange widen the LONG. Both limits themselves are
// accepted.
constexpr std::int64_t kCoordinateLimit = 32768;

// Writes the lowest byte first by shifting, so the stored form does not depend on the machine's
// byte order: 0x0102 becomes 02 01 00 00. `at` moves on by 4, which is how successive calls lay
// the fields end to end.
void Put(BYTE* out, std::size_t* at, std::uint32_t v) {
  for (std::size_t i = 0; i < kFieldSize; ++i) out[(*at)++] = static_cast<BYTE>(v >> (8 * i));
}

// The inverse of Put. Each byte is widened to unsigned before the shift, because a BYTE would
// promote to int and a shift by 24 could reach its sign bit.
std::uint32_t Get(const BYTE* data, std::size_t* at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < kFieldSize; ++i) v |= static_cast<std::uint32_t>(data[(*at)++]) << (8 * i);
  return v;
}

LONG Signed(std::uint32_t v) { return static_cast<LONG>(v); }  // two's complement

bool InRange(LONG v) { return v >= -kCoordinateLimit && v <= kCoordinateLimit; }

// The field order here must stay the same as in GetRect.
void PutRect(BYTE* out, std::size_t* at, const RECT& r) {
  Put(out, at, static_cast<std::uint32_t>(r.left));
  Put(out, at, static_cast<std::uint32_t>(r.top));
  Put(out, at, static_cast<std::uint32_t>(r.right));
  Put(out, at, static_cast<std::uint32_t>(r.bottom));
}

// Reads all four fields before judging them, so `r` is filled even when the result is false;
// callers therefore pass a local. An empty or inverted rectangle is refused: left 10 with right 10
// fails.
bool GetRect(const BYTE* data, std::size_t* at, RECT* r) {
  r->left = Signed(Get(data, at));
  r->top = Signed(Get(data, at));
  r->right = Signed(Get(data, at));
  r->bottom = Signed(Get(data, at));
  return InRange(r->left) && InRange(r->top) && InRange(r->right) && InRange(r->bottom) && r->right > r->left &&
         r->bottom > r->top;
}

}  // namespace

// Stores the constant as the length, so the caller need not have set p.length. The order of the
// fields must match PfReadStoredPlacement.
void PfWriteStoredPlacement(const WINDOWPLACEMENT& p, BYTE (&out)[PF_STORED_PLACEMENT_SIZE]) {
  std::size_t at = 0;
  Put(out, &at, static_cast<std::uint32_t>(PF_STORED_PLACEMENT_SIZE));
  Put(out, &at, p.flags);
  Put(out, &at, p.showCmd);
  Put(out, &at, static_cast<std::uint32_t>(p.ptMinPosition.x));
  Put(out, &at, static_cast<std::uint32_t>(p.ptMinPosition.y));
  Put(out, &at, static_cast<std::uint32_t>(p.ptMaxPosition.x));
  Put(out, &at, static_cast<std::uint32_t>(p.ptMaxPosition.y));
  PutRect(out, &at, p.rcNormalPosition);
}

// Decodes into a local and copies it out only after every check has passed, so a FALSE leaves the
// caller's placement untouched. The size must match exactly, which also bounds the reads of Get.
BOOL PfReadStoredPlacement(const BYTE* data, std::size_t size, WINDOWPLACEMENT* placement) {
  if (!data || !placement || size != PF_STORED_PLACEMENT_SIZE) return FALSE;
  WINDOWPLACEMENT p{};
  std::size_t at = 0;
  p.length = Get(data, &at);
  p.flags = Get(data, &at);
  p.showCmd = Get(data, &at);
  p.ptMinPosition.x = Signed(Get(data, &at));
  p.ptMinPosition.y = Signed(Get(data, &at));
  p.ptMaxPosition.x = Signed(Get(data, &at));
  p.ptMaxPosition.y = Signed(Get(data, &at));
  if (!GetRect(data, &at, &p.rcNormalPosition)) return FALSE;
  if (p.length != PF_STORED_PLACEMENT_SIZE) return FALSE;
  if (p.flags & ~static_cast<UINT>(WPF_SETMINPOSITION | WPF_RESTORETOMAXIMIZED | 0x0004 /* asynchronous */)) return FALSE;
  // showCmd is unsigned, so this single test also refuses a stored negative number, which reads as
  // a huge one.
  if (p.showCmd > static_cast<UINT>(SW_FORCEMINIMIZE)) return FALSE;
  if (!InRange(p.ptMinPosition.x) || !InRange(p.ptMinPosition.y) || !InRange(p.ptMaxPosition.x) ||
      !InRange(p.ptMaxPosition.y)) {
    return FALSE;
  }
  *placement = p;
  return TRUE;
}

// Writes any rectangle unchecked; reading applies the limits, so an empty one is stored but not
// read back.
void PfWriteStoredRect(const RECT& rect, BYTE (&out)[PF_STORED_RECT_SIZE]) {
  std::size_t at = 0;
  PutRect(out, &at, rect);
}

// Leaves `rect` untouched on failure, as the placement reader does.
BOOL PfReadStoredRect(const BYTE* data, std::size_t size, RECT* rect) {
  if (!data || !rect || size != PF_STORED_RECT_SIZE) return FALSE;
  RECT r{};
  std::size_t at = 0;
  if (!GetRect(data, &at, &r)) return FALSE;
  *rect = r;
  return TRUE;
}

void PfWriteStoredValue(DWORD value, BYTE (&out)[PF_STORED_VALUE_SIZE]) {
  std::size_t at = 0;
  Put(out, &at, value);
}

// Every 4-byte pattern is a valid value, so only the pointers and the size are checked.
BOOL PfReadStoredValue(const BYTE* data, std::size_t size, DWORD* value) {
  if (!data || !value || size != PF_STORED_VALUE_SIZE) return FALSE;
  std::size_t at = 0;
  *value = Get(data, &at);
  return TRUE;
}
