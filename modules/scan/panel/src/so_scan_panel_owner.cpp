/*
 * Defines the owner's destructor out of line, with the default behaviour.
 */
#include "so_scan_panel_owner.h"

CSOScanPanelOwner::~CSOScanPanelOwner() = default;
