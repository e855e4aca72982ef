// The error messages: a table from error key to the library's string.
#include "plexor_messages.h"

#include <algorithm>
#include <iterator>

namespace {

struct ErrorKey {
  unsigned short key;
  unsigned short string;
};

// Error keys (ASC * 256 + ASCQ, or the scanner's own codes) and their strings.
constexpr ErrorKey kErrorKeys[] = {
    {0x0000, 1800}, {0x1A00, 1801}, {0x2000, 1802}, {0x2400, 1803}, {0x2600, 1804}, {0x2601, 1805},
    {0x2602, 1806}, {0x2900, 1807}, {0x2C00, 1808}, {0x3A00, 1809}, {0x3A80, 1810}, {0x3A81, 1811},
    {0x3A82, 1812}, {0x3A83, 1813}, {0x3A85, 1874}, {0x3B09, 1814}, {0x3B0A, 1815}, {0x4A00, 1816},
    {0x4E00, 1817}, {0x9001, 1818}, {0x9101, 1819}, {0x9102, 1820}, {0x9103, 1821}, {0x9104, 1822},
    {0x9105, 1823}, {0x9106, 1824}, {0x9111, 1825}, {0x9112, 1826}, {0x9113, 1827}, {0x9114, 1828},
    {0x9115, 1829}, {0x9116, 1830}, {0x9121, 1831}, {0x9122, 1832}, {0x9123, 1833}, {0x9124, 1834},
    {0x9125, 1835}, {0x9130, 1836}, {0x9150, 1837}, {0x9201, 1838}, {0x9202, 1839}, {0x9301, 1840},
    {0x9302, 1841}, {0x9303, 1842}, {0x9304, 1843}, {0x9305, 1844}, {0x9306, 1845}, {0x9307, 1846},
    {0x9308, 1847}, {0x9309, 1848}, {0x930A, 1849}, {0xA000, 1850}, {0xA001, 1851}, {0xA002, 1852},
    {0xA003, 1853}, {0xA004, 1854}, {0xA005, 1855}, {0xA006, 1856}, {0xA010, 1857}, {0xA011, 1858},
    {0xB000, 1859}, {0xB001, 1860}, {0xB002, 1861}, {0xB003, 1862}, {0xB004, 1863}, {0xB005, 1864},
    {0xB006, 1865}, {0xB007, 1866}, {0xB008, 1867}, {0xB009, 1868}, {0xC000, 1869}, {0xC001, 1870},
    {0xD000, 1871}, {0xD001, 1872}, {0xD002, 1873},
    // The unrecovered read error, which the library also records itself when
    // a scan's lines do not fit its window.
    {0x1100, 1875},
};

constexpr unsigned short kUnknownError = 2000;

}  // namespace

int GetPlexorErrorMessage(unsigned short key, CString* text) {
  const auto* found = std::find_if(std::begin(kErrorKeys), std::end(kErrorKeys),
                                   [key](const ErrorKey& entry) { return entry.key == key; });
  const bool known = found != std::end(kErrorKeys);
  if (text) text->LoadString(known ? found->string : kUnknownError);
  return known ? 1 : 0;
}
