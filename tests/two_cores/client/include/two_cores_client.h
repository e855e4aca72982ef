// A client module of pixtool, linked against it as the calibration control
// is: it creates a scanner settings object by method name and reads it back.
#pragma once

#include <cstdint>

#include "two_cores_client_export.h"

extern "C" {
// The resolution a new settings object answers through the untyped ocMethode; -1 when none was made.
TWO_CORES_CLIENT_API std::int32_t TwoCoresClientResolution();
// The type id ocGetType gives for a new settings object.
TWO_CORES_CLIENT_API std::uint32_t TwoCoresClientType();
}
