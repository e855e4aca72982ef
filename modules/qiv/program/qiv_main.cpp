// The program qiv: its one application object, the image library's dialogs
// for a program with a user interface, the command line handed over as the
// argument vector, and the framework's run of the application.
#include "app/qiv_app.h"
#include "pf/afxwin.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_filedialogs.h"

namespace {

CQivApp theApp;

}  // namespace

// Fontconfig, which the window layer's text drawing loads, keeps a cache it
// never frees, and under an X server Qt's session bus connection keeps a
// block of the bus library for the life of the process; the leak check of a
// sanitizer build leaves both out.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  rastra_InstallFileSelectorDialogs();
  rastra_InstallDialogDeviceUi();
  theApp.ParseArguments(argc, argv);
  return AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
