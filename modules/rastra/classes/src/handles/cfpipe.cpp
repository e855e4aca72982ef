/*
 * Builds the filters of a pipe. Each Add method creates one filter from its arguments, hands it to
 * the pipe's AddFilter and returns that call's result. The pipe owns the filters. For scale,
 * speckle and alignment filters the caller can also get a handle, through which the filter is
 * reached after it was added. The reading and writing is left to the derived handles.
 */
#include "rastra_cfpipe.h"

#include "rastra_adaptiveditherfilter.h"
#include "rastra_alignmentfilter.h"
#include "rastra_blurfilter.h"
#include "rastra_borderfilter.h"
#include "rastra_cfalignmentfilter.h"
#include "rastra_cfscalefilter.h"
#include "rastra_cfspecklefilter.h"
#include "rastra_cropfilter.h"
#include "rastra_ditherfilter.h"
#include "rastra_fitfilter.h"
#include "rastra_gammafilter.h"
#include "rastra_invertfilter.h"
#include "rastra_layerfilter.h"
#include "rastra_mirrorfilter.h"
#include "rastra_pipe.h"
#include "rastra_rotatefilter.h"
#include "rastra_scalefilter.h"
#include "rastra_sharpnessfilter.h"
#include "rastra_specklefilter.h"
#include "rastra_spyfilter.h"
#include "rastra_turboresolutionfilter.h"

// The pipe itself is deleted by the derived handle, which knows its class.
CFPipe::~CFPipe() = default;

int CFPipe::GetOutputDataType(int dataType) { return m_pipe->GetOutputDataType(dataType); }
int CFPipe::GetMaxBufferSize(int width) { return m_pipe->GetMaxBufferSize(width); }

int CFPipe::AddMirrorFilter(CIPalette* palette) { return m_pipe->AddFilter(new CIMirrorFilter(palette)); }

int CFPipe::AddRotateFilter(int angle, int lines, CIPalette* palette) {
  return m_pipe->AddFilter(new CIRotateFilter(angle, lines, palette));
}

// The filter is kept in a variable because both the pipe and the handle need it. The handle is
// optional: pass null if the scale will not be changed later. Deleting the handle leaves the
// filter in the pipe.
int CFPipe::AddScaleFilter(double horizontal, double vertical, CIPalette* palette, CFScaleFilter** handle) {
  auto* filter = new CIScaleFilter(horizontal, vertical, palette);
  const int result = m_pipe->AddFilter(filter);
  if (handle) *handle = new CFScaleFilter(filter);
  return result;
}

// The pipe's filter keeps calling back with user as context, so whatever user points to must live
// as long as the pipe can pass lines.
int CFPipe::AddSpyFilter(void* user, void (*callback)(void*, CIImageData*, int), CIPalette* palette) {
  return m_pipe->AddFilter(new CISpyFilter(user, callback, palette));
}

// The three overloads differ only in the background they pass: none, one grey value, or red, green
// and blue. The number of arguments decides which is taken.
int CFPipe::AddFitFilter(int width, int height, CIPalette* palette) {
  return m_pipe->AddFilter(new CIFitFilter(width, height, palette));
}

int CFPipe::AddFitFilter(int width, int height, unsigned char grey, CIPalette* palette) {
  return m_pipe->AddFilter(new CIFitFilter(width, height, grey, palette));
}

int CFPipe::AddFitFilter(int width, int height, unsigned char r, unsigned char g, unsigned char b,
                         CIPalette* palette) {
  return m_pipe->AddFilter(new CIFitFilter(width, height, r, g, b, palette));
}

// Takes no palette, unlike the other Add methods. The handle is optional, as in AddScaleFilter.
int CFPipe::AddSpeckleFilter(CFSpeckleFilter** handle) {
  auto* filter = new CISpeckleFilter();
  const int result = m_pipe->AddFilter(filter);
  if (handle) *handle = new CFSpeckleFilter(filter);
  return result;
}

int CFPipe::AddLayerFilter(unsigned char* values, int count, CIPalette* palette) {
  return m_pipe->AddFilter(new CILayerFilter(values, count, palette));
}

// The returned handle is the way to ask for the aligned width and height, so pass a place for it
// if the size is needed later.
int CFPipe::AddAlignmentFilter(int angle, int width, int height, CIPalette* palette, CFAlignmentFilter** handle) {
  auto* filter = new CIAlignmentFilter(angle, width, height, palette);
  const int result = m_pipe->AddFilter(filter);
  if (handle) *handle = new CFAlignmentFilter(filter);
  return result;
}

int CFPipe::AddInvertFilter(CIPalette* palette) { return m_pipe->AddFilter(new CIInvertFilter(palette)); }

int CFPipe::AddTurboResolutionFilter(CIPalette* palette) {
  return m_pipe->AddFilter(new CITurboResolutionFilter(palette));
}

int CFPipe::AddDitherFilter(CIPalette* palette) { return m_pipe->AddFilter(new CIDitherFilter(palette)); }

// Six integers in a row, in the order of the filter's constructor. The compiler cannot notice two
// that are swapped.
int CFPipe::AddAdaptiveDitherFilter(int level, int adaptive, int dither, int smoothing, int sharpening,
                                    int background, CIPalette* palette) {
  return m_pipe->AddFilter(
      new CIAdaptiveDitherFilter(level, adaptive, dither, smoothing, sharpening, background, palette));
}

// Three tables without lengths: their size is a matter between the caller and the filter, and
// nothing here checks it.
int CFPipe::AddGammaFilter(unsigned char* first, unsigned char* second, unsigned char* third, CIPalette* palette) {
  return m_pipe->AddFilter(new CIGammaFilter(first, second, third, palette));
}

int CFPipe::AddSharpnessFilter(int size, int level, CIPalette* palette) {
  return m_pipe->AddFilter(new CISharpnessFilter(size, level, palette));
}

// The order is top, left, bottom, right, so vertical and horizontal values alternate. The coloured
// overload below keeps it and adds red, green and blue before the palette.
int CFPipe::AddBorderFilter(int top, int left, int bottom, int right, CIPalette* palette) {
  return m_pipe->AddFilter(new CIBorderFilter(top, left, bottom, right, palette));
}

int CFPipe::AddBorderFilter(int top, int left, int bottom, int right, unsigned char r, unsigned char g,
                            unsigned char b, CIPalette* palette) {
  return m_pipe->AddFilter(new CIBorderFilter(top, left, bottom, right, r, g, b, palette));
}

int CFPipe::AddCropFilter(int x, int firstLine, int width, int lines, CIPalette* palette) {
  return m_pipe->AddFilter(new CICropFilter(x, firstLine, width, lines, palette));
}

int CFPipe::AddBlurFilter(int strength, CIPalette* palette) {
  return m_pipe->AddFilter(new CIBlurFilter(strength, palette));
}
