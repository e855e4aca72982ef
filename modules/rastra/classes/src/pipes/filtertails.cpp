// The pipes' tails: the queue that keeps copies of the lines for a caller
// to take, and the tail that writes lines to an output device.
#include "rastra_filtertails.h"

#include <algorithm>
#include <cstring>

CIFilterDQTail::CIFilterDQTail() = default;

CIFilterDQTail::~CIFilterDQTail() { Discard(); }

int CIFilterDQTail::Put(CIImageData* line) {
  if (!line) return Fail(CI_ERR_PIPE);
  CIImageData* copy = nullptr;
  if (line->GetDataType() == CI_DT_PLANES) {
    // Three planes of `width` bytes, kept one after the other.
    const std::size_t width = static_cast<std::size_t>(std::max(line->GetWidth(), 0));
    // Only what no plane fills is cleared: a wide line's copy is written once.
    unsigned char* bytes = new unsigned char[std::max<std::size_t>(3 * width, 3)];
    if (width == 0) std::memset(bytes, 0, 3);
    const unsigned char* planes[3] = {&line->R(), &line->G(), &line->B()};
    for (int i = 0; i < 3; ++i) {
      if (planes[i]) {
        std::memcpy(bytes + i * width, planes[i], width);
      } else {
        std::memset(bytes + i * width, 0, width);
      }
    }
    copy = new CIImageData(bytes, bytes + width, bytes + 2 * width, line->GetWidth(), line->GetDistance(),
                           CI_DT_PLANES);
  } else {
    const int length = line->GetBufferLength();
    // At least the three bytes that SetBuffer points R, G and B at; only
    // what the line does not fill is cleared.
    const int size = std::max(length, 3);
    unsigned char* bytes = new unsigned char[size];
    const unsigned char* from = line->GetBuffer();
    const int copied = from ? std::max(length, 0) : 0;
    if (copied > 0) std::memcpy(bytes, from, static_cast<std::size_t>(copied));
    std::memset(bytes + copied, 0, static_cast<std::size_t>(size - copied));
    copy = new CIImageData(*line);
    copy->SetBuffer(bytes, 0);
  }
  copy->SetDirection(line->GetDirection());
  m_queue.push_back(copy);
  return 1;
}

int CIFilterDQTail::Get(CIImageData** line, unsigned char** buffer) {
  if (m_queue.empty()) {
    if (line) *line = nullptr;
    if (buffer) *buffer = nullptr;
    return Fail(CI_ERR_END_OF_DATA);
  }
  if (!line || !buffer) return Fail(CI_ERR_PIPE);
  CIImageData* first = m_queue.front();
  m_queue.pop_front();
  *line = first;
  *buffer = first->GetBuffer();
  return 1;
}

void CIFilterDQTail::Discard() {
  for (CIImageData* line : m_queue) {
    delete[] line->GetBuffer();
    delete line;
  }
  m_queue.clear();
}

CIFilterODTail::CIFilterODTail(CIOutputDevice* output)
    : CIFilter(output ? output->GetPalette() : nullptr), m_output(output) {}

int CIFilterODTail::Put(CIImageData* line) {
  if (!m_output || !line) return Fail(CI_ERR_PIPE);
  if (m_output->Write(line)) return 1;
  return Fail(m_output->GetLastError());
}

int CIFilterODTail::Abort() {
  if (m_output) m_output->Cancel();
  return 1;
}
