#include "views/image_file_choice.h"

#include <memory>

#include "app/library_error_text.h"
#include "rastra_errorstatus.h"
#include "rastra_facade.h"

namespace qiv {

bool ChooseImageFile(std::string* path) {
  const std::unique_ptr<CFInputSelector> selector(rastra::CreateInputFileSelector());
  if (!selector || !selector->tclSelect()) return false;
  // The device the selection made is the caller's to delete; the viewer
  // makes its own from the path.
  delete selector->GetSelection();
  const char* title = selector->GetSelectionTitle();
  if (!title || !*title) return false;
  *path = title;
  return true;
}

std::string OpenFailureText(const std::string& path) {
  std::string name = path;
  const std::unique_ptr<CFInputDevice> device(rastra::CreateInputFile(name.data()));
  int code = CI_ERR_READ;
  if (device && !device->Open(0)) {
    code = device->GetLastError() != CI_ERR_NONE ? device->GetLastError() : CI_ERR_OPEN_READ;
  } else if (device) {
    device->Close();
  }
  return ImageLibraryErrorText(code);
}

}  // namespace qiv
