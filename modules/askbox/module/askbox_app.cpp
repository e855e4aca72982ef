// The library's application object. Making it enables the hosting of
// controls in askbox's dialogs (the histogram stretch dialog holds
// panelhost's histogram control by class id).
#include "pf/afxdisp.h"
#include "pf/afxwin.h"

namespace {

class CAskboxApp : public CWinApp {
 public:
  CAskboxApp() { AfxEnableControlContainer(); }
};

CAskboxApp theApp;

}  // namespace
