/*
 * Defines the destructors of the four seam interfaces in one place, outside their headers.
 */
#include "scan_seam_error_box.h"
#include "scan_seam_option_page.h"
#include "scan_seam_view_set.h"
#include "scan_seam_wait_window.h"

CScanViewSetSeam::~CScanViewSetSeam() = default;
CScanOptionPageSeam::~CScanOptionPageSeam() = default;
CScanWaitWindowSeam::~CScanWaitWindowSeam() = default;
CScanErrorBoxSeam::~CScanErrorBoxSeam() = default;
