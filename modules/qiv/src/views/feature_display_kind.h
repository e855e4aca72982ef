#pragma once

// Which display the Feature tab shows. The image view names its views by
// the same numbers: 1 the main view, 2 to 4 the sub views 1 to 3.
enum FeatureDisplayKind : int {
  kDisplayNone = 0,
  kDisplayMainView = 1,
  kDisplaySubView1 = 2,
  kDisplaySubView2 = 3,
  kDisplaySubView3 = 4,
  kDisplayHistogram = 5,
  kDisplayColorWheel = 6,
  kDisplayReserved = 7,  // never set; the tab strip shows the histogram for it
};
