/*
 * Creates devices, pipes, detectors, printers and selectors and returns each inside a CF wrapper
 * made with new, which the caller has to delete. Format queries go through the application's
 * registry and fall back to 0 or null when there is none. Devices come before the one-way pipes,
 * which are built on the device inside a wrapper; the read-write pipe and the detectors need no
 * device.
 */
#include "rastra_facade.h"

#include "rastra_app.h"
#include "rastra_bmpoutputfile.h"
#include "rastra_bxldfformat.h"
#include "rastra_calsoutputfile.h"
#include "rastra_edgedetector.h"
#include "rastra_epsformat.h"
#include "rastra_gtxsunformats.h"
#include "rastra_imageformatregistry.h"
#include "rastra_jpegoutputfile.h"
#include "rastra_logdialog.h"
#include "rastra_plainformats.h"
#include "rastra_printer.h"
#include "rastra_rlcoutputfile.h"
#include "rastra_tiffoutputfile.h"
#include "rastra_traceformats.h"
#include "rastra_errorstatus.h"
#include "rastra_globalstorage.h"
#include "rastra_histogramdetector.h"
#include "rastra_propertydetector.h"
#include "rastra_readpipe.h"
#include "rastra_readwritepipe.h"
#include "rastra_skewdetector.h"
#include "rastra_stdinputdevice.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_writepipe.h"
#include "rastra_selectors.h"

int rastra::GetErrorDescription(char* buffer, unsigned size, int code) {
  return CIErrorStatus::GetErrorDescription(buffer, size, code);
}

namespace {

CIImageFormatRegistry* Registry() {
  // The application is looked up on each call and not cached, so a query made before it exists
  // gets the fallback and a later one can still succeed.
  CRastraApp* app = rastra_GetApp();
  return app ? app->GetImageFormatRegistry() : nullptr;
}

// The output file of a public format number, or null.
CIOutputDevice* NewOutputFile(unsigned format, int dataType, const CString& path) {
  switch (format) {
    case 0: return new CIBmpOutputFile(dataType, path);
    case 1: return new CIJEDMICSOutputFile(dataType, path);
    // Numbers 2 and 3 build the same class with the same arguments, so the output object is not
    // told which of the two was asked for.
    case 2:
    case 3: return new CICalsOutputFile(dataType, path);
    case 4: return new CIIntergraphOutputFile(dataType, path);
    case 5: return new CICUTOutputFile(dataType, path);
    case 6: return new CIDXBOutputFile(dataType, path);
    case 7: return new CIDXFOutputFile(dataType, path);
    case 8: return new CIEpsOutputFile(dataType, path);
    case 9: return new CIFAXOutputFile(dataType, path);
    case 10: return new CIFAXTiffOutputFile(dataType, path);
    case 11: return new CIGTXg3OutputFile(dataType, path);
    case 12: return new CIGTXg4OutputFile(dataType, path);
    case 13: return new CIABBGR4OutputFile(dataType, path);
    case 14: return new CIHitachiOutputFile(dataType, path);
    case 15: return new CIIG4OutputFile(dataType, path);
    case 16: return new CIIGSOutputFile(dataType, path);
    case 17: return new CIImgCmOutputFile(dataType, path);
    case 18: return new CIImgCcOutputFile(dataType, path);
    case 19: return new CIImgGemOutputFile(dataType, path);
    case 20: return new CIJPEGOutputFile(dataType, path);
    case 21: return new CIPcxOutputFile(dataType, path);
    case 22: return new CIPCXMUOutputFile(dataType, path);
    case 23: return new CIMacintoshOutputFile(dataType, path);
    case 24: return new CISunRasOutputFile(dataType, path);
    case 25: return new CIRLCOutputFile(dataType, path);
    case 26: return new CIRLCproOutputFile(dataType, path);
    case 27: return new CIRLEOutputFile(dataType, path);
    case 28: return new CIGtxRnlOutputFile(dataType, path);
    case 29: return new CIIndigoOutputFile(dataType, path);
    case 30: return new CIScnOutputFile(dataType, path);
    case 31: return new CITiffOutputFile(dataType, path);
    case 32: return new CIWWTIFFOutputFile(dataType, path);
    case 33: return new CIVIFOutputFile(dataType, path);
    case 34: return new CIWPFOutputFile(dataType, path);
    case 35: return new CIBxlDFOutputFile(dataType, path);
    default: return nullptr;  // 36 is printed, not written as a file
  }
}

}  // namespace

int rastra::IsDataTypeSupported(int format, int dataType) {
  CIImageFormatRegistry* registry = Registry();
  // A 0 can also mean that there is no application or registry to ask.
  return registry ? registry->IsDataTypeSupported(format, dataType) : 0;
}

const char* rastra::GetImageFormatDescription(int format) {
  CIImageFormatRegistry* registry = Registry();
  return registry ? registry->GetImageFormatDescription(format) : nullptr;
}

CFImageFormat* rastra::GetImageFormat(int index, unsigned mask) {
  CIImageFormatRegistry* registry = Registry();
  CIImageFormat* format = registry ? registry->GetImageFormat(index, mask) : nullptr;
  // A format that is not found gives null and not a wrapper around null, so the caller can test
  // the result directly.
  return format ? new CFImageFormat(format) : nullptr;
}

CFOutputDevice* rastra::CreateOutputFile(char* path, int format, int dataType) {
  // The number is taken as unsigned: a negative one is out of range too.
  CIOutputDevice* device = NewOutputFile(static_cast<unsigned>(format), dataType, CString(path ? path : ""));
  // Numbers 0 to 35 give a device. A format of -1 becomes 4294967295, reaches the default case and
  // comes back as null.
  return device ? new CFOutputDevice(device) : nullptr;
}

CFInputDevice* rastra::CreateInputFile(char* path) {
  // A null path becomes an empty one, so a wrapper is returned in either case and the result does
  // not tell whether the path is usable.
  return new CFInputDevice(new CIStdInputDevice(CXString(path ? path : "")), true);
}

CFOutputDevice* rastra::CreateOutputFile(CFInputDevice* input, int dataType) {
  if (!input) return nullptr;
  // Only a file input has a format, options and a name to write again.
  auto* file = dynamic_cast<CIStdInputDevice*>(input->Device());
  // The dynamic_cast gives null for another kind of device and also for a null device, so both end
  // here.
  if (!file) return nullptr;
  // The output device is built from the device inside the input wrapper, not from the wrapper
  // itself.
  return new CFOutputDevice(new CIStdOutputDevice(file, dataType));
}

CFWritePipe* rastra::CreateWritePipe(CFOutputDevice* output, CIPalette* palette) {
  if (!output) return nullptr;
  // The pipe gets the device pointer and not the CFOutputDevice, which stays with the caller.
  return new CFWritePipe(new CIWritePipe(output->Device(), palette));
}

CFReadPipe* rastra::CreateReadPipe(CFInputDevice* input, CIPalette* palette) {
  if (!input) return nullptr;
  return new CFReadPipe(new CIReadPipe(input->Device(), palette));
}

CFReadWritePipe* rastra::CreateReadWritePipe(CIPalette* palette) {
  return new CFReadWritePipe(new CIReadWritePipe(palette));
}

CFEdgeDetector* rastra::CreateEdgeDetector(int lines, CIPalette* palette) {
  return new CFEdgeDetector(new CIEdgeDetector(lines, palette));
}

CFSkewDetector* rastra::CreateSkewDetector(int lines, CIPalette* palette) {
  return new CFSkewDetector(new CISkewDetector(lines, palette));
}

CFHistogramDetector* rastra::CreateHistogramDetector(int lines, CIPalette* palette) {
  return new CFHistogramDetector(new CIHistogramDetector(lines, palette));
}

CFImagePropertyDetector* rastra::CreateImagePropertyDetector(char* path) {
  // The path is replaced by an empty literal when null, so the detector's constructor is not
  // handed a null pointer.
  return new CFImagePropertyDetector(new CIImagePropertyDetector(path ? path : ""));
}

CFPrinter* rastra::CreatePrinter() {
  auto* printer = new CIPrinter;
  // Validity can only be asked of a finished object. An invalid printer is deleted here because no
  // wrapper has taken it over yet.
  if (!printer->IsValid()) {
    delete printer;
    return nullptr;
  }
  return new CFPrinter(printer);
}

CFPrinter* rastra::CreatePrinter(char* deviceName, int format) {
  // 36 is the number that NewOutputFile leaves out, so the two factories divide the range: 0 to 35
  // make files and 36 makes a printer. A null name is refused here and not read as the default
  // printer.
  if (format != 36 || !deviceName) return nullptr;
  return new CFPrinter(new CIPrinter(CXString(deviceName)));
}

void rastra::SetDefaultPrinter(char* deviceName) {
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  // The section has to be chosen before the write, because WriteValue is given only a key and a
  // value.
  storage->SetSection("PrintOptions");
  // A null name is stored as an empty string, so the entry is overwritten and not left at its
  // former value.
  storage->WriteValue("Device", deviceName ? deviceName : "");
}

CFInputSelector* rastra::CreateInputFileSelector() { return new CFInputSelector(new CIInputFileSelector()); }

CFOutputSelector* rastra::CreateOutputFileSelector(int dataType, char* defaultName) {
  // The conversion to CIOutputSelector* is made before the wrapper takes the pointer. Both
  // selector factories therefore hand over the address of the base part, whichever derived class
  // was created.
  return new CFOutputSelector(static_cast<CIOutputSelector*>(new CIOutputFileSelector(dataType, defaultName)));
}

CFOutputSelector* rastra::CreatePrinterSelector(int dataType, bool flag) {
  return new CFOutputSelector(static_cast<CIOutputSelector*>(new CIPrinterSelector(dataType, flag)));
}

CFBatchPrintSelector* rastra::CreateBatchPrintSelector() { return new CFBatchPrintSelector(new CIBatchPrintSelector()); }

CFBatchConvertSelector* rastra::CreateBatchConvertSelector() {
  return new CFBatchConvertSelector(new CIBatchConvertSelector());
}

CFLogDialog* rastra::CreateLogDialog() { return new CFLogDialog(new CILogDialog(nullptr)); }
