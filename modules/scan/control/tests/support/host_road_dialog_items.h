// The items of the scan control's windows that a host's roads fill in as an
// operator does: the scan panel's settings page (its resolution boxes), the
// aperture-card setup and the batch scan dialog. They are the control's own
// resource ids, which the control shares with its hosts' tests alone.
#pragma once

#include "aperture_card_setup_resource.h"
#include "progress_and_batch_resource.h"
#include "so_page_settings_resource.h"
