// The settings page a new page set of the panel starts with.
#include <memory>

#include "so_page_settings.h"
#include "so_scan_panel.h"

std::unique_ptr<CSOScanPanelSettingsPage> CSOScanPanel::CreateSettingsPage() {
  return std::make_unique<CSOPageSettings>();
}
