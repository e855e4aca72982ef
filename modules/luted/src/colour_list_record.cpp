/*
 * Builds a colour record from RGB, with huekit computing the HSV half.
 */
#include "colour_list_record.h"

#include "huekit_color.h"

LutColorRecord MakeLutColorRecord(double r, double g, double b) {
  LutColorRecord c{r, g, b, 0.0, 0.0, 0.0};
  RgbToHsv(&c.h, &c.s, &c.v, r, g, b);
  return c;
}
