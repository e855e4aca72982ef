/*
 * Defines the destructor out of line with its default behaviour.
 */
#include "scan_panel_services.h"

CSOScanPanelServices::~CSOScanPanelServices() = default;
