// The measuring units of lengths the scanner setup sheet and the scan
// control's pages share: scanner units, millimetres, inches.
#pragma once

enum UnitCode : int { kUnitScannerUnits = 2000, kUnitMillimetre = 2001, kUnitInch = 2002 };
