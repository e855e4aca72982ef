/*
 * Gives access to the properties of an image, such as size, resolution, format and colour type,
 * through a detector that the handle owns. Results come back through the caller's pointers, while
 * the return value is the detector's own.
 */
#include "rastra_cfimagepropertydetector.h"

#include "rastra_propertydetector.h"

// The pointer must have been a CIImagePropertyDetector* before it became void*, since the cast
// cannot check it. From here on the handle deletes it.
CFImagePropertyDetector::CFImagePropertyDetector(void* detector)
    : m_detector(static_cast<CIImagePropertyDetector*>(detector)) {}

CFImagePropertyDetector::~CFImagePropertyDetector() { delete m_detector; }

int CFImagePropertyDetector::GetLastError() { return m_detector->GetLastError(); }
int CFImagePropertyDetector::GetWarning(int restart) { return m_detector->GetWarning(restart); }
int CFImagePropertyDetector::CheckForWarning(int code) { return m_detector->CheckForWarning(static_cast<CIErrorCode>(code)); }
void CFImagePropertyDetector::InvokeErrorMessage(int code) { m_detector->InvokeErrorMessage(code); }

int CFImagePropertyDetector::GetSize(int* size) { return m_detector->GetSize(size); }
int CFImagePropertyDetector::GetResolution(int* resolution) { return m_detector->GetResolution(resolution); }
int CFImagePropertyDetector::GetWidth(int* width) { return m_detector->GetWidth(width); }
int CFImagePropertyDetector::GetHeight(int* height) { return m_detector->GetHeight(height); }
int CFImagePropertyDetector::GetFormat(int* format) { return m_detector->GetFormat(format); }
// This overload is told nothing of the buffer's length, so the caller must know that the name
// fits; the next one passes the size along.
int CFImagePropertyDetector::GetFormat(char* name) { return m_detector->GetFormat(name); }
int CFImagePropertyDetector::GetFormat(char* name, unsigned size) { return m_detector->GetFormat(name, size); }
int CFImagePropertyDetector::GetColorType(int* type) { return m_detector->GetColorType(type); }
// As with the format name, the form without a size relies on the caller's buffer being large
// enough.
int CFImagePropertyDetector::GetColorType(char* text) { return m_detector->GetColorType(text); }
int CFImagePropertyDetector::GetColorType(char* text, unsigned size) {
  return m_detector->GetColorType(text, size);
}
int CFImagePropertyDetector::GetColorDepth(int* depth) { return m_detector->GetColorDepth(depth); }
int CFImagePropertyDetector::GetRastraDataType(int* type) { return m_detector->GetRastraDataType(type); }
