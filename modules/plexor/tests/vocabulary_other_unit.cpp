// A second compilation unit with its own copies of the vocabulary.
#include "plexor_vocabulary.h"

const CXStringEnum& OtherUnitScanStarted() { return NOTIFY_SCAN_STARTED; }
const CXStringEnum& OtherUnitReady() { return S_READY; }
const CSNumericAttribute& OtherUnitBufferSize() { return naBufferSize; }
