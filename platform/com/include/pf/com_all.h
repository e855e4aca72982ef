// Everything of the component layer in one include.
#pragma once

#include "pf/com.h"
#include "pf/com_registration.h"
#include "pf/dispatch_table.h"
#include "pf/ocidl.h"
#include "pf/oleauto.h"
