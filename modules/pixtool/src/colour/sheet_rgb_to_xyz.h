// Scanned sheet colours to CIE XYZ: the colour is taken as NTSC RGB, turned
// into D50 XYZ, divided by the white gains and scaled from the white of that
// path to the chart's reference white.
#pragma once

// The white of the path: the D50 XYZ of NTSC RGB (100, 100, 100), about
// (96.42, 100.0, 82.49); also the white every L*a*b* value of the fit and the
// verification is taken against. False when a matrix cannot be made.
bool pxSheetWhite(double white[3]);
// XYZ of a sheet colour (red, green, blue) with the gains and the reference
// white, given the path's white from pxSheetWhite. False, xyz untouched, when
// a matrix cannot be made.
bool pxSheetRgbToXyz(const double rgb[3], const double gains[3], const double referenceWhite[3],
                     const double sheetWhite[3], double xyz[3]);
