// Class ids, DISPIDs and events of the container tests' control module,
// shared by the module and the tests.
#pragma once

#include "pf/com.h"

inline constexpr CLSID CLSID_PfHostedControl = {0x6C1B7A20, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xB0, 0x01}};
inline constexpr GUID LIBID_PfHostedControls = {0x6C1B7A21, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xB0, 0x02}};
inline constexpr IID DIID_PfHostedControlEvents = {0x6C1B7A22, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xB0, 0x03}};

constexpr const char* kPfHostedProgID = "PfTest.Hosted.1";
constexpr const char* kPfHostedIndependentProgID = "PfTest.Hosted";

// Members.
constexpr long kHostValue = 1;      // property I4
constexpr long kHostEcho = 2;       // Echo(BSTR) -> BSTR
constexpr long kHostSum = 3;        // Sum(I2, I4, R8, BOOL) -> R8: the three numbers, and 1000 more when the BOOL is set
constexpr long kHostBroken = 4;     // Broken() -> I4: throws
constexpr long kHostFill = 5;       // Fill(I4* array, I4 count) -> I4: array[i] = (i + 1) * 10, returns count
constexpr long kHostRun = 6;        // Run(I4 steps) -> I4: Progress(step, stop*) per step; the step it stopped at
constexpr long kHostSignal = 7;     // Signal(I2 value): fires Signed(value)
constexpr long kHostHandle = 8;     // property I4
constexpr long kHostLock = 9;       // Lock(BOOL): AfxOleLockApp / AfxOleUnlockApp in the module
constexpr long kHostPoke = 10;      // Poke() -> I4: fires Poked(), then returns Value
constexpr long kHostUnheard = 11;   // Unheard(): fires Unheard(I4 5)
constexpr long kHostTicks = 12;     // Ticks(I4 count): Tick(1..count) fired from a worker thread

// Events.
constexpr long kHostedProgress = 1;  // Progress(I4 step, BOOL* stop)
constexpr long kHostedSigned = 2;    // Signed(I2 value)
constexpr long kHostedPoked = 3;     // Poked()
constexpr long kHostedUnheard = 4;   // Unheard(I4)
constexpr long kHostedTick = 5;      // Tick(I4 sequence)
