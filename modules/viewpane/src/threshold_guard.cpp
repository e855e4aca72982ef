/*
 * Gives a view engine a threshold filter until the guard goes or Remove is called, and only for
 * two input types.
 */
#include "threshold_guard.h"

#include "vengine_filters.h"
#include "vengine_view.h"

namespace {
// Engine input types that hold bilevel lines.
constexpr std::int32_t kRunLengthInput = 1;
constexpr std::int32_t kOneBitInput = 2;
}  // namespace

ThresholdGuard::ThresholdGuard(OCHANDLE engine) {
  if (!engine) return;
  const std::int32_t input = ocMethodAs<OcViewActionFn>(engine, "mGetInputType")(engine);
  if (input != kRunLengthInput && input != kOneBitInput) return;
  m_filter = ocMethodAs<OcViewCreateStockFilterFn>(engine, "mCreateStockFilter")(engine, OC_STOCK_THRESHOLD);
  if (m_filter) ocMethodAs<OcViewSetFilterFn>(engine, "mSetFilter")(engine, m_filter, 0);
}

// Clearing the handle lets the destructor run after an explicit call without destroying the filter
// twice.
void ThresholdGuard::Remove() {
  if (m_filter) ocDestroy(m_filter);
  m_filter = nullptr;
}
