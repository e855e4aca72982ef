// LoadStringA over the module resource registry.
#include <cstring>

#include "pf/module_resources.h"
#include "pf/resources.h"
#include "pf/win_errors.h"

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* text = PfFindResourceString(instance, id);
  if (!text) {
    buffer[0] = '\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const std::size_t length = std::strlen(text);
  std::size_t count = length;
  if (count > static_cast<std::size_t>(bufferMax - 1)) {
    count = static_cast<std::size_t>(bufferMax - 1);
    // Cut before a character, not inside one: back off continuation bytes.
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
  }
  std::memcpy(buffer, text, count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}
