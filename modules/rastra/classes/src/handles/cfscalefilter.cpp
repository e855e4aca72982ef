/*
 * Passes scale changes and error status on to a scale filter that sits in a pipe.
 * CFPipe::AddScaleFilter creates the handle, which is of use only while that filter exists.
 */
#include "rastra_cfscalefilter.h"

#include "rastra_scalefilter.h"

CFScaleFilter::CFScaleFilter(void* filter) : m_filter(static_cast<CIScaleFilter*>(filter)) {}

// The filter belongs to its pipe.
CFScaleFilter::~CFScaleFilter() = default;

int CFScaleFilter::GetLastError() { return m_filter->GetLastError(); }
int CFScaleFilter::GetWarning(int restart) { return m_filter->GetWarning(restart); }
int CFScaleFilter::CheckForWarning(int code) { return m_filter->CheckForWarning(static_cast<CIErrorCode>(code)); }
void CFScaleFilter::InvokeErrorMessage(int code) { m_filter->InvokeErrorMessage(code); }

void CFScaleFilter::SetScale(double horizontal, double vertical) { m_filter->SetScale(horizontal, vertical); }
