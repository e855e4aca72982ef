// The common extension classes: every exported header in one include.
#pragma once

#include "basekit_ini.h"
#include "basekit_lutfile.h"
#include "basekit_objects.h"
#include "basekit_restricted.h"
#include "basekit_value.h"
#include "basekit_verinfo.h"
