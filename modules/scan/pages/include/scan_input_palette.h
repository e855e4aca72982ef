// The palette of the control's scan input device: the device is an input
// device of the image library that also takes the scanner library's data,
// and the pages hold it by its scanner-library side.
#pragma once

#include "rastra_palette.h"

class CSIScanInputDevice;

// Gives `device` its own copy of `palette`; 1, or 0 when there is no
// device or it is not an image-library device.
int SetScanInputPalette(CSIScanInputDevice* device, const CIPalette& palette);

// The palette of the device, null when there is no device, it is not an
// image-library device or it has no palette.
CIPalette* ScanInputPaletteOf(CSIScanInputDevice* device);
