/*
 * Start-up's list of print formats, added to the registry in a fixed order that callers see
 * through GetAt.
 */
#include "startup/startup_formats.h"

#include "rastra_bxldfprintformat.h"
#include "rastra_calsprintformat.h"
#include "rastra_epsprintformats.h"
#include "rastra_jdlprintformat.h"
#include "rastra_pclprintformat.h"
#include "rastra_printformatregistry.h"
#include "rastra_rtlprintformat.h"
#include "rastra_tiffprintformat.h"
#include "rastra_versatecprintformat.h"

void rastra_AddPrintFormats(CIPrinterFormatRegistry& registry, bool withDebug) {
  registry.Add(new CICalsPrintFormat);
  registry.Add(new CICCRFPrintFormat);
  registry.Add(new CIEpsPrintFormat);
  registry.Add(new CIJDLPrintFormat);
  registry.Add(new CILtxPrintFormat);
  registry.Add(new CIPCLPrintFormat);
  registry.Add(new CIRTLPrintFormat);
  registry.Add(new CITiffPrintFormat);
  registry.Add(new CIVersatecPrintFormat);
  // Added last, so that the nine regular formats keep the indexes 0 to 8 whether or not the debug
  // format is present.
  if (withDebug) registry.Add(new CIBxlDFPrintFormat);
}
