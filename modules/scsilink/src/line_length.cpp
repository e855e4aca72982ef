// scanGetLineLength: the line length of a buffer of scan data.
#include "scsilink.h"

#include <climits>

extern "C" SCSILINK_API int scanGetLineLength(const unsigned char* data, int length,
                                              int* lineLength, int type) {
  switch (type & 0xFF) {
    case 0: {
      // Run-length data: the first line ends with a 0 byte; without one
      // within the buffer there is no whole line.
      long long width = 0;
      for (int i = 0; i < length; ++i) {
        if (data[i] == 0) {
          *lineLength = width > INT_MAX ? INT_MAX : static_cast<int>(width);
          return 0;
        }
        width += data[i] & 0x7F;
      }
      *lineLength = 0;
      return 0;
    }
    case 1:
    case 5: {
      // Packed data: the nearest line length that divides the buffer into
      // whole lines. A length that is not positive cannot be rounded, and a
      // buffer shorter than half a line holds one (short) line.
      const int given = *lineLength;
      if (given <= 0 || length <= 0) return 0;
      const int lines = length / given;
      const int rest = length % given;
      if (rest == 0) return 0;
      if (rest > given / 2) {
        *lineLength = length / (lines + 1);
      } else {
        *lineLength = lines == 0 ? length : length / lines;
      }
      return 0;
    }
    default:
      return 0;
  }
}
