// The converter manager: one converter child for the image's data type and,
// once the view engine links it, a filter manager child; it brackets each
// drawing pass with its own recursive lock and a work buffer of one row.
//
// Pass state: the lock's owner and its nesting depth are kept beside the
// lock. Only the owner changes the depth, the work buffer and the filter
// pass; a thread that does not own the lock finds owner != itself and leaves
// them alone ("mStop" without its "mStart" answers 0 and releases nothing).
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

#include "class_table.h"
#include "vengine_bitmap.h"
#include "vengine_convert.h"

namespace {

constexpr const char* kClassName = "ocConverterManagerClass";
constexpr const char* kFilterManagerClass = "ocFilterManagerClass";

// The lock of one manager and who holds it; made on OCN_CREATED and for each
// copy, deleted on OCN_DESTROYING.
struct PassLock {
  std::recursive_mutex mutex;
  std::atomic<std::thread::id> owner{};
  std::int32_t depth = 0;      // mStart calls not yet matched by mStop; the owner's
  bool filterStarted = false;  // the outermost mStart started the filter manager
};

struct ManagerRecord {
  PassLock* lock;
  OCHANDLE converter;
  OCHANDLE filterManager;
  std::int32_t highestRow;
  std::uint32_t* work;  // the pass's row of 32-bit words
  std::int32_t workWords;
  OCHANDLE bitmapClass;
  OcBmManagerCreateFn* createBitmap;
  // The filter manager's methods.
  OcFilterGetOutBppFn* fmGetOutBpp;
  OcFilterPaletteFn* fmPrePalette;
  OcFilterPaletteFn* fmSubPalette;
  OcFilterProcessFn* fmProcess;
  OcFilterStartFn* fmStart;
  OcFilterStopFn* fmStop;
  // The converter's methods.
  OcConverterCreateBitmapFn* cvCreateBitmap;
  OcStoreInsertFn* cvInsert;
  OcConverterConvertFn* cvConvert;
  OcConverterValueFn* cvGetOutputType;
  OcConverterResizeFn* cvResize;
};

ManagerRecord* Rec(OCHANDLE manager) {
  return vengine_classes::IsOfClass(manager, kClassName) ? static_cast<ManagerRecord*>(ocGetData(manager)) : nullptr;
}

void BindConverter(ManagerRecord* m, OCHANDLE converter) {
  m->converter = converter;
  m->cvCreateBitmap = ocMethodAs<OcConverterCreateBitmapFn>(converter, "mCreateBitmap");
  m->cvInsert = ocMethodAs<OcStoreInsertFn>(converter, "mInsert");
  m->cvConvert = ocMethodAs<OcConverterConvertFn>(converter, "mConvert");
  m->cvGetOutputType = ocMethodAs<OcConverterValueFn>(converter, "mGetOutputType");
  m->cvResize = ocMethodAs<OcConverterResizeFn>(converter, "mResize");
}

void BindFilterManager(ManagerRecord* m, OCHANDLE filterManager) {
  m->filterManager = filterManager;
  m->fmGetOutBpp = ocMethodAs<OcFilterGetOutBppFn>(filterManager, "mGetOutBpp");
  m->fmPrePalette = ocMethodAs<OcFilterPaletteFn>(filterManager, "mPrePalette");
  m->fmSubPalette = ocMethodAs<OcFilterPaletteFn>(filterManager, "mSubPalette");
  m->fmProcess = ocMethodAs<OcFilterProcessFn>(filterManager, "mProcess");
  m->fmStart = ocMethodAs<OcFilterStartFn>(filterManager, "mStart");
  m->fmStop = ocMethodAs<OcFilterStopFn>(filterManager, "mStop");
}

// Caches a converter (by its ID) or a filter manager (by its class name).
void Adopt(ManagerRecord* m, OCHANDLE child) {
  if (ocGetID(child) == OC_ID_CONVERTER)
    BindConverter(m, child);
  else if (vengine_classes::IsOfClass(child, kFilterManagerClass))
    BindFilterManager(m, child);
}

bool IsChildOf(OCHANDLE child, OCHANDLE parent) { return child && ocFindParent(child) == parent; }

std::int32_t Verify(OCHANDLE manager) { return ocGetType(manager) == OC_TYPE_CONVERTER_MANAGER ? 1 : 0; }

// A copy comes out idle: a lock of its own, no pass, no work buffer, and the
// converter and filter manager among its own children (null when a child
// could not be copied).
void BecomeIdleCopy(OCHANDLE manager, ManagerRecord* m, const ManagerRecord* source) {
  if (!m->lock || (source && m->lock == source->lock)) m->lock = new (std::nothrow) PassLock;
  m->work = nullptr;
  m->workWords = 0;
  BindConverter(m, nullptr);
  BindFilterManager(m, nullptr);
  for (OCHANDLE c = ocFind(manager, OCF_FIRST_CHILD, 15); c; c = ocFind(c, OCF_NEXT, 15)) Adopt(m, c);
}

std::int32_t Notify(OCHANDLE manager, std::uint32_t code, OCPARAM param) {
  ManagerRecord* m = Rec(manager);
  if (!m) return 0;
  const OCHANDLE object = reinterpret_cast<OCHANDLE>(param);
  switch (code) {
    case OCN_CREATED:
      // Also sent to a copy, whose block still names the source's lock.
      m->lock = new (std::nothrow) PassLock;
      m->bitmapClass = ocInitBitmapClass();
      m->createBitmap = ocMethodAs<OcBmManagerCreateFn>(m->bitmapClass, "mCreate");
      return 0;
    case OCN_DESTROYING:
      std::free(m->work);
      m->work = nullptr;
      delete m->lock;
      m->lock = nullptr;
      return 0;
    case OCN_COPIED: BecomeIdleCopy(manager, m, Rec(object)); return 0;
    case OCN_CHILD_LINKED:
      if (IsChildOf(object, manager)) Adopt(m, object);
      return 0;
    case OCN_CHILD_UNLINKED:
      if (object && object == m->converter) BindConverter(m, nullptr);
      if (object && object == m->filterManager) BindFilterManager(m, nullptr);
      return 0;
    case OCN_DATA_ROWS:
      if (param > m->highestRow && param <= std::numeric_limits<std::int32_t>::max())
        m->highestRow = static_cast<std::int32_t>(param);
      ocNotify(m->converter, OCN_DATA_ROWS, param);
      return 0;
    default: return 0;
  }
}

OCHANDLE ConverterClassOf(std::int32_t type) {
  switch (type) {
    case OC_DATA_RUN_LENGTH: return ocInitConverter1BppRunClass();
    case OC_DATA_1BPP: return ocInitConverter1BppClass();
    case OC_DATA_4BPP: return ocInitConverter4BppClass();
    case OC_DATA_8BPP: return ocInitConverter8BppClass();
    case OC_DATA_24BPP:
    case OC_DATA_32BPP: return ocInitConverter24BppClass();
    default: return nullptr;
  }
}

// A manager with the converter for the type; a type without a converter
// class gives a manager without one. Null when the record, its lock or a
// converter that the type has cannot be made.
OCHANDLE Create(OCHANDLE cls, std::uint32_t id, OCHANDLE dataManager, std::int32_t type, std::int32_t width,
                std::int32_t height) {
  const ManagerRecord init{};
  OCHANDLE manager = ocCreate(ocGetClass(cls), sizeof(ManagerRecord), &init);
  ManagerRecord* m = Rec(manager);
  if (!m || !m->lock) {
    ocDestroy(manager);
    return nullptr;
  }
  ocSetID(manager, id);
  BindConverter(m, nullptr);
  BindFilterManager(m, nullptr);
  if (OCHANDLE converterClass = ConverterClassOf(type)) {
    OCHANDLE converter =
        ocMethodAs<OcConverterCreateFn>(converterClass, "mCreate")(converterClass, id, dataManager, width, height);
    if (!converter) {
      ocDestroy(manager);
      return nullptr;
    }
    ocSetID(converter, OC_ID_CONVERTER);
    ocLinkAsChild(manager, converter);
    ocMethodAs<OcConverterSetDataManagerFn>(converter, "mSetDataManager")(converter, dataManager);
  }
  return manager;
}

// The output type code of a depth in bits.
std::int32_t TypeOfDepth(std::int32_t bits) {
  switch (bits) {
    case 1: return OC_DATA_1BPP;
    case 4: return OC_DATA_4BPP;
    case 8: return OC_DATA_8BPP;
    case 16: return OC_DATA_16BPP;
    case 24: return OC_DATA_24BPP;
    case 32: return OC_DATA_32BPP;
    default: return 0;
  }
}

OCHANDLE ManagerCreateBitmap(OCHANDLE manager, double width, double height) {
  ManagerRecord* m = Rec(manager);
  if (!m) return nullptr;
  if (const std::int32_t depth = m->fmGetOutBpp(m->filterManager)) {
    if (!std::isfinite(width) || !std::isfinite(height)) return nullptr;
    const double w = std::trunc(width), h = std::trunc(height);
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    if (w < 0 || h < 0 || w > kMax || h > kMax || !m->createBitmap) return nullptr;
    return m->createBitmap(m->bitmapClass, depth, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
  }
  return m->cvCreateBitmap(m->converter, width, height);
}

std::int32_t Insert(OCHANDLE manager, std::int32_t y, std::int32_t end, std::int32_t step, const std::uint8_t* p0,
                    const std::uint8_t* p1, const std::uint8_t* p2) {
  ManagerRecord* m = Rec(manager);
  return m ? m->cvInsert(m->converter, y, end, step, p0, p1, p2) : 0;
}

// Pixels of the output depth (bytes) that the converter writes per sample.
std::size_t PixelBytes(const ManagerRecord* m) { return m->cvGetOutputType(m->converter) == 32 ? 4 : 1; }

// Converts samples first ... first + count - 1 into the work buffer and has
// the filter manager write the final pixels; without a filter manager the
// converted pixels are copied as they are. 0 outside a pass, for a range
// beyond the pass's width, or without a converter.
std::int32_t Convert(OCHANDLE manager, std::uint8_t* destination, const std::uint8_t* samples, std::int32_t count,
                     std::int32_t first) {
  ManagerRecord* m = Rec(manager);
  if (!m || !m->converter || !m->lock || !destination || !samples || count < 0 || first < 0) return 0;
  if (m->lock->owner.load(std::memory_order_relaxed) != std::this_thread::get_id() || !m->work) return 0;
  if (static_cast<std::int64_t>(first) + count > m->workWords) return 0;
  std::uint8_t* work = reinterpret_cast<std::uint8_t*>(m->work);
  if (!m->cvConvert(m->converter, work, samples, count, first)) return 0;
  if (m->filterManager) {
    m->fmProcess(m->filterManager, first, count, work, destination);
  } else {
    const std::size_t bytes = PixelBytes(m);
    std::memcpy(destination + bytes * static_cast<std::size_t>(first), work + bytes * static_cast<std::size_t>(first),
                bytes * static_cast<std::size_t>(count));
  }
  return 1;
}

std::int32_t GetOutputType(OCHANDLE manager) {
  ManagerRecord* m = Rec(manager);
  if (!m) return 0;
  std::int32_t bits = m->fmGetOutBpp(m->filterManager);
  if (bits == 0) bits = m->cvGetOutputType(m->converter);
  return TypeOfDepth(bits);
}

// Begins a pass of n samples a row: enters the lock (always, so that the
// matching "mStop" can leave it); the outermost start of the thread starts
// the filter manager and allocates the work buffer of n words. 0 for a
// nested start, n <= 0 or no memory; 1 otherwise.
std::int32_t Start(OCHANDLE manager, std::int32_t n) {
  ManagerRecord* m = Rec(manager);
  if (!m || !m->lock) return 0;
  PassLock& lock = *m->lock;
  lock.mutex.lock();
  lock.owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  if (++lock.depth > 1 || m->work) return 0;
  // The filter manager hears every outermost start (it beeps for n <= 0).
  lock.filterStarted = m->filterManager != nullptr;
  m->fmStart(m->filterManager, n);
  if (n <= 0) return 0;
  m->work = static_cast<std::uint32_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(std::uint32_t)));
  if (!m->work) return 0;
  m->workWords = n;
  return 1;
}

// Ends what the matching "mStart" began: the outermost stop ends the filter
// manager's pass and frees the work buffer; every stop leaves the lock once.
// 1 when the stop matched a start of this thread, 0 otherwise.
std::int32_t Stop(OCHANDLE manager) {
  ManagerRecord* m = Rec(manager);
  if (!m || !m->lock) return 0;
  PassLock& lock = *m->lock;
  if (lock.owner.load(std::memory_order_relaxed) != std::this_thread::get_id() || lock.depth <= 0) return 0;
  if (--lock.depth == 0) {
    if (lock.filterStarted) m->fmStop(m->filterManager);
    lock.filterStarted = false;
    std::free(m->work);
    m->work = nullptr;
    m->workWords = 0;
    lock.owner.store(std::thread::id{}, std::memory_order_relaxed);
  }
  lock.mutex.unlock();
  return 1;
}

std::int32_t PrePalette(OCHANDLE manager, std::uint8_t* palette) {
  ManagerRecord* m = Rec(manager);
  return m ? m->fmPrePalette(m->filterManager, palette) : 0;
}

std::int32_t SubPalette(OCHANDLE manager, std::uint8_t* palette) {
  ManagerRecord* m = Rec(manager);
  return m ? m->fmSubPalette(m->filterManager, palette) : 0;
}

std::int32_t Resize(OCHANDLE manager, std::int32_t width, std::int32_t height) {
  ManagerRecord* m = Rec(manager);
  return m ? m->cvResize(m->converter, width, height) : 0;
}

std::int32_t SetDataManager(OCHANDLE manager, OCHANDLE dataManager) {
  ManagerRecord* m = Rec(manager);
  return m ? ocMethodAs<OcConverterSetDataManagerFn>(m->converter, "mSetDataManager")(m->converter, dataManager) : 0;
}

}  // namespace

OCHANDLE InitConverterManagerClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mCreate", &Create),
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mVerify", &Verify),
      ocMethodRow("mCreateBitmap", &ManagerCreateBitmap),
      ocMethodRow("mInsert", &Insert),
      ocMethodRow("mConvert", &Convert),
      ocMethodRow("mGetOutputType", &GetOutputType),
      ocMethodRow("mStart", &Start),
      ocMethodRow("mStop", &Stop),
      ocMethodRow("mPrePalette", &PrePalette),
      ocMethodRow("mSubPalette", &SubPalette),
      ocMethodRow("mResize", &Resize),
      ocMethodRow("mSetDataManager", &SetDataManager),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kClassName, OC_TYPE_CONVERTER_MANAGER, kMethods);
}
