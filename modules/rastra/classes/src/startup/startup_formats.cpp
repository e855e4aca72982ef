/*
 * Start-up's list of image formats, handed one by one to the registry that the application object
 * fills in InitInstance. The order of the calls is the order in which GetAt returns the formats,
 * so moving a line changes their indexes. CALS is added twice, as the second entry and as the
 * last, with different constructor arguments.
 */
#include "startup/startup_formats.h"

#include "rastra_bmpformat.h"
#include "rastra_bxldfformat.h"
#include "rastra_calsformat.h"
#include "rastra_epsformat.h"
#include "rastra_gtxsunformats.h"
#include "rastra_imageformatregistry.h"
#include "rastra_jpegformat.h"
#include "rastra_plainformats.h"
#include "rastra_rlcformat.h"
#include "rastra_tiffformat.h"

void rastra_AddImageFormats(CIImageFormatRegistry& registry, bool withDebug) {
  registry.Add(new CIBmpImageFormat);
  registry.Add(new CICalsImageFormat(34));
  registry.Add(new CIIntergraphImageFormat);
  registry.Add(new CICUTImageFormat);
  registry.Add(new CIEpsImageFormat);
  registry.Add(new CIFAXImageFormat);
  registry.Add(new CIFAXTiffImageFormat);
  registry.Add(new CIGTXg3ImageFormat);
  registry.Add(new CIGTXg4ImageFormat);
  registry.Add(new CIABBGR4ImageFormat);
  registry.Add(new CIHitachiImageFormat);
  registry.Add(new CIIG4ImageFormat);
  registry.Add(new CIIGSImageFormat);
  registry.Add(new CIImgCmImageFormat);
  registry.Add(new CIImgCcImageFormat);
  registry.Add(new CIImgGemImageFormat);
  registry.Add(new CIJPEGImageFormat);
  registry.Add(new CIPcxImageFormat);
  registry.Add(new CIMacintoshImageFormat);
  registry.Add(new CISunRasImageFormat);
  registry.Add(new CIRLCImageFormat);
  registry.Add(new CIRLCproImageFormat);
  registry.Add(new CIRLEImageFormat);
  registry.Add(new CIGtxRnlImageFormat);
  registry.Add(new CIIndigoImageFormat);
  registry.Add(new CIScnImageFormat);
  registry.Add(new CITiffImageFormat);
  registry.Add(new CIWWTIFFImageFormat);
  registry.Add(new CIVIFImageFormat);
  registry.Add(new CIWPFImageFormat);
  // The debug format goes in before the second CALS entry, which therefore stays last in both
  // cases: 31 formats without the debug format, 32 with it.
  if (withDebug) registry.Add(new CIBxlDFImageFormat);
  // CALS once more, for the files the core recognises as type 1; the file
  // dialogs list it once.
  registry.Add(new CICalsImageFormat(11));
}
