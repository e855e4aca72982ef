/*
 * Keeps a Windows DEVMODEA and moves it between memory and keyed storage. Writing and reading walk
 * the same table, which ties each dmFields bit to a key, a width and a byte offset, and they
 * handle only the fields whose bit is set. That is why the stored field mask has to be loaded
 * before the fields themselves. Set and Get copy just the public structure and zero dmDriverExtra,
 * because the driver's private bytes behind it are not carried.
 */
#include "rastra_devicemode.h"

#include <cstring>

namespace {

// The keys of the fields that dmFields names, in their stored order.
enum class Kind { Short, Text, Word16, Word32 };

// The kind decides how many bytes are moved at the offset, so it must match the member's width:
// Short and Word16 move two bytes, Word32 four, and Text a whole name field.
struct FieldKey {
  DWORD bit;
  const char* key;
  Kind kind;
  size_t offset;
};

#define RASTRA_DM_FIELD(bit, key, kind, field) FieldKey{bit, key, Kind::kind, offsetof(DEVMODEA, field)}

// WriteTo and ReadFrom share these rows, so a new row is at once both saved and restored. A
// changed key no longer finds values stored under the old one.
constexpr FieldKey kFields[] = {
    RASTRA_DM_FIELD(DM_ORIENTATION, "Orientation", Short, dmOrientation),
    RASTRA_DM_FIELD(DM_PAPERSIZE, "PaperSize", Short, dmPaperSize),
    RASTRA_DM_FIELD(DM_PAPERLENGTH, "PaperLength", Short, dmPaperLength),
    RASTRA_DM_FIELD(DM_PAPERWIDTH, "PaperWidth", Short, dmPaperWidth),
    RASTRA_DM_FIELD(DM_SCALE, "Scale", Short, dmScale),
    RASTRA_DM_FIELD(DM_COPIES, "Copies", Short, dmCopies),
    RASTRA_DM_FIELD(DM_DEFAULTSOURCE, "DefaultSource", Short, dmDefaultSource),
    RASTRA_DM_FIELD(DM_PRINTQUALITY, "PrintQuality", Short, dmPrintQuality),
    RASTRA_DM_FIELD(DM_COLOR, "Color", Short, dmColor),
    RASTRA_DM_FIELD(DM_DUPLEX, "Duplex", Short, dmDuplex),
    RASTRA_DM_FIELD(DM_YRESOLUTION, "YResolution", Short, dmYResolution),
    RASTRA_DM_FIELD(DM_TTOPTION, "TTOption", Short, dmTTOption),
    RASTRA_DM_FIELD(DM_COLLATE, "Collate", Short, dmCollate),
    RASTRA_DM_FIELD(DM_FORMNAME, "FormName", Text, dmFormName),
    RASTRA_DM_FIELD(DM_LOGPIXELS, "LogPixels", Word16, dmLogPixels),
    RASTRA_DM_FIELD(DM_BITSPERPEL, "BitsPerPel", Word32, dmBitsPerPel),
    RASTRA_DM_FIELD(DM_PELSWIDTH, "PelsWidth", Word32, dmPelsWidth),
    RASTRA_DM_FIELD(DM_PELSHEIGHT, "PelsHeight", Word32, dmPelsHeight),
    RASTRA_DM_FIELD(DM_DISPLAYFLAGS, "DisplayFlags", Word32, dmDisplayFlags),
    RASTRA_DM_FIELD(DM_DISPLAYFREQUENCY, "DisplayFrequency", Word32, dmDisplayFrequency),
    RASTRA_DM_FIELD(DM_ICMMETHOD, "ICMMethod", Word32, dmICMMethod),
    RASTRA_DM_FIELD(DM_ICMINTENT, "ICMIntent", Word32, dmICMIntent),
    RASTRA_DM_FIELD(DM_MEDIATYPE, "MediaType", Word32, dmMediaType),
    RASTRA_DM_FIELD(DM_DITHERTYPE, "DitherType", Word32, dmDitherType),
};

#undef RASTRA_DM_FIELD

// Both CCHDEVICENAME and CCHFORMNAME are 32, so one constant serves the device name and the form
// name.
constexpr size_t kNameBytes = 32;

// The text of a 32-byte name field: up to its first zero byte, and never
// past its end when the field holds no zero.
CXString NameText(const BYTE* field) {
  const char* text = reinterpret_cast<const char*>(field);
  return CXString(text, static_cast<int>(strnlen(text, kNameBytes)));
}

// At most 31 characters and a terminating zero; the rest of the field zero.
void SetName(BYTE* field, const CXString& text) {
  // Clearing first supplies the terminator, since the copy brings none. A 40-byte name fills bytes
  // 0 to 30 and leaves byte 31 zero.
  std::memset(field, 0, kNameBytes);
  std::memcpy(field, static_cast<const char*>(text), strnlen(text, kNameBytes - 1));
}

// The fields are reached by offset; copies go through memcpy, which keeps
// every access aligned whatever the packing.
template <typename T>
T Load(const DEVMODEA& mode, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&mode) + offset, sizeof value);
  return value;
}

// T alone sets how many bytes are overwritten; a type wider than the member would spill into the
// next one.
template <typename T>
void Store(DEVMODEA& mode, size_t offset, T value) {
  std::memcpy(reinterpret_cast<BYTE*>(&mode) + offset, &value, sizeof value);
}

}  // namespace

// With dmFields zero, a fresh object writes its header keys and no table field.
CIDeviceMode::CIDeviceMode() { std::memset(&m_mode, 0, sizeof m_mode); }

CIDeviceMode::~CIDeviceMode() = default;

// Copies a full DEVMODEA, so the caller's block must be at least that large. The extra count is
// cleared because the private bytes it announces stay behind. Null leaves the current mode as it
// is.
void CIDeviceMode::Set(const DEVMODEA* mode) {
  if (!mode) return;
  std::memcpy(&m_mode, mode, sizeof m_mode);
  m_mode.dmDriverExtra = 0;
}

// The count is cleared again here because ReadFrom can load a non-zero DriverExtra after Set has
// cleared it. The target must have room for a full DEVMODEA.
void CIDeviceMode::Get(DEVMODEA* mode) const {
  if (!mode) return;
  std::memcpy(mode, &m_mode, sizeof m_mode);
  mode->dmDriverExtra = 0;
}

// Writes into the storage's current section. The result is that of the Fields write alone.
bool CIDeviceMode::WriteTo(CIPersistentStorage* storage) const {
  if (!storage) return false;
  const bool result = storage->WriteValue("Fields", static_cast<uint32_t>(m_mode.dmFields));
  storage->WriteValue("DeviceName", NameText(m_mode.dmDeviceName));
  storage->WriteValue("SpecVersion", static_cast<unsigned short>(m_mode.dmSpecVersion));
  storage->WriteValue("DriverVersion", static_cast<unsigned short>(m_mode.dmDriverVersion));
  storage->WriteValue("Size", static_cast<unsigned short>(m_mode.dmSize));
  storage->WriteValue("DriverExtra", static_cast<unsigned short>(m_mode.dmDriverExtra));
  for (const FieldKey& field : kFields) {
    // With dmFields equal to DM_ORIENTATION | DM_COPIES, only Orientation and Copies are written
    // from the table.
    if (!(m_mode.dmFields & field.bit)) continue;
    switch (field.kind) {
      case Kind::Short:
        // Going through a signed short keeps negative values intact, such as DMRES_HIGH, which is
        // -4 in dmPrintQuality.
        storage->WriteValue(field.key, static_cast<int>(Load<short>(m_mode, field.offset)));
        break;
      case Kind::Text:
        storage->WriteValue(field.key, NameText(reinterpret_cast<const BYTE*>(&m_mode) + field.offset));
        break;
      case Kind::Word16:
        storage->WriteValue(field.key, Load<unsigned short>(m_mode, field.offset));
        break;
      case Kind::Word32:
        storage->WriteValue(field.key, Load<uint32_t>(m_mode, field.offset));
        break;
    }
  }
  return result;
}

// Lays the stored values over the mode already held, so table fields whose key cannot be read keep
// their content.
bool CIDeviceMode::ReadFrom(CIPersistentStorage* storage) {
  if (!storage) return false;
  uint32_t fields = 0;
  // The mask comes first because the loop below tests it to decide which keys to look for. If it
  // cannot be read, the mask already held stays in force.
  if (storage->ReadValue("Fields", false, fields)) m_mode.dmFields = fields;
  CXString name;
  if (storage->ReadValue("DeviceName", CXString(), name)) SetName(m_mode.dmDeviceName, name);
  storage->ReadValue("SpecVersion", false, m_mode.dmSpecVersion);
  storage->ReadValue("DriverVersion", false, m_mode.dmDriverVersion);
  storage->ReadValue("Size", false, m_mode.dmSize);
  storage->ReadValue("DriverExtra", false, m_mode.dmDriverExtra);
  for (const FieldKey& field : kFields) {
    if (!(m_mode.dmFields & field.bit)) continue;
    switch (field.kind) {
      case Kind::Short: {
        // The local starts from the current field and is stored back only after a successful read.
        short value = Load<short>(m_mode, field.offset);
        if (storage->ReadValue(field.key, false, value)) Store(m_mode, field.offset, value);
        break;
      }
      case Kind::Text: {
        CXString text;
        if (storage->ReadValue(field.key, CXString(), text)) {
          SetName(reinterpret_cast<BYTE*>(&m_mode) + field.offset, text);
        }
        break;
      }
      case Kind::Word16: {
        unsigned short value = Load<unsigned short>(m_mode, field.offset);
        if (storage->ReadValue(field.key, false, value)) Store(m_mode, field.offset, value);
        break;
      }
      case Kind::Word32: {
        uint32_t value = Load<uint32_t>(m_mode, field.offset);
        if (storage->ReadValue(field.key, false, value)) Store(m_mode, field.offset, value);
        break;
      }
    }
  }
  // A non-empty device name marks the mode as usable, and a name that was there before the read
  // counts too. CIPrinter::ReadDeviceMode discards its block when this is false.
  return m_mode.dmDeviceName[0] != 0;
}
