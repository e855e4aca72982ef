/*
 * Sets or fetches the palette of a scan device through CIDevice; a null device or one of another
 * type yields 0 or null.
 */
#include "scan_input_palette.h"

#include "plexor_interface.h"
#include "rastra_device.h"

int SetScanInputPalette(CSIScanInputDevice* device, const CIPalette& palette) {
  auto* imageDevice = dynamic_cast<CIDevice*>(device);
  if (!imageDevice) return 0;
  imageDevice->SetPalette(&palette);
  return 1;
}

CIPalette* ScanInputPaletteOf(CSIScanInputDevice* device) {
  auto* imageDevice = dynamic_cast<CIDevice*>(device);
  return imageDevice ? imageDevice->GetPalette() : nullptr;
}
