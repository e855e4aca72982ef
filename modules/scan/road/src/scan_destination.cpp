#include "scan_destination.h"

#include <memory>
#include <vector>

#include "rastra_cfoutputdevice.h"
#include "rastra_facade.h"
#include "scan_method_ids.h"
#include "scan_road_ids.h"
#include "scan_road_resource.h"
#include "scan_viewer_file.h"

namespace {

// Public format number of TIFF.
constexpr int kFormatTiff = 31;

}  // namespace

int CScanDestinationSelector::Select(int destination, int dataType) {
  switch (destination) {
    case kScanDestinationViewer: return SelectViewerFile(dataType);
    case kScanDestinationFile:
    case kScanDestinationPrinter: return SelectBySelector(destination, dataType);
    default: return 0;
  }
}

int CScanDestinationSelector::SelectViewerFile(int dataType) {
  const auto path = PrepareViewerFile();
  std::unique_ptr<CFOutputDevice> device;
  if (path) {
    std::vector<char> name(path->begin(), path->end());
    name.push_back('\0');
    device.reset(rastra::CreateOutputFile(name.data(), kFormatTiff, dataType));
  }
  if (!device) {
    m_owner.ShowWarning(m_owner.FormatText(IDS_ROAD_CANNOT_CREATE_FILE, path.value_or(ViewerFolder() + "/" + kViewerFileName)));
    return 0;
  }
  m_owner.TakeOutputDevice(device.release(), *path);
  return 1;
}

int CScanDestinationSelector::SelectBySelector(int destination, int dataType) {
  std::unique_ptr<CFOutputSelector> selector;
  if (destination == kScanDestinationFile) {
    std::string proposal = m_owner.GetProposedScanFile();
    std::vector<char> name(proposal.begin(), proposal.end());
    name.push_back('\0');
    selector.reset(rastra::CreateOutputFileSelector(dataType, proposal.empty() ? nullptr : name.data()));
  } else {
    selector.reset(rastra::CreatePrinterSelector(dataType, false));
  }
  if (!selector || !selector->Select(m_owner.GetDialogParent())) return 0;
  const char* title = selector->GetSelectionTitle();
  const std::string name = title ? title : "";
  // A confirmed printer can still make no device (its profile names no
  // print format): the scan does not start and the operator is told, as for
  // a file that cannot be made.
  std::unique_ptr<CFOutputDevice> device(selector->GetSelection());
  if (!device) {
    m_owner.ShowWarning(m_owner.FormatText(IDS_ROAD_CANNOT_CREATE_FILE, name));
    return 0;
  }
  if (destination == kScanDestinationFile) m_owner.SetLastScanFile(name);
  // The host reads the new name when it hears of it.
  m_owner.TakeOutputDevice(device.release(), name);
  m_owner.FireFilenameChanged();
  return 1;
}
