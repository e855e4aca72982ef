/*
 * Wraps a CISkewDetector, passing each call straight to it and returning its result unchanged.
 */
#include "rastra_cfskewdetector.h"

#include "rastra_skewdetector.h"

// The cast from void* is unchecked, so the pointer must have been a CISkewDetector* when it was
// converted.
CFSkewDetector::CFSkewDetector(void* detector) : m_detector(static_cast<CISkewDetector*>(detector)) {}

// The wrapper owns the detector: it must come from new and be given to one wrapper only.
CFSkewDetector::~CFSkewDetector() { delete m_detector; }

int CFSkewDetector::GetLastError() { return m_detector->GetLastError(); }
int CFSkewDetector::GetWarning(int restart) { return m_detector->GetWarning(restart); }
int CFSkewDetector::CheckForWarning(int code) { return m_detector->CheckForWarning(static_cast<CIErrorCode>(code)); }
void CFSkewDetector::InvokeErrorMessage(int code) { m_detector->InvokeErrorMessage(code); }

int CFSkewDetector::Put(CIImageData* line) { return m_detector->Put(line); }
int CFSkewDetector::GetSkew(int* skew) { return m_detector->GetSkew(skew); }
int CFSkewDetector::GetSkewLine(int* x1, int* y1, int* x2, int* y2) { return m_detector->GetSkewLine(x1, y1, x2, y2); }
void CFSkewDetector::Clear() { m_detector->Clear(); }
void CFSkewDetector::StopDetection(int stop) { m_detector->StopDetection(stop); }
