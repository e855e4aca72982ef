/*
 * Forwards every call to a histogram detector that the handle owns. Lines are fed through Put; the
 * getters then hand back grey or colour counts, or a threshold, through the caller's pointers.
 */
#include "rastra_cfhistogramdetector.h"

#include "rastra_histogramdetector.h"

CFHistogramDetector::CFHistogramDetector(void* detector)
    : m_detector(static_cast<CIHistogramDetector*>(detector)) {}

CFHistogramDetector::~CFHistogramDetector() { delete m_detector; }

int CFHistogramDetector::GetLastError() { return m_detector->GetLastError(); }
int CFHistogramDetector::GetWarning(int restart) { return m_detector->GetWarning(restart); }
int CFHistogramDetector::CheckForWarning(int code) { return m_detector->CheckForWarning(static_cast<CIErrorCode>(code)); }
void CFHistogramDetector::InvokeErrorMessage(int code) { m_detector->InvokeErrorMessage(code); }

int CFHistogramDetector::Put(CIImageData* line) { return m_detector->Put(line); }
// The handle passes no length for these arrays, so the caller must provide as many 64-bit entries
// as the detector writes.
int CFHistogramDetector::GetGray(int64_t* gray) { return m_detector->GetGray(gray); }
int CFHistogramDetector::GetRGB(int64_t* red, int64_t* green, int64_t* blue) {
  return m_detector->GetRGB(red, green, blue);
}
void CFHistogramDetector::Clear() { m_detector->Clear(); }
void CFHistogramDetector::StopDetection(int stop) { m_detector->StopDetection(stop); }
int CFHistogramDetector::GetGrayThreshold(int* threshold) { return m_detector->GetGrayThreshold(threshold); }
