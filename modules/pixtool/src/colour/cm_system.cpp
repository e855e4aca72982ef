// The colour measurement class: its methods and its registration.
#include "cm_system.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

namespace pixtool_measurements {
namespace {

// Keeps one data block per object, a header followed by a number of patch records fixed at
// creation, and serves it through functions registered by name. The accessors first check the
// object's type, and those for a single patch also check the index, so a bad handle or index gives
// 0 or null and changes nothing. Averaging several objects takes a fixed order: CopyValues once,
// AddValues for each further object, then DivValues by the number combined. Lists handed out are
// separate heap copies that go back through ReleaseList.
PxCmSystemData* DataOf(PXHANDLE object) {
  return ocVerifyType(object, PX_TYPE_CM_SYSTEM) ? static_cast<PxCmSystemData*>(ocGetData(object)) : nullptr;
}

// The patch records follow the header in the same block.
PxCmRecord* Patches(PxCmSystemData* data) {
  // The offset is the same header size that Create puts in front of the records when it sizes the
  // block; the two must change together, or the last record would reach past the end.
  return reinterpret_cast<PxCmRecord*>(reinterpret_cast<unsigned char*>(data) + sizeof(PxCmSystemData));
}

// The patch record of that index, or null for an invalid object or an index outside the records.
PxCmRecord* PatchOf(PXHANDLE object, std::int32_t index) {
  PxCmSystemData* data = DataOf(object);
  // With a count of 3, indexes 0 to 2 pass and 3 gives null; with a count of 0 no index passes.
  if (data == nullptr || index < 0 || index >= data->count) return nullptr;
  return Patches(data) + index;
}

void Store(double* to, double a, double b, double c) {
  to[0] = a;
  to[1] = b;
  to[2] = c;
}

void Fetch(const double* from, double* a, double* b, double* c) {
  // Each output is optional, so a caller may ask for a single component and pass null for the
  // rest.
  if (a != nullptr) *a = from[0];
  if (b != nullptr) *b = from[1];
  if (c != nullptr) *c = from[2];
}

// Largest count whose block size still fits the object core's size argument.
constexpr std::int32_t kMostRecords =
    static_cast<std::int32_t>((std::numeric_limits<std::int32_t>::max() - sizeof(PxCmSystemData)) / sizeof(PxCmRecord));

PXHANDLE Create(PXHANDLE cls, std::int32_t count) {
  // Checked before the size is computed, so the block size stays within a signed 32-bit value. A
  // count of 0 is accepted and gives an object with a header only.
  if (count < 0 || count > kMostRecords) return nullptr;
  const std::size_t size = sizeof(PxCmSystemData) + static_cast<std::size_t>(count) * sizeof(PxCmRecord);
  PXHANDLE object = ocCreate(cls, size, nullptr);  // zero-filled
  // The only place that sets count. The bounds checks and loops rely on it matching the size
  // allocated above, so it must not change later.
  if (object != nullptr) static_cast<PxCmSystemData*>(ocGetData(object))->count = count;
  return object;
}

std::int32_t Verify(PXHANDLE object) { return ocVerifyType(object, PX_TYPE_CM_SYSTEM); }
std::int32_t Notify(PXHANDLE, std::uint32_t, PxParam) { return 0; }
PxParam GetProp(PXHANDLE, std::int32_t) { return 0; }
PxParam SetProp(PXHANDLE, std::int32_t, PxParam) { return 0; }

std::uint32_t GetCameraID(PXHANDLE object) {
  const PxCmSystemData* data = DataOf(object);
  // 0 is returned for a wrong object and also for a new one whose id has not been set, so it does
  // not tell the two apart.
  return data != nullptr ? data->cameraId : 0;
}

std::int32_t SetCameraID(PXHANDLE object, std::uint32_t id) {
  PxCmSystemData* data = DataOf(object);
  if (data == nullptr) return 0;
  data->cameraId = id;
  return 1;
}

// "SetValue" and "SetXyzValue": one triple of the patch record.
template <double (PxCmRecord::*Field)[3]>
std::int32_t SetTriple(PXHANDLE object, std::int32_t index, double a, double b, double c) {
  PxCmRecord* patch = PatchOf(object, index);
  if (patch == nullptr) return 0;
  // The template argument picks the triple at compile time: "SetValue" writes value and
  // "SetXyzValue" writes reference, both behind the same index check.
  Store(patch->*Field, a, b, c);
  return 1;
}

std::int32_t GetValue(PXHANDLE object, std::int32_t index, double* red, double* green, double* blue) {
  const PxCmRecord* patch = PatchOf(object, index);
  if (patch == nullptr) return 0;
  Fetch(patch->value, red, green, blue);
  return 1;
}

std::int32_t GetPos(PXHANDLE object, std::int32_t index, std::int32_t* column, std::int32_t* row) {
  const PxCmRecord* patch = PatchOf(object, index);
  if (patch == nullptr) return 0;
  if (column != nullptr) *column = patch->column;
  if (row != nullptr) *row = patch->row;
  return 1;
}

std::int32_t SetPos(PXHANDLE object, std::int32_t index, std::int32_t column, std::int32_t row) {
  PxCmRecord* patch = PatchOf(object, index);
  if (patch == nullptr) return 0;
  patch->column = column;
  patch->row = row;
  return 1;
}

// The white point, black point and background share their accessors.
template <PxCmRecord PxCmSystemData::*Field>
std::int32_t GetPoint(PXHANDLE object, double* red, double* green, double* blue) {
  PxCmSystemData* data = DataOf(object);
  if (data == nullptr) return 0;
  const PxCmRecord& record = data->*Field;
  Fetch(record.value, red, green, blue);
  // The result is the set flag, not plain success: a point that was never set still writes its
  // zeros to the outputs and returns 0. For a wrong object the outputs stay untouched.
  return static_cast<std::int32_t>(record.set);
}

template <PxCmRecord PxCmSystemData::*Field>
std::int32_t SetPoint(PXHANDLE object, double red, double green, double blue) {
  PxCmSystemData* data = DataOf(object);
  if (data == nullptr) return 0;
  PxCmRecord& record = data->*Field;
  Store(record.value, red, green, blue);
  // Marks the point as given even when the colour is 0, 0, 0, which the zero-filled block alone
  // could not show.
  record.set = 1;
  return 1;
}

// Both objects valid and holding the same number of patch records; the
// other object is read record for record, so a smaller one is refused.
bool Combinable(PxCmSystemData* data, PxCmSystemData* other) {
  return data != nullptr && other != nullptr && data->count == other->count;
}

std::int32_t CopyValues(PXHANDLE object, PXHANDLE other) {
  PxCmSystemData* data = DataOf(object);
  PxCmSystemData* from = DataOf(other);
  if (!Combinable(data, from)) return 0;
  // memcpy must not be given overlapping ranges, so copying an object onto itself is skipped and
  // still counts as success. Otherwise whole records are copied, so positions and reference
  // triples come along with the measured values.
  if (data != from)
    std::memcpy(Patches(data), Patches(from), sizeof(PxCmRecord) * static_cast<std::size_t>(data->count));
  return 1;
}

std::int32_t AddValues(PXHANDLE object, PXHANDLE other) {
  PxCmSystemData* data = DataOf(object);
  PxCmSystemData* from = DataOf(other);
  if (!Combinable(data, from)) return 0;
  for (std::int32_t i = 0; i < data->count; ++i) {
    // Only value is summed; reference and position stay those of the target. Copying a 10, adding
    // a 20 and dividing by 2 leaves 15.
    for (int c = 0; c < 3; ++c) Patches(data)[i].value[c] += Patches(from)[i].value[c];
  }
  return 1;
}

// A divisor of 0 would turn every value into an infinity or NaN: refused, nothing changed.
std::int32_t DivValues(PXHANDLE object, double divisor) {
  PxCmSystemData* data = DataOf(object);
  // NaN needs its own test because it compares unequal to 0.0.
  if (data == nullptr || divisor == 0.0 || std::isnan(divisor)) return 0;
  for (std::int32_t i = 0; i < data->count; ++i) {
    // Divides in place, so a second call divides the already averaged values again.
    for (double& v : Patches(data)[i].value) v /= divisor;
  }
  return 1;
}

// A heap list of the count triples of one field of the patch records.
template <double (PxCmRecord::*Field)[3]>
double* CreateList(PXHANDLE object, std::int32_t* count) {
  PxCmSystemData* data = DataOf(object);
  // Null stands for a wrong object, no records or no memory, and in each case the caller's count
  // is left as it was; it should be initialised before the call.
  if (data == nullptr || data->count <= 0) return nullptr;
  auto* list = new (std::nothrow) double[static_cast<std::size_t>(data->count) * 3];
  if (list == nullptr) return nullptr;
  // 3 * i cannot overflow: the count is capped by kMostRecords, and one record takes far more than
  // three bytes. Patch 2 lands at elements 6 to 8.
  for (std::int32_t i = 0; i < data->count; ++i) std::memcpy(list + 3 * i, Patches(data)[i].*Field, 3 * sizeof(double));
  if (count != nullptr) *count = data->count;
  return list;
}

std::int32_t ReleaseList(PXHANDLE, double* list) {
  if (list == nullptr) return 0;
  // Matches the new[] in CreateList, so the pointer must be the start of such a list and is
  // released once. The object handle is ignored.
  delete[] list;
  return 1;
}

}  // namespace
}  // namespace pixtool_measurements

PXHANDLE pxInitializeCmSystemClass() {
  using namespace pixtool_measurements;
  static const PxPropertyDef properties[] = {{"pObject", 0}, {nullptr, 0}};
  // Callers find these functions by name and cast them to a function type, so a changed name or
  // signature here shows up only at run time. "SetXyzValue" and "CreateRefList" work on the same
  // reference triple.
  static const PxMethodDef methods[] = {
      pxMethodRow("mCreate", 0, &Create),
      pxMethodRow("mVerify", 0, &Verify),
      pxMethodRow("mNotify", 0, &Notify),
      pxMethodRow("mGetProp", 0, &GetProp),
      pxMethodRow("mSetProp", 0, &SetProp),
      pxMethodRow("GetCameraID", 0, &GetCameraID),
      pxMethodRow("SetCameraID", 0, &SetCameraID),
      pxMethodRow("SetValue", 0, &SetTriple<&PxCmRecord::value>),
      pxMethodRow("GetValue", 0, &GetValue),
      pxMethodRow("SetXyzValue", 0, &SetTriple<&PxCmRecord::reference>),
      pxMethodRow("GetPos", 0, &GetPos),
      pxMethodRow("SetPos", 0, &SetPos),
      pxMethodRow("GetWhitePoint", 0, &GetPoint<&PxCmSystemData::whitePoint>),
      pxMethodRow("GetBlackPoint", 0, &GetPoint<&PxCmSystemData::blackPoint>),
      pxMethodRow("GetBackground", 0, &GetPoint<&PxCmSystemData::background>),
      pxMethodRow("SetWhitePoint", 0, &SetPoint<&PxCmSystemData::whitePoint>),
      pxMethodRow("SetBlackPoint", 0, &SetPoint<&PxCmSystemData::blackPoint>),
      pxMethodRow("SetBackground", 0, &SetPoint<&PxCmSystemData::background>),
      pxMethodRow("CopyValues", 0, &CopyValues),
      pxMethodRow("AddValues", 0, &AddValues),
      pxMethodRow("DivValues", 0, &DivValues),
      pxMethodRow("CreateColorList", 0, &CreateList<&PxCmRecord::value>),
      pxMethodRow("CreateRefList", 0, &CreateList<&PxCmRecord::reference>),
      pxMethodRow("ReleaseList", 0, &ReleaseList),
      pxMethodEnd(),
  };
  // Static, like the two tables it points to, so the addresses stay valid after the return. The
  // fit calls this function again for each averaging, and the tables are not rebuilt.
  static const PxClassDescriptor descriptor{nullptr, PX_TYPE_CM_SYSTEM, {0, 0}, nullptr, properties, methods};
  return ocRegisterClass("ocCmSystemClass", &descriptor);
}
