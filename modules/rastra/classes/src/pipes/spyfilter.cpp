// The spy filter: a callback per line and one at the end of the image.
#include "rastra_spyfilter.h"

CISpyFilter::CISpyFilter(void* user, Callback callback, CIPalette* palette)
    : CIFilter(palette), m_user(user), m_callback(callback) {}

int CISpyFilter::Open() {
  m_endReported = false;
  return 1;
}

int CISpyFilter::Put(CIImageData* line) {
  if (!line) return Fail(CI_ERR_PIPE);
  if (m_callback) m_callback(m_user, line, 0);
  return PutNext(line);
}

int CISpyFilter::Process() {
  if (!m_endReported) {
    m_endReported = true;
    if (m_callback) m_callback(m_user, nullptr, 1);
  }
  return 0;
}
