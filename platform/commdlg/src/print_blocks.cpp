// DEVNAMES and DEVMODE blocks, read and written field by field.
#include <cstddef>
#include <cstring>

#include "pf/commdlg_print.h"

namespace {

// Three 16-bit string offsets and the 16-bit flags. No string may start inside it.
constexpr size_t kDevNamesHeader = 8;
constexpr size_t kDevModeSize = 148;
constexpr size_t kDevModeMinimum = 44;  // through dmFields

// Puts the value together byte by byte, low byte first, so the block needs no alignment and the
// host's byte order does not matter.
WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Dword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}
void PutWord(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void PutDword(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Refuses an offset that points into the header or past the end, and a string whose terminator is
// not inside the block. On refusal `text` keeps its value.
bool Text(const BYTE* bytes, size_t size, WORD offset, std::string* text) {
  if (offset < kDevNamesHeader || offset >= size) return false;
  const void* end = std::memchr(bytes + offset, 0, size - offset);
  if (!end) return false;
  text->assign(reinterpret_cast<const char*>(bytes + offset), static_cast<const BYTE*>(end) - (bytes + offset));
  return true;
}

// The fields after dmFields: offset, width (2 or 4) and the dmFields bit
// that names them (0: always kept).
struct Field {
  size_t offset;
  int width;
  DWORD bit;
};
// Drives both PfReadDevMode and PfWriteDevMode, so an entry added here is handled in both
// directions. dmFormName is text and is copied separately by each.
constexpr Field kFields[] = {
    {offsetof(DEVMODEA, dmOrientation), 2, DM_ORIENTATION}, {offsetof(DEVMODEA, dmPaperSize), 2, DM_PAPERSIZE},
    {offsetof(DEVMODEA, dmPaperLength), 2, DM_PAPERLENGTH}, {offsetof(DEVMODEA, dmPaperWidth), 2, DM_PAPERWIDTH},
    {offsetof(DEVMODEA, dmScale), 2, 0x10},                  {offsetof(DEVMODEA, dmCopies), 2, DM_COPIES},
    {offsetof(DEVMODEA, dmDefaultSource), 2, 0x200},         {offsetof(DEVMODEA, dmPrintQuality), 2, 0x400},
    {offsetof(DEVMODEA, dmColor), 2, 0x800},                 {offsetof(DEVMODEA, dmDuplex), 2, 0x1000},
    {offsetof(DEVMODEA, dmYResolution), 2, 0x2000},          {offsetof(DEVMODEA, dmTTOption), 2, 0x4000},
    {offsetof(DEVMODEA, dmCollate), 2, 0x8000},              {offsetof(DEVMODEA, dmLogPixels), 2, 0x20000},
    {offsetof(DEVMODEA, dmBitsPerPel), 4, 0x40000},          {offsetof(DEVMODEA, dmPelsWidth), 4, 0x80000},
    {offsetof(DEVMODEA, dmPelsHeight), 4, 0x100000},         {offsetof(DEVMODEA, dmDisplayFlags), 4, 0x200000},
    {offsetof(DEVMODEA, dmDisplayFrequency), 4, 0x400000},   {offsetof(DEVMODEA, dmICMMethod), 4, 0x800000},
    {offsetof(DEVMODEA, dmICMIntent), 4, 0x1000000},         {offsetof(DEVMODEA, dmMediaType), 4, 0x2000000},
    {offsetof(DEVMODEA, dmDitherType), 4, 0x4000000},        {offsetof(DEVMODEA, dmReserved1), 4, 0},
    {offsetof(DEVMODEA, dmReserved2), 4, 0},
};
constexpr size_t kFormName = offsetof(DEVMODEA, dmFormName);

// T must be as wide as the table entry says, WORD for 2 and DWORD for 4, and the offset must be
// that of the field.
template <class T>
T* At(DEVMODEA* devmode, size_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(devmode) + offset);
}
template <class T>
const T* At(const DEVMODEA* devmode, size_t offset) {
  return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(devmode) + offset);
}

// Runs `f` on a locked block's bytes and size.
template <class F>
bool WithBlock(HGLOBAL block, F f) {
  if (!block) return false;
  // This is the size of the allocation, which may exceed the data written to it. The readers
  // therefore go by the offsets and sizes stored in the block and use this as the upper bound.
  const SIZE_T size = GlobalSize(block);
  auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  if (!bytes) return false;
  const bool ok = f(bytes, static_cast<size_t>(size));
  GlobalUnlock(block);
  return ok;
}

// Zeroed, so padding beyond the written data reads as zeros.
HGLOBAL NewBlock(size_t size) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }

}  // namespace

bool PfReadDevNames(const BYTE* bytes, size_t size, PfDevNames* names) {
  if (!bytes || size < kDevNamesHeader) return false;
  // Filled locally and moved out at the end, so a block that fails halfway leaves `names`
  // untouched. A null `names` just checks the block.
  PfDevNames read;
  if (!Text(bytes, size, Word(bytes), &read.driver) || !Text(bytes, size, Word(bytes + 2), &read.device) ||
      !Text(bytes, size, Word(bytes + 4), &read.output))
    return false;
  read.flags = Word(bytes + 6);
  if (names) *names = std::move(read);
  return true;
}

bool PfDevNamesFromBlock(HGLOBAL block, PfDevNames* names) {
  return WithBlock(block, [&](const BYTE* bytes, size_t size) { return PfReadDevNames(bytes, size, names); });
}

HGLOBAL PfDevNamesToBlock(const PfDevNames& names, size_t minimumSize) {
  const size_t driver = kDevNamesHeader;
  // Each string follows the last one's terminator. With driver "winspool" and device "Laser",
  // device starts at 8 + 8 + 1 = 17 and output at 17 + 5 + 1 = 23; an empty output ends at 24.
  const size_t device = driver + names.driver.size() + 1;
  const size_t output = device + names.device.size() + 1;
  const size_t end = output + names.output.size() + 1;
  // The offsets are stored in 16 bits. The output offset is the largest, so this test covers all
  // three.
  if (output > 0xFFFF) return nullptr;
  const size_t size = end > minimumSize ? end : minimumSize;
  HGLOBAL block = NewBlock(size);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    return nullptr;
  }
  PutWord(bytes, static_cast<WORD>(driver));
  PutWord(bytes + 2, static_cast<WORD>(device));
  PutWord(bytes + 4, static_cast<WORD>(output));
  PutWord(bytes + 6, names.flags);
  std::memcpy(bytes + driver, names.driver.c_str(), names.driver.size() + 1);
  std::memcpy(bytes + device, names.device.c_str(), names.device.size() + 1);
  std::memcpy(bytes + output, names.output.c_str(), names.output.size() + 1);
  GlobalUnlock(block);
  return block;
}

bool PfReadDevMode(const BYTE* bytes, size_t size, DEVMODEA* devmode) {
  if (!bytes || size < kDevModeMinimum) return false;
  const size_t dmSize = Word(bytes + offsetof(DEVMODEA, dmSize));
  const size_t extra = Word(bytes + offsetof(DEVMODEA, dmDriverExtra));
  // The block must hold the public part and the driver's private bytes that it declares, even
  // though the private bytes are not read.
  if (dmSize < kDevModeMinimum || dmSize + extra > size) return false;
  DEVMODEA dm{};
  std::memcpy(dm.dmDeviceName, bytes, 32);
  dm.dmDeviceName[31] = 0;
  dm.dmSpecVersion = Word(bytes + offsetof(DEVMODEA, dmSpecVersion));
  dm.dmDriverVersion = Word(bytes + offsetof(DEVMODEA, dmDriverVersion));
  dm.dmFields = Dword(bytes + offsetof(DEVMODEA, dmFields));
  // Shorter structures are read as far as they go, and longer ones are cut to the fields known
  // here.
  const size_t have = dmSize < kDevModeSize ? dmSize : kDevModeSize;
  for (const Field& f : kFields) {
    // A field the block does not fully hold stays zero and loses its bit. With dmSize 44,
    // dmOrientation at offset 44 would need 46 bytes, so DM_ORIENTATION is cleared.
    if (f.offset + f.width > have) {
      dm.dmFields &= ~f.bit;
      continue;
    }
    if (f.width == 2) {
      *At<WORD>(&dm, f.offset) = Word(bytes + f.offset);
    } else {
      *At<DWORD>(&dm, f.offset) = Dword(bytes + f.offset);
    }
  }
  if (kFormName + 32 <= have) {
    std::memcpy(dm.dmFormName, bytes + kFormName, 32);
    dm.dmFormName[31] = 0;
  } else {
    dm.dmFields &= ~DWORD{0x10000};
  }
  // The result describes itself as a full structure without private data, whatever size was read.
  dm.dmSize = static_cast<WORD>(kDevModeSize);
  dm.dmDriverExtra = 0;
  if (devmode) *devmode = dm;
  return true;
}

bool PfDevModeFromBlock(HGLOBAL block, DEVMODEA* devmode) {
  return WithBlock(block, [&](const BYTE* bytes, size_t size) { return PfReadDevMode(bytes, size, devmode); });
}

void PfWriteDevMode(const DEVMODEA& devmode, BYTE* bytes) {
  // `bytes` must have room for kDevModeSize bytes. Clearing them first leaves the last byte of
  // both names zero, as just 31 of their 32 bytes are copied.
  std::memset(bytes, 0, kDevModeSize);
  std::memcpy(bytes, devmode.dmDeviceName, 31);
  PutWord(bytes + offsetof(DEVMODEA, dmSpecVersion), devmode.dmSpecVersion);
  PutWord(bytes + offsetof(DEVMODEA, dmDriverVersion), devmode.dmDriverVersion);
  PutWord(bytes + offsetof(DEVMODEA, dmSize), static_cast<WORD>(kDevModeSize));
  PutWord(bytes + offsetof(DEVMODEA, dmDriverExtra), 0);
  PutDword(bytes + offsetof(DEVMODEA, dmFields), devmode.dmFields);
  for (const Field& f : kFields) {
    if (f.width == 2) {
      PutWord(bytes + f.offset, *At<WORD>(&devmode, f.offset));
    } else {
      PutDword(bytes + f.offset, *At<DWORD>(&devmode, f.offset));
    }
  }
  std::memcpy(bytes + kFormName, devmode.dmFormName, 31);
}

HGLOBAL PfDevModeToBlock(const DEVMODEA& devmode, size_t minimumSize) {
  // `minimumSize` can enlarge the block but not shrink it below what PfWriteDevMode fills.
  HGLOBAL block = NewBlock(minimumSize > kDevModeSize ? minimumSize : kDevModeSize);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    return nullptr;
  }
  PfWriteDevMode(devmode, bytes);
  GlobalUnlock(block);
  return block;
}

void PfPrintDlgFreeBlocks(PRINTDLGA* pd) {
  if (!pd) return;
  if (pd->hDevNames) GlobalFree(pd->hDevNames);
  if (pd->hDevMode) GlobalFree(pd->hDevMode);
  // The handles are cleared after freeing, so a second call finds nothing to free.
  pd->hDevNames = nullptr;
  pd->hDevMode = nullptr;
}
