// The colour management library: every exported family in one include.
#pragma once

#include "huekit_colorhist.h"
#include "huekit_color.h"
#include "huekit_cotrans.h"
#include "huekit_list.h"
#include "huekit_lut.h"
