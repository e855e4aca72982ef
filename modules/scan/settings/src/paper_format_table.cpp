#include "paper_format_table.h"

#include "basekit_value.h"
#include "unit_and_paper_names_resource.h"

// Row r is the standard format with id r. Names are strings of the paper
// format block; widths and lengths in the row's unit.
const StandardPaperRow kStandardPaper[kStandardPaperRows] = {
    {IDS_PAPER_FORMAT_FIRST + 0, 841.0, 1189.0, CXValue::Millimetre, 1.0, 1, 1, 0, ""},  // 0 A0 portrait
    {IDS_PAPER_FORMAT_FIRST + 14, 1189.0, 841.0, CXValue::Millimetre, 1.0, 1, 0, 0, ""},  // 1 A0 landscape
    {IDS_PAPER_FORMAT_FIRST + 1, 594.0, 841.0, CXValue::Millimetre, 1.0, 1, 1, 0, ""},  // 2 A1 portrait
    {IDS_PAPER_FORMAT_FIRST + 15, 841.0, 594.0, CXValue::Millimetre, 1.0, 1, 0, 0, ""},  // 3 A1 landscape
    {IDS_PAPER_FORMAT_FIRST + 2, 420.0, 594.0, CXValue::Millimetre, 1.0, 1, 1, 0, ""},  // 4 A2 portrait
    {IDS_PAPER_FORMAT_FIRST + 16, 594.0, 420.0, CXValue::Millimetre, 1.0, 1, 0, 0, ""},  // 5 A2 landscape
    {IDS_PAPER_FORMAT_FIRST + 3, 297.0, 420.0, CXValue::Millimetre, 1.0, 1, 1, 0, ""},  // 6 A3 portrait
    {IDS_PAPER_FORMAT_FIRST + 17, 420.0, 297.0, CXValue::Millimetre, 1.0, 1, 0, 0, ""},  // 7 A3 landscape
    {IDS_PAPER_FORMAT_FIRST + 4, 210.0, 297.0, CXValue::Millimetre, 1.0, 1, 1, 0, ""},  // 8 A4 portrait
    {IDS_PAPER_FORMAT_FIRST + 18, 297.0, 210.0, CXValue::Millimetre, 1.0, 1, 0, 0, ""},  // 9 A4 landscape
    {IDS_PAPER_FORMAT_FIRST + 13, 34.0, 44.0, CXValue::Inch, 1.0, 0, 1, 0, ""},  // 10 E portrait
    {IDS_PAPER_FORMAT_FIRST + 27, 44.0, 34.0, CXValue::Inch, 1.0, 0, 0, 0, ""},  // 11 E landscape
    {IDS_PAPER_FORMAT_FIRST + 12, 22.0, 34.0, CXValue::Inch, 1.0, 0, 1, 0, ""},  // 12 D portrait
    {IDS_PAPER_FORMAT_FIRST + 26, 34.0, 22.0, CXValue::Inch, 1.0, 0, 0, 0, ""},  // 13 D landscape
    {IDS_PAPER_FORMAT_FIRST + 11, 17.0, 22.0, CXValue::Inch, 1.0, 0, 1, 0, ""},  // 14 C portrait
    {IDS_PAPER_FORMAT_FIRST + 25, 22.0, 17.0, CXValue::Inch, 1.0, 0, 0, 0, ""},  // 15 C landscape
    {IDS_PAPER_FORMAT_FIRST + 10, 11.0, 17.0, CXValue::Inch, 1.0, 0, 1, 0, ""},  // 16 B portrait
    {IDS_PAPER_FORMAT_FIRST + 24, 17.0, 11.0, CXValue::Inch, 1.0, 0, 0, 0, ""},  // 17 B landscape
    {IDS_PAPER_FORMAT_FIRST + 9, 8.5, 11.0, CXValue::Inch, 1.0, 0, 1, 0, ""},  // 18 A portrait
    {IDS_PAPER_FORMAT_FIRST + 23, 11.0, 8.5, CXValue::Inch, 1.0, 0, 0, 0, ""},  // 19 A landscape
    {IDS_PAPER_FORMAT_FIRST + 6, 8.5, 11.0, CXValue::Inch, 1.0, 0, 1, 0, ""},  // 20 Letter portrait
    {IDS_PAPER_FORMAT_FIRST + 20, 11.0, 8.5, CXValue::Inch, 1.0, 0, 0, 0, ""},  // 21 Letter landscape
    {IDS_PAPER_FORMAT_FIRST + 7, 8.5, 14.0, CXValue::Inch, 1.0, 0, 1, 0, ""},  // 22 Legal portrait
    {IDS_PAPER_FORMAT_FIRST + 21, 14.0, 8.5, CXValue::Inch, 1.0, 0, 0, 0, ""},  // 23 Legal landscape
    {IDS_PAPER_FORMAT_FIRST + 8, 7.25, 10.5, CXValue::Inch, 1.0, 0, 1, 0, ""},  // 24 Executive portrait
    {IDS_PAPER_FORMAT_FIRST + 22, 10.5, 7.25, CXValue::Inch, 1.0, 0, 0, 0, ""},  // 25 Executive landscape
    {IDS_PAPER_FORMAT_FIRST + 32, 210.0, 297.0, CXValue::Millimetre, 7.5, 1, 0, 2, ""},  // 26 S-A4 landscape
    {IDS_PAPER_FORMAT_FIRST + 33, 297.0, 210.0, CXValue::Millimetre, 10.5, 1, 1, 2, ""},  // 27 S-A4 portrait
    {IDS_PAPER_FORMAT_FIRST + 34, 297.0, 420.0, CXValue::Millimetre, 10.5, 1, 0, 2, ""},  // 28 S-A3 landscape
    {IDS_PAPER_FORMAT_FIRST + 4, 297.0, 210.0, CXValue::Millimetre, 15.0, 1, 1, 2, ""},  // 29 A4 portrait
    {IDS_PAPER_FORMAT_FIRST + 18, 210.0, 297.0, CXValue::Millimetre, 15.0, 1, 0, 2, ""},  // 30 A4 landscape
    {IDS_PAPER_FORMAT_FIRST + 31, 297.0, 420.0, CXValue::Millimetre, 15.0, 1, 0, 2, "3"},  // 31 A3
    {IDS_PAPER_FORMAT_FIRST + 30, 420.0, 594.0, CXValue::Millimetre, 15.0, 1, 0, 2, "2"},  // 32 A2
    {IDS_PAPER_FORMAT_FIRST + 29, 594.0, 841.0, CXValue::Millimetre, 21.2, 1, 0, 2, "1"},  // 33 A1
    {IDS_PAPER_FORMAT_FIRST + 28, 841.0, 1189.0, CXValue::Millimetre, 30.0, 1, 0, 2, "0"},  // 34 A0
    {IDS_PAPER_FORMAT_FIRST + 35, 11.0, 8.5, CXValue::Inch, 16.0, 0, 1, 2, "A"},  // 35 A-1
    {IDS_PAPER_FORMAT_FIRST + 36, 8.5, 11.0, CXValue::Inch, 16.0, 0, 0, 2, ""},  // 36 A-1L
    {IDS_PAPER_FORMAT_FIRST + 37, 12.0, 9.0, CXValue::Inch, 16.0, 0, 1, 2, ""},  // 37 A-2
    {IDS_PAPER_FORMAT_FIRST + 38, 11.0, 17.0, CXValue::Inch, 16.0, 0, 0, 2, "B"},  // 38 B-1
    {IDS_PAPER_FORMAT_FIRST + 39, 12.0, 18.0, CXValue::Inch, 16.0, 0, 0, 2, ""},  // 39 B-2
    {IDS_PAPER_FORMAT_FIRST + 40, 17.0, 22.0, CXValue::Inch, 16.0, 0, 0, 2, "C"},  // 40 C-1
    {IDS_PAPER_FORMAT_FIRST + 41, 18.0, 22.0, CXValue::Inch, 16.0, 0, 0, 2, ""},  // 41 C-2
    {IDS_PAPER_FORMAT_FIRST + 42, 22.0, 34.0, CXValue::Inch, 24.0, 0, 0, 2, "D"},  // 42 D-1
    {IDS_PAPER_FORMAT_FIRST + 43, 24.0, 36.0, CXValue::Inch, 24.0, 0, 0, 2, ""},  // 43 D-2
    {IDS_PAPER_FORMAT_FIRST + 44, 34.0, 44.0, CXValue::Inch, 30.0, 0, 0, 2, "E"},  // 44 E-1
    {IDS_PAPER_FORMAT_FIRST + 45, 36.0, 48.0, CXValue::Inch, 30.0, 0, 0, 2, ""},  // 45 E-2
    {IDS_PAPER_FORMAT_FIRST + 46, 914.0, 1223.0, CXValue::Millimetre, 30.0, 0, 0, 2, ""},  // 46 Full
    {IDS_PAPER_FORMAT_FIRST + 47, 1089.0, 1467.0, CXValue::Millimetre, 36.0, 0, 0, 2, ""},  // 47 S-36
    {IDS_PAPER_FORMAT_FIRST + 48, 1120.0, 1508.0, CXValue::Millimetre, 37.0, 0, 0, 2, ""},  // 48 S-37
};

const double kStandardReductions[kStandardReductionCount] = {7.5, 10.5, 15.0, 16.0, 21.2, 24.0, 30.0, 36.0, 37.0, 40.0};
