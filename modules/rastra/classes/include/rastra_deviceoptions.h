// The settings an input device hands to an output device so that the output
// can be written as its input was: the data type of the lines. An input
// device gives out a new object that the caller deletes.
#pragma once

#include "rastra_export.h"

class RASTRA_API CIDeviceOptions {
 public:
  explicit CIDeviceOptions(int dataType);
  CIDeviceOptions(const CIDeviceOptions&) = default;
  CIDeviceOptions& operator=(const CIDeviceOptions&) = default;
  // Callers delete derived options through this class.
  virtual ~CIDeviceOptions();

  int GetDataType() const { return m_dataType; }

 private:
  int m_dataType;
};
