// The classes of the controls and of dialogs, registered when the library
// loads.
#include <mutex>

#include "controls_internal.h"
#include "pf/animate.h"
#include "pf/listview.h"

namespace pf_controls {

void InstallIconLoader();

// May be called repeatedly and from several threads: the first call registers, and a call made
// meanwhile waits until it has finished.
void RegisterClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
    // CS_DBLCLKS makes the second press of a quick pair arrive as WM_LBUTTONDBLCLK; classes
    // without it get a second WM_LBUTTONDOWN.
    RegisterControlClass(WC_BUTTONA, &ButtonProc, CS_DBLCLKS | CS_PARENTDC, arrow, nullptr);
    RegisterControlClass(WC_EDITA, &EditProc, CS_DBLCLKS | CS_PARENTDC, beam, nullptr);
    RegisterControlClass(WC_STATICA, &StaticProc, CS_DBLCLKS | CS_PARENTDC, arrow, nullptr);
    RegisterControlClass(WC_COMBOBOXA, &ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, arrow, nullptr);
    RegisterControlClass(WC_LISTBOXA, &ListBoxProc, CS_DBLCLKS | CS_PARENTDC, arrow, nullptr);
    RegisterControlClass(WC_SCROLLBARA, &ScrollBarProc, CS_DBLCLKS | CS_PARENTDC, arrow, nullptr);
    RegisterControlClass(UPDOWN_CLASSA, &UpDownProc, CS_DBLCLKS, arrow, nullptr);
    // No class style is needed here, as ProgressProc handles no mouse messages.
    RegisterControlClass(PROGRESS_CLASSA, &ProgressProc, 0, arrow, nullptr);
    RegisterControlClass(TRACKBAR_CLASSA, &TrackbarProc, CS_DBLCLKS, arrow, nullptr);
    RegisterControlClass(TOOLTIPS_CLASSA, &TooltipProc, CS_SAVEBITS, arrow, nullptr);
    RegisterControlClass(WC_TABCONTROLA, &TabProc, CS_DBLCLKS | CS_PARENTDC, arrow, nullptr);
    RegisterControlClass(WC_HEADERA, &HeaderProc, CS_DBLCLKS, arrow, nullptr);
    RegisterControlClass(WC_LISTVIEWA, &ListViewProc, CS_DBLCLKS, arrow, nullptr);
    RegisterControlClass(ANIMATE_CLASSA, &AnimateProc, CS_DBLCLKS, arrow, nullptr);
    // Dialogs need DLGWINDOWEXTRA bytes in each window, where the dialog manager keeps its data.
    RegisterControlClass(WC_DIALOG, &DialogClassProc, CS_DBLCLKS | CS_SAVEBITS, arrow, nullptr,
                         DLGWINDOWEXTRA);
    InstallIconLoader();
  });
}

namespace {

// The comma expression runs the registration while this variable is initialised at load; the value
// true merely gives the initialiser a result.
const bool g_registered = (RegisterClasses(), true);

}  // namespace

}  // namespace pf_controls
