// Which thick document page a scanner gets, from its attributes.
#pragma once

class CSScannerInterface;

enum class ThirdPage { kNone, kThickA, kThickB };

// None for an aperture card scanner; B from generation 5 on; A for an
// older scanner whose category is not the fast black-and-white one and
// whose firmware revision is above 55, or is 55 on a colour scanner with
// the new control unit.
ThirdPage ThirdPageFor(const CSScannerInterface& scanner);
