// The error-diffusion dither module of the conversion core keeps one image
// in process-wide state, so one dither filter at a time may use it. A
// filter claims the module when it is made and when it opens (which starts
// a new image), and releases it in its destructor only while it still holds
// it: a filter that goes away never frees the image of a filter that
// claimed the module after it, and a filter that lost the module to a later
// one is told so instead of dithering into the other's image.
#pragma once

namespace dithermodule {

// Resets the module's state and makes `owner` its holder.
void Claim(const void* owner);
// When `owner` holds the module: releases its state; nobody holds it then.
void Release(const void* owner);
// Whether `owner` holds the module.
bool Holds(const void* owner);

}  // namespace dithermodule
