/*
 * Binds the inch and millimetre buttons to the stored unit, with millimetre for other values.
 */
#include "dialogs/units_dialog.h"

namespace qiv {

CUnitsDlg::CUnitsDlg(CWnd* parent)
    : CRadioValueDlg(kUnitsDialog,
                     {{kUnitInch, kUnitsInchButton}, {kUnitMillimetre, kUnitsMillimetreButton}},
                     kUnitsMillimetreButton, &m_nUnit, parent) {}

}  // namespace qiv
