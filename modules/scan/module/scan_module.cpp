// The control module: its application object and the four entry points over
// the module's class factories. The control class joins the factory list
// when it is built; until then the module registers no class.
#include "pf/afxctl.h"

namespace {

class CScanApp : public COleControlModule {};
CScanApp theApp;

}  // namespace

PF_IMPLEMENT_CONTROL_MODULE()
