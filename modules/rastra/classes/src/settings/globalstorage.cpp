#include "rastra_globalstorage.h"

namespace {

class GlobalStorage : public CIIniStorage {
 public:
  GlobalStorage() : CIIniStorage(new CXIni("")) {
    SetMainSection("Software\\bxl\\qiv");
    SetModuleSection("rastra");
  }
};

}  // namespace

CIIniStorage* rastra_GetGlobalStorage() {
  // Destroyed at unload, after every static object whose construction used
  // it (stored values among them), which are destroyed in reverse order.
  static GlobalStorage storage;
  return &storage;
}
