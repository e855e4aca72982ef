#pragma once

// CFPipe: the common part of the three exported pipe handles: the pointer to
// the pipe and the family of operations that add a filter to it. Each adds a
// new filter as the pipe's head and returns 1; the pipe owns the filter.
// The operations with a handle argument also hand back, when it is not
// null, a new handle over the filter that the caller deletes; deleting it
// leaves the filter to the pipe.

#include "rastra_export.h"
#include "rastra_imagedata.h"
#include "rastra_palette.h"

class CIPipe;
class CFScaleFilter;
class CFSpeckleFilter;
class CFAlignmentFilter;

class RASTRA_API CFPipe {
 public:
  CFPipe(const CFPipe&) = delete;
  CFPipe& operator=(const CFPipe&) = delete;
  virtual ~CFPipe();

  int GetOutputDataType(int dataType);
  int GetMaxBufferSize(int width);

  int AddMirrorFilter(CIPalette* palette);
  int AddRotateFilter(int angle, int lines, CIPalette* palette);
  int AddScaleFilter(double horizontal, double vertical, CIPalette* palette, CFScaleFilter** handle);
  int AddSpyFilter(void* user, void (*callback)(void*, CIImageData*, int), CIPalette* palette);
  int AddFitFilter(int width, int height, CIPalette* palette);
  int AddFitFilter(int width, int height, unsigned char grey, CIPalette* palette);
  int AddFitFilter(int width, int height, unsigned char r, unsigned char g, unsigned char b, CIPalette* palette);
  int AddSpeckleFilter(CFSpeckleFilter** handle);
  int AddLayerFilter(unsigned char* values, int count, CIPalette* palette);
  int AddAlignmentFilter(int angle, int width, int height, CIPalette* palette, CFAlignmentFilter** handle);
  int AddInvertFilter(CIPalette* palette);
  int AddTurboResolutionFilter(CIPalette* palette);
  int AddDitherFilter(CIPalette* palette);
  int AddAdaptiveDitherFilter(int level, int adaptive, int dither, int smoothing, int sharpening, int background,
                              CIPalette* palette);
  int AddGammaFilter(unsigned char* first, unsigned char* second, unsigned char* third, CIPalette* palette);
  int AddSharpnessFilter(int size, int level, CIPalette* palette);
  int AddBorderFilter(int top, int left, int bottom, int right, CIPalette* palette);
  int AddBorderFilter(int top, int left, int bottom, int right, unsigned char r, unsigned char g, unsigned char b,
                      CIPalette* palette);
  int AddCropFilter(int x, int firstLine, int width, int lines, CIPalette* palette);
  int AddBlurFilter(int strength, CIPalette* palette);

 protected:
  explicit CFPipe(CIPipe* pipe) : m_pipe(pipe) {}
  CIPipe* Pipe() const { return m_pipe; }

 private:
  CIPipe* m_pipe;
};
