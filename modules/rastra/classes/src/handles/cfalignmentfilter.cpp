/*
 * Passes error status and aligned-size queries on to an alignment filter.
 * CFPipe::AddAlignmentFilter builds this handle around a filter that it has also given to a pipe,
 * so the handle must not be used after that filter is gone.
 */
#include "rastra_cfalignmentfilter.h"

#include "rastra_alignmentfilter.h"

CFAlignmentFilter::CFAlignmentFilter(void* filter) : m_filter(static_cast<CIAlignmentFilter*>(filter)) {}

// The filter belongs to its pipe.
CFAlignmentFilter::~CFAlignmentFilter() = default;

int CFAlignmentFilter::GetLastError() { return m_filter->GetLastError(); }
int CFAlignmentFilter::GetWarning(int restart) { return m_filter->GetWarning(restart); }
int CFAlignmentFilter::CheckForWarning(int code) { return m_filter->CheckForWarning(static_cast<CIErrorCode>(code)); }
void CFAlignmentFilter::InvokeErrorMessage(int code) { m_filter->InvokeErrorMessage(code); }

int CFAlignmentFilter::GetAlignedWidth() { return m_filter->GetAlignedWidth(); }
int CFAlignmentFilter::GetAlignedHeight() { return m_filter->GetAlignedHeight(); }
