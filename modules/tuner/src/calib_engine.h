// What the calibration driver asks of the calibration engine: the scanner
// search of the scanner library, and pixtool's calibration object, which
// the engine creates, calls by method name and destroys. One object at a
// time: a new Create destroys the previous one first.
#pragma once

#include <cstdint>
#include <memory>

#include "oc_scanner_system.h"

class CalibEngine {
 public:
  virtual ~CalibEngine() = default;

  // The scanner library: the next scanner handle (restart with 1), -1 at
  // the end; a scanner attribute (0: present when nonzero).
  virtual std::int32_t IterateScanners(std::int32_t flag) = 0;
  virtual std::int32_t ScannerAttribute(std::int32_t scanner, std::int32_t attribute) = 0;

  // "mCreate" of the calibration object class over `scanner`; false when
  // no object was made (its methods then answer 0).
  virtual bool Create(std::int32_t scanner, PxMonitorProc monitor, PxParam user) = 0;
  // Destroys the object (which ends an open calibration); none: nothing.
  virtual void Destroy() = 0;

  // Methods of the object by name.
  virtual std::int32_t SetDebug(PxMessageProc printer, PxParam user) = 0;
  virtual std::int32_t StartCalibration(const char* chart) = 0;
  virtual std::int32_t RunCalibration() = 0;
  virtual std::int32_t GetCalibrationState() = 0;
  virtual std::int32_t SetCalibrationState(std::int32_t state) = 0;
  virtual std::int32_t GetCalibrationFlags() = 0;
  virtual std::int32_t Information(std::int32_t code) = 0;
  virtual std::int32_t ClearLog() = 0;
  virtual std::int32_t CreateLogFile(const char* name) = 0;
  virtual std::int32_t CancelCalibration() = 0;
  virtual std::int32_t SkipBasic() = 0;
  virtual std::int32_t SkipGraytone() = 0;
  virtual std::int32_t SkipColor() = 0;

  // pixtool's exports beside the methods, and the object's error word.
  virtual std::int32_t GetScannerHandle(std::int32_t* handle) = 0;
  virtual std::int32_t SetScannerBufferSize(std::int32_t size) = 0;
  virtual std::int32_t SetCurrentCamera(std::int32_t camera) = 0;
  virtual std::uint32_t ErrorWord() = 0;
};

// The engine over the scanner library and pixtool.
std::unique_ptr<CalibEngine> MakePixtoolEngine();
