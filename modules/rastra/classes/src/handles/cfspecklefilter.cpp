/*
 * Passes settings and error queries on to a CISpeckleFilter that it borrows and does not delete,
 * so the filter has to outlive the last call made through the wrapper.
 */
#include "rastra_cfspecklefilter.h"

#include "rastra_specklefilter.h"

// The pointer must have been converted to void* from a CISpeckleFilter*, since this cast neither
// checks nor adjusts it.
CFSpeckleFilter::CFSpeckleFilter(void* filter) : m_filter(static_cast<CISpeckleFilter*>(filter)) {}

// The filter belongs to its pipe.
CFSpeckleFilter::~CFSpeckleFilter() = default;

int CFSpeckleFilter::GetLastError() { return m_filter->GetLastError(); }
int CFSpeckleFilter::GetWarning(int restart) { return m_filter->GetWarning(restart); }
int CFSpeckleFilter::CheckForWarning(int code) { return m_filter->CheckForWarning(static_cast<CIErrorCode>(code)); }
void CFSpeckleFilter::InvokeErrorMessage(int code) { m_filter->InvokeErrorMessage(code); }

void CFSpeckleFilter::SetSpeckleSize(unsigned char size) { m_filter->SetSpeckleSize(size); }
unsigned char CFSpeckleFilter::GetSpeckleSize() { return m_filter->GetSpeckleSize(); }
void CFSpeckleFilter::EnableDespeckling(int enable) { m_filter->EnableDespeckling(enable); }
void CFSpeckleFilter::EnableHoleFilling(int enable) { m_filter->EnableHoleFilling(enable); }
