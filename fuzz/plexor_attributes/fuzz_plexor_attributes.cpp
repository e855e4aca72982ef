// Input: one byte choosing the reader, then the answer (the bytes that
// arrived; the readers look at no more than 255).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plexor_attributes.h"
#include "plexor_vocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t reader = data[0];
  // A copy of exactly the answer, so that a read past it is caught.
  const std::vector<BYTE> answer(data + 1, data + size);
  const int length = static_cast<int>(answer.size());
  CSScannerAttributes attributes;
  switch (reader % 4) {
    case 0:
      attributes.ParseStandardInquiry(answer.data(), length);
      break;
    case 1:
      attributes.ParseOldInquiry(answer.data(), length);
      break;
    case 2:
      attributes.ParsePage(answer.data(), length);
      break;
    default:
      // Every page reader on the same answer, whatever its page code.
      attributes.ParsePageC0(answer.data(), length);
      attributes.ParsePageC1(answer.data(), length);
      attributes.ParsePageC2(answer.data(), length);
      attributes.ParsePageC3(answer.data(), length);
      attributes.ParsePageC4(answer.data(), length);
      break;
  }
  if (reader & 4) attributes.SetNumeric(naGeneration.GetId(), 4);
  attributes.Adjust();
  for (int id = 0; id < CSScannerAttributes::kTextCount; ++id) (void)attributes.GetText(id)[0];
  for (int i = 0; i <= attributes.NumberOfResolutions(); ++i) (void)attributes.GetResolution(i);
  return 0;
}
