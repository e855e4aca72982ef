// Fills a settings store from the input, one "key=value" a line, and reads
// it the way the library does: every typed read of every key, a paper size,
// a device mode and a printing area. What was read must write and read back
// to the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rastra_devicemode.h"
#include "rastra_papersize.h"
#include "rastra_persistentstorage.h"
#include "rastra_printingarea.h"

namespace {

// One section in memory.
class MapStorage : public CIPersistentStorage {
 public:
  // Section changes do nothing, so readers that switch sections still look their keys up in the
  // same single map.
  void SetSection(const CXString&) override {}
  void ChangeSection(const CXString&) override {}
  void Put(const std::string& key, const std::string& text) { values_[key] = text; }

 protected:
  // A missing key yields the default text and still returns true, so a false result from a typed
  // read never stands for an absent key.
  bool DoReadValue(const CXString& key, const CXString& defaultText, CXString& value) override {
    const auto found = values_.find(static_cast<const char*>(key));
    value = found == values_.end() ? defaultText : CXString(found->second);
    return true;
  }
  bool DoWriteValue(const CXString& key, const CXString& text) override {
    values_[static_cast<const char*>(key)] = static_cast<const char*>(text);
    return true;
  }

 private:
  std::map<std::string, std::string> values_;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads one key as each type, whatever its text. Where a value is written back, it goes to a
// second store under "K", overwriting the previous type's text. The read back uses a default of 1
// or true, so a lost write shows unless the value was 1 itself.
void TypedReads(MapStorage& storage, const CXString& key) {
  MapStorage again;
  int i = 0;
  Check(storage.ReadValue(key, 0, i));
  again.WriteValue("K", i);
  int i2 = 1;
  Check(again.ReadValue("K", 1, i2) && i2 == i);

  uint32_t w = 0;
  Check(storage.ReadValue(key, false, w));
  again.WriteValue("K", w);
  uint32_t w2 = 1;
  Check(again.ReadValue("K", true, w2) && w2 == w);

  unsigned u = 0;
  Check(storage.ReadValue(key, 0u, u));

  short s = 0;
  Check(storage.ReadValue(key, false, s));
  again.WriteValue("K", s);
  short s2 = 1;
  Check(again.ReadValue("K", true, s2) && s2 == s);

  unsigned short us = 0;
  Check(storage.ReadValue(key, false, us));
  again.WriteValue("K", us);
  unsigned short us2 = 1;
  Check(again.ReadValue("K", true, us2) && us2 == us);

  bool b = false;
  Check(storage.ReadValue(key, true, b));

  double d = 0;
  Check(storage.ReadValue(key, 0.0, d));
  // NaN never equals itself and infinity minus infinity is NaN, so neither could pass the
  // difference check. The relative term matters for large values: at 1e12 it allows 0.001, while
  // neighbouring doubles lie about 0.0001 apart.
  if (std::isfinite(d)) {
    again.WriteValue("K", d);
    double d2 = 1;
    Check(again.ReadValue("K", 1.0, d2));
    // Six decimals are kept.
    Check(std::fabs(d2 - d) <= 1e-6 + std::fabs(d) * 1e-15);
  }

  // Starts in millimetres so that the check proves the read switches the unit to inches; the
  // resolution of 300 must come through unchanged.
  CXValue v(1.0, CXValue::Millimetre, 300);
  Check(storage.ReadValue(key, CXValue(), v));
  Check(v.GetUnit() == CXValue::Inch && v.GetResolution() == 300);
  (void)v.GetPixels(0);
  (void)v.GetPixels(1200);

  CXString text;
  Check(storage.ReadValue(key, "", text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MapStorage storage;
  std::vector<std::string> keys;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    // Without the npos test, end + 1 would wrap to 0 and the last line would be parsed forever.
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // Only the first equals sign splits: "a=b=c" stores "b=c" under "a".
    const std::string key(line.substr(0, equals));
    storage.Put(key, std::string(line.substr(equals + 1)));
    // The cap limits the typed reads only; later pairs are still stored.
    if (keys.size() < 64) keys.push_back(key);
  }

  for (const std::string& key : keys) TypedReads(storage, CXString(key));

  CXSimplePaperSize paper;
  Check(paper.ReadFrom(&storage));
  Check(CXSimplePaperSize::Find(paper.GetId()) != nullptr);
  Check(paper.GetWidth().GetInch() > 0 && paper.GetHeight().GetInch() > 0);

  CIDeviceMode mode;
  // False only means an empty device name, so it is compared below, not treated as a failure.
  const bool named = mode.ReadFrom(&storage);
  const DEVMODEA& read = mode.GetDevMode();
  Check(named == (read.dmDeviceName[0] != 0));
  Check(read.dmDeviceName[31] == 0 && read.dmFormName[31] == 0);
  MapStorage written;
  Check(mode.WriteTo(&written));
  CIDeviceMode back;
  back.ReadFrom(&written);
  // Compares whole structures, so bytes behind the string terminators must match too.
  Check(std::memcmp(&back.GetDevMode(), &read, sizeof read) == 0);

  CIPrintingArea area;
  area.ReadFrom(&storage);
  (void)area.GetWidth().GetPixels(0);
  (void)area.GetHeight().GetPixels(0);
  (void)area.GetXOffset().GetPixels(0);
  (void)area.GetYTrailMargin().GetPixels(0);
  return 0;
}
