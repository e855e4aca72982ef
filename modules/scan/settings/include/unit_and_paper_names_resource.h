// Resource ids of the names of the length units and of the standard paper
// formats.
#pragma once

#define IDS_UNIT_SCALE_UNIT 1500
#define IDS_UNIT_MILLIMETRE 1501
#define IDS_UNIT_INCH 1502
// The standard paper format names are strings 1100 to 1148.
#define IDS_PAPER_FORMAT_FIRST 1100
