// What each side of the two-core program offers the test, in terms that
// belong to neither core: handles travel as void*.
#pragma once

#include <cstdint>

// pixtool's side (pixtool_side.cpp, which includes only pixtool's headers).
void* PixtoolMakeSettings();
std::int32_t PixtoolResolution(void* object);  // "GetResolution" through pixtool's ocMethodAs
void PixtoolDestroy(void* object);
const void* PixtoolMethodAsAddress();  // the instantiation of pixtool's ocMethodAs used above

// vengine's side (vengine_side.cpp, which includes only vengine's header).
void* VengineMakeObject();  // an object whose "GetResolution" answers 300
std::int32_t VengineResolution(void* object);  // "GetResolution" through vengine's ocMethodAs
void VengineDestroy(void* object);
const void* VengineMethodAsAddress();
