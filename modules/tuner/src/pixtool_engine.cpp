// The calibration engine over the scanner library and pixtool: the
// calibration object is created on the class that pixtool registers and
// called by method name with the signatures of pixtool's header.
#include "calib_engine.h"
#include "camera_geometry.h"
#include "pf/optix.h"

namespace {

// Holds at most one calibration object, in m_object. The methods from SetDebug to ErrorWord pass
// m_object on without checking it, so a Create that returned true has to come first and Destroy
// ends their use. IterateScanners and ScannerAttribute need no object, which lets a search run
// before one exists.
class PixtoolEngine : public CalibEngine {
 public:
  ~PixtoolEngine() override { Destroy(); }

  std::int32_t IterateScanners(std::int32_t flag) override { return oxIterateScanners(flag); }
  std::int32_t ScannerAttribute(std::int32_t scanner, std::int32_t attribute) override {
    return oxScan_GetAttr(scanner, attribute);
  }

  // Destroying the held object first means a second Create replaces it instead of leaking it.
  // After a failed creation m_object is null, and the old object is gone as well.
  bool Create(std::int32_t scanner, PxMonitorProc monitor, PxParam user) override {
    Destroy();
    PXHANDLE cls = InitializeScannerSystem();
    // The creation method is looked up on the class handle, which is also its first argument; the
    // later calls pass the object in that place.
    m_object = ocMethodAs<PxScannerCreateFn>(cls, "mCreate")(cls, scanner, monitor, user);
    return m_object != nullptr;
  }

  void Destroy() override {
    if (!m_object) return;
    PXHANDLE object = m_object;
    // Cleared before ocDestroy, so a Destroy reached again during or after the destruction finds
    // null and returns without destroying the object twice.
    m_object = nullptr;
    ocDestroy(object);
  }

  std::int32_t SetDebug(PxMessageProc printer, PxParam user) override {
    return ocMethodAs<PxScannerSetDebugFn>(m_object, "SetDebug")(m_object, printer, user);
  }
  std::int32_t StartCalibration(const char* chart) override { return File("StartCalibration", chart); }
  std::int32_t RunCalibration() override { return Call("RunCalibration"); }
  std::int32_t GetCalibrationState() override { return Call("GetCalibrationState"); }
  std::int32_t SetCalibrationState(std::int32_t state) override {
    return ocMethodAs<PxScannerSetIntFn>(m_object, "SetCalibrationState")(m_object, state);
  }
  std::int32_t GetCalibrationFlags() override { return Call("GetCalibrationFlags"); }
  std::int32_t Information(std::int32_t code) override {
    const PxParam value = ocMethodAs<PxScannerInformationFn>(m_object, "Information")(m_object, code);
    // The cast keeps the low 32 bits where PxParam is wider.
    return static_cast<std::int32_t>(value);
  }
  std::int32_t ClearLog() override { return Call("ClearLog"); }
  std::int32_t CreateLogFile(const char* name) override { return File("CreateLogFile", name); }
  std::int32_t CancelCalibration() override { return Call("CancelCalibration"); }
  std::int32_t SkipBasic() override { return Call("SkipBasic"); }
  std::int32_t SkipGraytone() override { return Call("SkipGraytone"); }
  std::int32_t SkipColor() override { return Call("SkipColor"); }

  std::int32_t GetScannerHandle(std::int32_t* handle) override { return GetOPTIXScnHdl(m_object, handle); }
  std::int32_t SetScannerBufferSize(std::int32_t size) override { return SetOPTIXScannerBufferSize(m_object, size); }
  std::int32_t SetCurrentCamera(std::int32_t camera) override { return SetCamCurr(m_object, camera); }
  std::uint32_t ErrorWord() override { return ocGetError(m_object); }

 private:
  // Looks the method up by name at each call, so a misspelt name is not caught by the compiler.
  std::int32_t Call(const char* name) { return ocMethodAs<PxScannerCallFn>(m_object, name)(m_object); }
  std::int32_t File(const char* name, const char* file) {
    return ocMethodAs<PxScannerFileFn>(m_object, name)(m_object, file);
  }

  PXHANDLE m_object = nullptr;
};

}  // namespace

std::unique_ptr<CalibEngine> MakePixtoolEngine() { return std::make_unique<PixtoolEngine>(); }
