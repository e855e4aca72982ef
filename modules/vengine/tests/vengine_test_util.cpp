/*
 * Records notifications and registers classes for the tests. Objects of the recording class append
 * to one log shared by the whole process, in order of arrival, and nothing here clears it between
 * tests.
 */
#include "vengine_test_util.h"

#include <atomic>

namespace vt {
namespace {
std::int32_t RecordNotify(OCHANDLE object, std::uint32_t code, OCPARAM param) {
  Log().push_back(Note{object, code, param});
  return 0;
}
}  // namespace

std::vector<Note>& Log() {
  static std::vector<Note> log;
  return log;
}

OCHANDLE RecordingClass() {
  static const MethodDef methods[] = {ocMethodRow("mNotify", &RecordNotify), ocMethodEnd()};
  ClassDescriptor d{};
  d.type = 0x7e570100u;
  d.methods = methods;
  return ocRegisterClass("vtRecordingClass", &d);
}

OCHANDLE MakeRecorded() { return ocCreate(RecordingClass(), 16, nullptr); }

std::string UniqueName(const char* stem) {
  // One counter serves all stems, so equal stems still give different names, such as "a#1" and
  // then "a#2".
  static std::atomic<int> counter{0};
  return std::string(stem) + "#" + std::to_string(++counter);
}

OCHANDLE MakeClass(const char* stem, const MethodDef* methods, std::uint32_t type, const PropertyDef* properties) {
  ClassDescriptor d{};
  d.type = type;
  d.methods = methods;
  d.properties = properties;
  return ocRegisterClass(UniqueName(stem).c_str(), &d);
}

}  // namespace vt
