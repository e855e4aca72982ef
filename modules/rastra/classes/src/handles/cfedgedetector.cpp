/*
 * Forwards every call to an edge detector that the handle owns. Lines go in through Put, and the
 * edge getters write their answer through a pointer and return the detector's own status.
 */
#include "rastra_cfedgedetector.h"

#include "rastra_edgedetector.h"

// The cast from void* checks nothing: the caller must pass a pointer that was a CIEdgeDetector*
// before, and must not delete it afterwards.
CFEdgeDetector::CFEdgeDetector(void* detector) : m_detector(static_cast<CIEdgeDetector*>(detector)) {}

CFEdgeDetector::~CFEdgeDetector() { delete m_detector; }

int CFEdgeDetector::GetLastError() { return m_detector->GetLastError(); }
int CFEdgeDetector::GetWarning(int restart) { return m_detector->GetWarning(restart); }
int CFEdgeDetector::CheckForWarning(int code) { return m_detector->CheckForWarning(static_cast<CIErrorCode>(code)); }
void CFEdgeDetector::InvokeErrorMessage(int code) { m_detector->InvokeErrorMessage(code); }

int CFEdgeDetector::Put(CIImageData* line) { return m_detector->Put(line); }
int CFEdgeDetector::GetLeftEdge(int* left) { return m_detector->GetLeftEdge(left); }
int CFEdgeDetector::GetRightEdge(int* right) { return m_detector->GetRightEdge(right); }
int CFEdgeDetector::GetLeftmostDetection(int* leftmost) { return m_detector->GetLeftmostDetection(leftmost); }
int CFEdgeDetector::GetRightmostDetection(int* rightmost) { return m_detector->GetRightmostDetection(rightmost); }
void CFEdgeDetector::Clear() { m_detector->Clear(); }
void CFEdgeDetector::StopDetection(int stop) { m_detector->StopDetection(stop); }
