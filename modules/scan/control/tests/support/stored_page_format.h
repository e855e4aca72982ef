// The scan settings a host's earlier session would have left, for the scan
// tests that scan a small emulated page: the operator's paper format of the
// page's size chosen for the scanner, with the resolution and scan mode, and
// the paper laid at the scanner's side, so that the scan window is the page.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "pf/registry.h"

namespace scan_test {

// Stores text values in `section` of the scan settings under the host's
// settings key `hostKey`.
inline void StoreScanSettings(const std::string& hostKey, const std::string& section,
                              std::initializer_list<std::pair<const char*, std::string>> values) {
  const std::string path = hostKey + "\\scan\\" + section;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, path.c_str(), &key), ERROR_SUCCESS) << path;
  for (const auto& [name, text] : values)
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  RegCloseKey(key);
}

// A page of `width` x `height` pixels scanned at `dpi` in `scanMode` by the
// scanner named `scanner` (its inquiry name, as the settings spell it).
struct StoredPage {
  std::string hostKey;
  std::string scanner;
  int width = 0;
  int height = 0;
  int dpi = 300;
  int scanMode = 0;
};

inline void StorePageFormat(const StoredPage& page) {
  // Paper sizes are kept in 1/1200 inch.
  const std::string width = std::to_string(page.width * 1200 / page.dpi);
  const std::string length = std::to_string(page.height * 1200 / page.dpi);
  StoreScanSettings(page.hostKey, "Paper Formats",
                    {{"Number of user defined paper formats", "1"},
                     {"Next unique paper format ID", "1001"},
                     {"User defined papersize 000 W", width},
                     {"User defined papersize 000 H", length},
                     {"User defined papersize 000 X", "0"},
                     {"User defined papersize 000 Y", "0"},
                     {"User defined papersize 000 Red. Factor", "1"},
                     {"User defined papersize 000 Autosize Code", ""},
                     {"User defined papersize 000 ID", "1000"},
                     {"User defined papersize 000 Name", "Page"}});
  StoreScanSettings(page.hostKey, page.scanner + "\\Page Settings",
                    {{"ID of last selected paper format", "1000"},
                     {"Dpi", std::to_string(page.dpi)},
                     {"Mode", std::to_string(page.scanMode)}});
  StoreScanSettings(page.hostKey, "Preferences", {{"Paper position", "0"}});
}

}  // namespace scan_test
