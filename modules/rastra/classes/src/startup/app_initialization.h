// Undoing the host's one-time set-up of the library (rastra_Initialize), for
// a process in which several parts set the library up as a host in turn:
// the cases of a test shard, which share one process.
#pragma once

namespace rastra_startup {

// The printer profile manager and the control format list go (the format
// registries are made anew), the settings store goes back to the main
// section it had before rastra_Initialize, and the next rastra_Initialize
// sets the library up again. Nothing when rastra_Initialize has not run.
void Uninitialize();

}  // namespace rastra_startup
