// The record file class: appending records through a file object, the
// forward search through a second file object over the same file, and the
// enumeration of user-data records.
#include "dynamic_data.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "records/oc_file.h"

namespace pixtool_records {

constexpr std::size_t kReadAhead = 64 * 1024;

void PutWord(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t GetWord(const std::uint8_t* at) {
  return at[0] | (static_cast<std::uint32_t>(at[1]) << 8) | (static_cast<std::uint32_t>(at[2]) << 16) |
         (static_cast<std::uint32_t>(at[3]) << 24);
}

// An open search: a second file object read ahead in blocks.
struct Search {
  PXHANDLE file = nullptr;
  std::vector<std::uint8_t> ahead;
  std::size_t begin = 0, end = 0;  // unread bytes of `ahead`
  std::int64_t position = 0;       // of the next unread byte in the file

  std::size_t Available() const { return end - begin; }
  // At least n unread bytes in `ahead`; false when the file ends first or a read fails.
  bool Fill(std::size_t n) {
    if (Available() >= n) return true;
    if (begin > 0 && Available() > 0) std::memmove(ahead.data(), ahead.data() + begin, Available());
    end -= begin;
    begin = 0;
    if (ahead.size() < std::max(n, kReadAhead)) ahead.resize(std::max(n, kReadAhead));
    while (end < n) {
      const std::int64_t got = pxFileReadSome(file, ahead.data() + end, static_cast<std::uint32_t>(ahead.size() - end));
      if (got <= 0) return false;
      end += static_cast<std::size_t>(got);
    }
    return true;
  }
  void Take(void* out, std::size_t n) {
    if (out != nullptr) std::memcpy(out, ahead.data() + begin, n);
    begin += n;
    position += static_cast<std::int64_t>(n);
  }
  // Whether n more bytes lie in the file after the unread position.
  bool InsideFile(std::uint32_t n) {
    if (Available() >= n) return true;
    const std::int64_t length = pxFileLength(file);
    return length >= 0 && static_cast<std::int64_t>(n) <= length - position;
  }
};

// The object's data block holds a pointer to this state.
struct RecordFile {
  std::string name;
  PXHANDLE file = nullptr;  // null after "Close"
  PxFileWriteFn* write = nullptr;
  PxFileReadFn* read = nullptr;
  PxFileSetPointerFn* setPointer = nullptr;
  std::uint32_t counter = 0;
  std::uint32_t end = 0;  // where the next record goes: only this object moves its file's position
  std::vector<std::uint8_t> staging;  // header and payload of the record being appended
  Search* search = nullptr;
  std::uint8_t* buffer = nullptr;  // payload of the current record, one 0 byte behind it
  std::uint32_t bufferSize = 0;
};

RecordFile* StateOf(PXHANDLE object) {
  if (!ocVerifyType(object, PX_TYPE_DYNAMIC_DATA)) return nullptr;
  return *static_cast<RecordFile**>(ocGetData(object));
}

void EndSearch(RecordFile* r) {
  if (r->search != nullptr) {
    ocDestroy(r->search->file);
    delete r->search;
    r->search = nullptr;
  }
  std::free(r->buffer);
  r->buffer = nullptr;
  r->bufferSize = 0;
}

void DropFile(RecordFile* r) {
  if (r->file == nullptr) return;
  ocMethodAs<PxFileOpFn>(r->file, "Close")(r->file);
  ocDestroy(r->file);
  r->file = nullptr;
}

// A new object over a file object made for the name and opened by `open`.
PXHANDLE Make(PXHANDLE cls, const char* fileName, const char* open) {
  if (fileName == nullptr) return nullptr;
  PXHANDLE fileClass = pxInitializeFileClass();
  PXHANDLE file = ocMethodAs<PxFileCreateFn>(fileClass, "mCreate")(fileClass, fileName);
  if (file == nullptr) return nullptr;
  auto* r = new RecordFile;
  r->name = fileName;
  r->file = file;
  r->write = ocMethodAs<PxFileWriteFn>(file, "Write");
  r->read = ocMethodAs<PxFileReadFn>(file, "Read");
  r->setPointer = ocMethodAs<PxFileSetPointerFn>(file, "SetPointer");
  PXHANDLE object = ocCreate(cls, sizeof r, &r);
  if (object == nullptr) {
    ocDestroy(file);
    delete r;
    return nullptr;
  }
  ocMethodAs<PxFileOpFn>(file, open)(file);  // a failure shows in the writes
  return object;
}

PXHANDLE Create(PXHANDLE cls, const char* fileName) { return Make(cls, fileName, "OpenNew"); }
PXHANDLE OpenExisting(PXHANDLE cls, const char* fileName) { return Make(cls, fileName, "Open"); }

std::int32_t Verify(PXHANDLE object) { return ocVerifyType(object, PX_TYPE_DYNAMIC_DATA); }

std::int32_t Notify(PXHANDLE object, std::uint32_t code, PxParam) {
  RecordFile* r = StateOf(object);
  if (r != nullptr && code == PXN_DESTROYING) {
    EndSearch(r);
    DropFile(r);
    delete r;
    *static_cast<RecordFile**>(ocGetData(object)) = nullptr;
  }
  return 0;
}

// Appends one record with the payload given in pieces; on a failed write the
// file is cut back to where the record began, so no partial record stays.
std::int32_t Append(RecordFile* r, std::uint32_t kind, const void* first, std::uint32_t firstSize,
                    const void* second, std::uint32_t secondSize) {
  if (r == nullptr || r->file == nullptr) return 0;
  if ((firstSize > 0 && first == nullptr) || (secondSize > 0 && second == nullptr)) return 0;
  const std::uint64_t payload = static_cast<std::uint64_t>(firstSize) + secondSize;
  if (payload > 0xffffffffu - PX_RECORD_HEADER_SIZE) return 0;
  r->staging.resize(PX_RECORD_HEADER_SIZE + payload);
  std::uint8_t* out = r->staging.data();
  PutWord(out, PX_RECORD_MAGIC);
  PutWord(out + 4, kind);
  PutWord(out + 8, static_cast<std::uint32_t>(payload));
  PutWord(out + 12, r->counter);
  if (firstSize > 0) std::memcpy(out + PX_RECORD_HEADER_SIZE, first, firstSize);
  if (secondSize > 0) std::memcpy(out + PX_RECORD_HEADER_SIZE + firstSize, second, secondSize);
  const std::uint32_t bytes = static_cast<std::uint32_t>(r->staging.size());
  if (bytes > 0xffffffffu - r->end) return 0;  // the file's size and positions are 32-bit
  if (r->write(r->file, bytes, out) != 1) {
    ocMethodAs<PxFileSetSizeFn>(r->file, "SetSize")(r->file, r->end);
    return 0;
  }
  r->end += bytes;
  ++r->counter;
  return 1;
}

std::int32_t AddData(PXHANDLE object, std::uint32_t kind, std::uint32_t size, const void* data) {
  return Append(StateOf(object), kind, data, size, nullptr, 0);
}

std::int32_t AddUserData(PXHANDLE object, const char* name, const void* data, std::uint32_t size) {
  if (name == nullptr) return 0;
  const std::size_t nameSize = std::strlen(name) + 1;
  if (nameSize > 0xffffffffu) return 0;
  return Append(StateOf(object), PX_RECORD_USER_DATA, name, static_cast<std::uint32_t>(nameSize), data, size);
}

std::int32_t AddText(PXHANDLE object, std::uint32_t kind, const char* format, va_list arguments) {
  if (format == nullptr) return 0;
  char text[PX_FORMAT_BUFFER_SIZE];
  if (std::vsnprintf(text, sizeof text, format, arguments) < 0) return 0;
  const auto size = static_cast<std::uint32_t>(std::strlen(text) + 1);
  return Append(StateOf(object), kind, text, size, nullptr, 0);
}

// "AddString" and "AddDebugString": a text record of their kind.
template <std::uint32_t Kind>
std::int32_t AddKindString(PXHANDLE object, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::int32_t result = AddText(object, Kind, format, arguments);
  va_end(arguments);
  return result;
}

std::int32_t Clear(PXHANDLE object) {
  RecordFile* r = StateOf(object);
  if (r == nullptr || r->file == nullptr) return 0;
  r->counter = 0;
  r->end = 0;
  EndSearch(r);
  r->setPointer(r->file, PX_FILE_BEGIN, 0);
  return ocMethodAs<PxFileSetSizeFn>(r->file, "SetSize")(r->file, 0) != 0 ? 1 : 0;
}

const char* FileName(PXHANDLE object) {
  const RecordFile* r = StateOf(object);
  return r == nullptr ? nullptr : r->name.c_str();
}

std::int32_t Close(PXHANDLE object) {
  RecordFile* r = StateOf(object);
  if (r == nullptr || r->file == nullptr) return 0;
  EndSearch(r);
  DropFile(r);
  return 1;
}

// The next record of the open search: its payload (held in the object's
// buffer), kind and size; null at the end of the file, on a header without
// the magic word, on a payload that would reach past the end of the file, or
// when memory runs out (which also ends the search).
std::uint8_t* NextRecord(RecordFile* r, std::uint32_t* kind, std::uint32_t* size) {
  Search* s = r->search;
  if (s == nullptr || r->file == nullptr || !s->Fill(PX_RECORD_HEADER_SIZE)) return nullptr;
  std::uint8_t header[PX_RECORD_HEADER_SIZE];
  std::memcpy(header, s->ahead.data() + s->begin, sizeof header);
  const std::uint32_t payload = GetWord(header + 8);
  if (GetWord(header) != PX_RECORD_MAGIC) return nullptr;
  s->Take(nullptr, sizeof header);
  if (!s->InsideFile(payload)) return nullptr;
  if (size != nullptr) *size = payload;
  if (kind != nullptr) *kind = GetWord(header + 4);
  if (r->buffer == nullptr || r->bufferSize != payload) {
    std::free(r->buffer);
    r->buffer = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(payload) + 1));
    r->bufferSize = payload;
    if (r->buffer == nullptr) {
      EndSearch(r);
      return nullptr;
    }
  }
  if (!s->Fill(payload)) return nullptr;
  s->Take(r->buffer, payload);
  r->buffer[payload] = 0;
  return r->buffer;
}

// Skips one record of the open search; false as NextRecord fails.
bool SkipRecord(RecordFile* r) {
  Search* s = r->search;
  if (!s->Fill(PX_RECORD_HEADER_SIZE)) return false;
  std::uint8_t header[PX_RECORD_HEADER_SIZE];
  s->Take(header, sizeof header);
  std::uint32_t payload = GetWord(header + 8);
  if (GetWord(header) != PX_RECORD_MAGIC || !s->InsideFile(payload)) return false;
  while (payload > 0) {
    const std::uint32_t step = static_cast<std::uint32_t>(std::min<std::size_t>(payload, kReadAhead));
    if (!s->Fill(step)) return false;
    s->Take(nullptr, step);
    payload -= step;
  }
  return true;
}

// Opens a search: false when one is open or the second file object cannot be made or opened.
bool StartSearch(RecordFile* r) {
  if (r->file == nullptr || r->search != nullptr || r->buffer != nullptr) return false;
  PXHANDLE fileClass = pxInitializeFileClass();
  PXHANDLE file = ocMethodAs<PxFileCreateFn>(fileClass, "mCreate")(fileClass, r->name.c_str());
  if (file == nullptr) return false;
  if (ocMethodAs<PxFileOpFn>(file, "Open")(file) != 1) {
    ocDestroy(file);
    return false;
  }
  r->search = new Search;
  r->search->file = file;
  return true;
}

void* FindStart(PXHANDLE object, std::int32_t skip, std::uint32_t* size) {
  RecordFile* r = StateOf(object);
  if (r == nullptr || !StartSearch(r)) return nullptr;
  for (; skip > 0; --skip) {
    if (!SkipRecord(r)) return nullptr;
  }
  return NextRecord(r, nullptr, size);
}

void* FindNext(PXHANDLE object, std::uint32_t* size) {
  RecordFile* r = StateOf(object);
  return r != nullptr ? NextRecord(r, nullptr, size) : nullptr;
}

std::int32_t FindStop(PXHANDLE object) {
  RecordFile* r = StateOf(object);
  if (r == nullptr || (r->search == nullptr && r->buffer == nullptr)) return 0;
  EndSearch(r);
  return 1;
}

std::int32_t EnumUserData(PXHANDLE object, const char* name, PxEnumUserDataProc callback, PxParam user) {
  RecordFile* r = StateOf(object);
  if (r == nullptr || callback == nullptr || !StartSearch(r)) return 0;
  std::uint32_t kind = 0, size = 0;
  std::uint8_t* payload = NextRecord(r, &kind, &size);
  if (payload == nullptr) {
    EndSearch(r);
    return 0;
  }
  for (; payload != nullptr; payload = NextRecord(r, &kind, &size)) {
    if (kind != PX_RECORD_USER_DATA || size == 0) continue;
    const void* end = std::memchr(payload, 0, size);
    if (end == nullptr) continue;  // a name without its NUL
    if (name != nullptr && std::strcmp(name, reinterpret_cast<const char*>(payload)) != 0) continue;
    if (callback(object, user, static_cast<const std::uint8_t*>(end) + 1) == 0) break;
    if (StateOf(object) != r) return 1;  // the callback destroyed the object
  }
  EndSearch(r);
  return 1;
}

}  // namespace pixtool_records

extern "C" PXHANDLE InitializeDynamicData() {
  using namespace pixtool_records;
  pxInitializeFileClass();
  static const PxPropertyDef properties[] = {{"pObject", 0}, {nullptr, 0}};
  static const PxMethodDef methods[] = {
      pxMethodRow("mCreate", 0, &Create),
      pxMethodRow("mVerify", 0, &Verify),
      pxMethodRow("mNotify", 0, &Notify),
      pxMethodRow("AddData", 0, &AddData),
      pxMethodRow("AddUserData", 0, &AddUserData),
      pxMethodRow("AddString", 0, &AddKindString<PX_RECORD_STRING>),
      pxMethodRow("AddDebugString", 0, &AddKindString<PX_RECORD_DEBUG_STRING>),
      pxMethodRow("Clear", 0, &Clear),
      pxMethodRow("Close", 0, &Close),
      pxMethodRow("mOpen", 0, &OpenExisting),
      pxMethodRow("FindStart", 0, &FindStart),
      pxMethodRow("FindNext", 0, &FindNext),
      pxMethodRow("FindStop", 0, &FindStop),
      pxMethodRow("EnumUserData", 0, &EnumUserData),
      pxMethodRow("GetFileName", 0, &FileName),
      pxMethodEnd(),
  };
  static const PxClassDescriptor descriptor{nullptr, PX_TYPE_DYNAMIC_DATA, {0, 0}, nullptr, properties, methods};
  return ocRegisterClass("ocDynamicDataClass", &descriptor);
}
