/*
 * Creates the library's devices, pipes and detectors for callers, wrapping each internal CI object
 * in a CF object. Input comes first: an output file is derived from an input file, and read and
 * write pipes are built on the device inside an input or output. Factories that need such an
 * object return null when given null, so a failed step can be passed on to the next.
 */
#include "rastra_facade.h"

#include "rastra_edgedetector.h"
#include "rastra_errorstatus.h"
#include "rastra_histogramdetector.h"
#include "rastra_propertydetector.h"
#include "rastra_readpipe.h"
#include "rastra_readwritepipe.h"
#include "rastra_skewdetector.h"
#include "rastra_stdinputdevice.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_writepipe.h"

int rastra::GetErrorDescription(char* buffer, unsigned size, int code) {
  return CIErrorStatus::GetErrorDescription(buffer, size, code);
}

CFInputDevice* rastra::CreateInputFile(char* path) {
  // A null path becomes an empty one, so an object is returned here too.
  return new CFInputDevice(new CIStdInputDevice(CXString(path ? path : "")), true);
}

CFOutputDevice* rastra::CreateOutputFile(CFInputDevice* input, int dataType) {
  if (!input) return nullptr;
  // Only a file input has a format, options and a name to write again.
  auto* file = dynamic_cast<CIStdInputDevice*>(input->Device());
  // An input whose device is of another kind ends here with null.
  if (!file) return nullptr;
  return new CFOutputDevice(new CIStdOutputDevice(file, dataType));
}

CFWritePipe* rastra::CreateWritePipe(CFOutputDevice* output, CIPalette* palette) {
  if (!output) return nullptr;
  // The pipe works on the very device that the output object holds, not on a second one for the
  // same file.
  return new CFWritePipe(new CIWritePipe(output->Device(), palette));
}

CFReadPipe* rastra::CreateReadPipe(CFInputDevice* input, CIPalette* palette) {
  if (!input) return nullptr;
  return new CFReadPipe(new CIReadPipe(input->Device(), palette));
}

CFReadWritePipe* rastra::CreateReadWritePipe(CIPalette* palette) {
  // This pipe takes a palette but no device, so there is no input or output to test first.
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
  return new CFImagePropertyDetector(new CIImagePropertyDetector(path ? path : ""));
}
