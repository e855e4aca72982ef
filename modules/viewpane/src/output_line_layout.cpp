/*
 * Looks up the byte layout for an engine output type with a plain switch; an unlisted type gets
 * the all-zero default, which Writable() rejects.
 */
#include "output_line_layout.h"

#include "vengine_filters.h"

OutputLineLayout OutputLineLayoutOf(std::int32_t outputType) {
  switch (outputType) {
    case OC_FILTER_FORMAT_1BIT:
      return {CI_DT_PACKED, 1, 0, 0, 0};
    case OC_FILTER_FORMAT_8BIT:
      return {CI_DT_PAL256_RGB, 1, 0, 0, 0};
    case OC_FILTER_FORMAT_24BIT:
      return {CI_DT_RGB, 3, 2, 1, 0};
    case OC_FILTER_FORMAT_32BIT:
      return {CI_DT_RGB, 4, 2, 1, 0};
    default:
      return {};
  }
}
