/*
 * Owns the open read pipe, its speckle filter and the optional detectors. Open builds a pipe from
 * the planned filter steps, Read passes each line on with ownership of its buffers, and the caller
 * feeds lines to the detectors separately. Closing the pipe leaves the detectors alone, so they
 * can still be there after it is gone.
 */
#include "scan_read_pipe.h"

#include <cmath>

#include "length_units.h"

namespace {

constexpr double kInchesPerMillimetre = 0.03937007874015748;

}  // namespace

// Converts the length to inches and rounds to the nearest line: 101.6 mm at 200 dpi is 4 inches,
// so 800 lines. A unit other than millimetres is taken as inches.
int SkewDetectorLineLimit(double alignmentLength, int unit, int prescanDpi) {
  const double inches = unit == kUnitMillimetre ? alignmentLength * kInchesPerMillimetre : alignmentLength;
  return static_cast<int>(std::lround(inches * prescanDpi));
}

CScanReadPipe::~CScanReadPipe() {
  DeleteDetectors();
  Close();
}

bool CScanReadPipe::Open(CFInputDevice& input, CIPalette* palette, const std::vector<ReadPipeFilterStep>& steps,
                         const FitFill& fill, const ReadPipeSpy& spy) {
  Close();
  m_pipe.reset(rastra::CreateReadPipe(&input, palette));
  if (!m_pipe) return false;
  CFSpeckleFilter* speckle = nullptr;
  const bool added = AddReadPipeFilters(*m_pipe, steps, palette, fill, spy, &speckle);
  // Taken over even when a step failed, since the speckle filter may have been made before the
  // failing one.
  m_speckle.reset(speckle);
  if (!added || !m_pipe->Open()) {
    m_speckle.reset();
    m_pipe.reset();
    return false;
  }
  return true;
}

int CScanReadPipe::Close() {
  if (!m_pipe) return 0;
  const int result = m_pipe->Close();
  m_pipe.reset();
  m_speckle.reset();
  return result;
}

// Without an open pipe nothing converts the data, so its type comes back unchanged.
int CScanReadPipe::GetOutputDataType(int inputDataType) {
  return m_pipe ? m_pipe->GetOutputDataType(inputDataType) : inputDataType;
}

std::unique_ptr<ScanRoadLine> CScanReadPipe::Read() {
  if (!m_pipe) return nullptr;
  unsigned char* buffer = nullptr;
  CIImageData* data = nullptr;
  const int read = m_pipe->Read(&buffer, &data);
  auto line = std::make_unique<ScanRoadLine>();
  // Both pointers get their owner before the result is checked, so whatever a failed read handed
  // out is still freed.
  line->buffer.reset(buffer);
  line->data.reset(data);
  if (!read || !line->data) return nullptr;
  return line;
}

void CScanReadPipe::CreateDetectors(const ScanDetectorRequest& request, CIPalette* palette) {
  // Dropping the old set first leaves each detector that is not requested null, and
  // PutIntoDetectors then skips it.
  DeleteDetectors();
  if (request.skew) m_skew.reset(rastra::CreateSkewDetector(request.skewLines, palette));
  if (request.histogram) m_histogram.reset(rastra::CreateHistogramDetector(-1, palette));
  if (request.edge) m_edge.reset(rastra::CreateEdgeDetector(-1, palette));
}

void CScanReadPipe::DeleteDetectors() {
  m_skew.reset();
  m_edge.reset();
  m_histogram.reset();
}

void CScanReadPipe::PutIntoDetectors(CIImageData& line) {
  if (m_skew) m_skew->Put(&line);
  if (m_edge) m_edge->Put(&line);
  if (m_histogram) m_histogram->Put(&line);
}
