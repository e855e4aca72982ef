// The settings page a new page set of the panel starts with.
#include <memory>

#include "so_scan_panel.h"
#include "so_scan_panel_settings_page.h"

#if __has_include("so_page_settings.h")
#include "so_page_settings.h"

std::unique_ptr<CSOScanPanelSettingsPage> CSOScanPanel::CreateSettingsPage() {
  return std::make_unique<CSOPageSettings>();
}
#else
// Built without the settings page, the panel holds option pages alone.
std::unique_ptr<CSOScanPanelSettingsPage> CSOScanPanel::CreateSettingsPage() { return nullptr; }
#endif
