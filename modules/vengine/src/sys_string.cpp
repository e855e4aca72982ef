// ocSysStringClass: a text owned by the object (length without the zero and
// a heap block of length + 1 bytes, null until a text is set).
#include <cstdlib>
#include <cstring>

#include "class_table.h"
#include "vengine_sys.h"

namespace {

struct StringData {
  std::int32_t length;
  char* text;
};

StringData* data(OCHANDLE object) {
  return ocGetType(object) == OC_TYPE_STRING ? static_cast<StringData*>(ocGetData(object)) : nullptr;
}

// A zero-ended copy of `length` bytes of `a` followed by `b`; null when the
// memory cannot be had or the length does not fit.
char* join(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
  const std::size_t total = aLength + bLength;
  if (total < aLength || total > 0x7fffffffu) return nullptr;
  char* block = static_cast<char*>(std::calloc(total + 1, 1));
  if (!block) return nullptr;
  if (aLength) std::memcpy(block, a, aLength);
  if (bLength) std::memcpy(block + aLength, b, bLength);
  return block;
}

// Replaces the text; the old one is kept when the copy cannot be made.
const char* replace(StringData* d, char* block, std::size_t length) {
  if (!block) return nullptr;
  std::free(d->text);
  d->text = block;
  d->length = static_cast<std::int32_t>(length);
  return d->text;
}

std::int32_t Verify(OCHANDLE object) { return ocGetType(object) == OC_TYPE_STRING ? 1 : 0; }

std::int32_t Notify(OCHANDLE object, std::uint32_t code, OCPARAM parameter) {
  StringData* d = data(object);
  if (!d) return 0;
  if (code == OCN_DESTROYING) {
    std::free(d->text);
    d->text = nullptr;
    d->length = 0;
    return 0;
  }
  if (code == OCN_COPIED) {
    // The byte copy shares the source's text: take a copy of our own.
    d->text = nullptr;
    d->length = 0;
    const StringData* source = data(reinterpret_cast<OCHANDLE>(parameter));
    if (source && source->text) replace(d, join(source->text, std::strlen(source->text), nullptr, 0),
                                        std::strlen(source->text));
    return 1;
  }
  return 0;
}

const char* Set(OCHANDLE object, const char* text) {
  StringData* d = data(object);
  if (!d || !text) return nullptr;
  const std::size_t length = std::strlen(text);
  return replace(d, join(text, length, nullptr, 0), length);
}

const char* Add(OCHANDLE object, const char* text) {
  StringData* d = data(object);
  if (!d || !text) return nullptr;
  const std::size_t old = d->text ? static_cast<std::size_t>(d->length) : 0;
  const std::size_t length = std::strlen(text);
  return replace(d, join(d->text, old, text, length), old + length);
}

OCHANDLE Create(OCHANDLE cls, const char* text) {
  OCHANDLE string = ocCreate(cls, sizeof(StringData), nullptr);
  if (!string || !text) return string;
  if (!Set(string, text)) {
    ocDestroy(string);
    return nullptr;
  }
  return string;
}

const char* Get(OCHANDLE object) {
  StringData* d = data(object);
  return d ? d->text : nullptr;
}

std::int32_t Size(OCHANDLE object) {
  StringData* d = data(object);
  return d ? d->length : 0;
}

std::int32_t Compare(OCHANDLE object, OCHANDLE other) {
  StringData* a = data(object);
  StringData* b = data(other);
  if (!a || !b || a->length != b->length) return 0;
  if (a->length == 0) return 1;
  return std::memcmp(a->text, b->text, static_cast<std::size_t>(a->length)) == 0 ? 1 : 0;
}

OCHANDLE Copy(OCHANDLE object) {
  if (!data(object)) return nullptr;
  return Create(object, Get(object));
}

}  // namespace

OCHANDLE ocInitSysStringClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", Verify),
      ocMethodRow("mNotify", Notify),
      ocMethodRow("mCreate", Create),
      ocMethodRow("mAdd", Add),
      ocMethodRow("mGet", Get),
      ocMethodRow("mSet", Set),
      ocMethodRow("mSize", Size),
      ocMethodRow("mCompare", Compare),
      ocMethodRow("mCopy", Copy),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocSysStringClass", OC_TYPE_STRING, kMethods);
}

OCHANDLE ocCreateString(const char* text) {
  OCHANDLE cls = ocInitSysStringClass();
  return ocMethodAs<OcStringCreateFn>(cls, "mCreate")(cls, text);
}
