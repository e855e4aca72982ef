// The spacing of device calls to aperture-card scanners.
#pragma once

// Keeps successive throttled device calls of the process at least 100 ms
// apart on the kernel clock: a call less than 100 ms after the last one
// sleeps 100 ms first. Callers are served one at a time.
void ThrottleScsiCall();

// The number of throttled calls so far (for tests).
int ThrottledCallCount();
