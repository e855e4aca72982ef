/*
 * Keeps a set of numbers, their edit fields and their trackbars in step. A typed entry goes
 * through OnEditChanged and ReadValues into DoDataExchange, which takes over the whole set or
 * nothing, and then moves one trackbar. A drag goes the other way, through OnHScroll into the
 * values and on to the edits by RefreshEdits. Preview reads the fields once more, lets the derived
 * dialog's WriteFilter pass the values on and repaints the viewer.
 */
#include "adjust_dialog.h"

#include <cmath>
#include <utility>

#include "pf/controls.h"
#include "vengine_filters.h"
#include "viewer_ctrl.h"
#include "viewpane_resource.h"

namespace {
LRESULT SendToItem(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(::GetDlgItem(dialog, id), message, wParam, lParam);
}
}  // namespace

// The values are sized from the member because the parameter has been moved from by then; this
// needs m_channels declared before m_values.
CAdjustDialog::CAdjustDialog(UINT templateId, CWnd* parent, std::vector<Channel> channels, Behaviour behaviour)
    : CDialog(templateId, parent),
      m_channels(std::move(channels)),
      m_behaviour(behaviour),
      m_values(m_channels.size(), 0.0) {
  // Through the message map, so that the exchange's own writes to the edits
  // are not taken for the operator's.
  const WORD readCode = m_behaviour.readOnFocusLoss ? EN_KILLFOCUS : EN_CHANGE;
  for (const Channel& c : m_channels)
    HandleControlRange(readCode, static_cast<UINT>(c.editId), static_cast<UINT>(c.editId), &CAdjustDialog::OnEditChanged);
  if (m_behaviour.preview) HandleControl(BN_CLICKED, IDC_ADJUST_PREVIEW, &CAdjustDialog::Preview);
}

// Both arguments are ignored: {0, 0, 0} removes the filter and {0, 5, 0} keeps it, after OK and
// Cancel alike.
bool CAdjustDialog::RemovesFilter(bool, bool) const {
  for (double value : m_values)
    if (value != 0.0) return false;
  return true;
}

int CAdjustDialog::SliderPosition(std::size_t index, double value) const {
  // Rounded, not cut: 1.14 is 0.1399... above 1 in binary and still shows 14.
  if (m_channels[index].scale == SliderScale::kHundredths) return static_cast<int>(std::lround((value - 1.0) * 100.0));
  return static_cast<int>(std::lround(value));
}

// The inverse of SliderPosition: on the hundredths scale position 14 means 1.14, and 0 to 100
// covers 1.0 to 2.0.
double CAdjustDialog::SliderValue(std::size_t index, int position) const {
  if (m_channels[index].scale == SliderScale::kHundredths) return position * 0.01 + 1.0;
  return position;
}

BOOL CAdjustDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  for (std::size_t i = 0; i < m_channels.size(); ++i) {
    const Channel& c = m_channels[i];
    // The range goes first because a trackbar clamps TBM_SETPOS to its current range: with the
    // default 0 to 100, a value of -50 would show at 0.
    if (m_behaviour.sliderRanges) {
      const int low = SliderPosition(i, c.minimum);
      const int high = SliderPosition(i, c.maximum);
      SendToItem(m_hWnd, c.sliderId, TBM_SETRANGE, TRUE,
                          MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high)));
    }
    MoveSlider(i);
  }
  return result;
}

void CAdjustDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Read into a copy: the values change only when every field passed.
  std::vector<double> values = m_values;
  for (std::size_t i = 0; i < m_channels.size(); ++i) {
    const Channel& c = m_channels[i];
    if (c.scale == SliderScale::kWhole) {
      int whole = static_cast<int>(std::lround(values[i]));
      DDX_Text(dx, c.editId, whole);
      DDV_MinMaxInt(dx, whole, static_cast<int>(c.minimum), static_cast<int>(c.maximum));
      values[i] = whole;
    } else {
      DDX_Text(dx, c.editId, values[i]);
      DDV_MinMaxDouble(dx, values[i], c.minimum, c.maximum);
    }
  }
  // Left out while a drag refreshes the edits: writing the boxes then would undo a tick that has
  // not been read back yet.
  if (!m_editsOnly) ExchangeChecks(dx);
  if (dx->m_bSaveAndValidate && !dx->m_bFailed) m_values = std::move(values);
}

void CAdjustDialog::OnCancel() {
  // The field that loses the focus as the dialog goes is not checked.
  m_cancelling = true;
  CDialog::OnCancel();
}

void CAdjustDialog::OnEditChanged(UINT id) {
  if (m_cancelling) return;
  for (std::size_t i = 0; i < m_channels.size(); ++i) {
    if (m_channels[i].editId != static_cast<int>(id)) continue;
    // A field just emptied for retyping is not read, so no refusal shows and the value and
    // trackbar stay as they were.
    if (::GetWindowTextLengthA(::GetDlgItem(m_hWnd, static_cast<int>(id))) == 0) return;
    // This reads every field, so a refused entry in another field also keeps this trackbar where
    // it is.
    if (ReadValues()) MoveSlider(i);
    return;
  }
}

void CAdjustDialog::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
  const int id = scrollBar ? ::GetDlgCtrlID(scrollBar->m_hWnd) : 0;
  for (std::size_t i = 0; i < m_channels.size(); ++i) {
    if (m_channels[i].sliderId != id) continue;
    // The trackbar is asked for its position, since the message carries one only for thumb moves,
    // not for arrow keys or clicks in the channel.
    const int at = static_cast<int>(SendToItem(m_hWnd, id, TBM_GETPOS, 0, 0));
    m_values[i] = SliderValue(i, at);
    // This also puts the last accepted values back into the other fields, replacing entries there
    // that were not accepted.
    RefreshEdits();
    if (m_behaviour.preview && ::GetKeyState(VK_CONTROL) < 0) Preview();
    break;
  }
  if (m_behaviour.frameworkScroll) CDialog::OnHScroll(code, position, scrollBar);
}

bool CAdjustDialog::ReadValues() {
  // A refused entry takes the focus back to its field; the field that loses
  // it then must not check the same entry a second time.
  if (m_reading) return false;
  m_reading = true;
  const BOOL read = UpdateData(TRUE);
  m_reading = false;
  return read != FALSE;
}

// The entries are checked and kept even when no filter or viewer is set; only the writing and
// repainting are skipped.
void CAdjustDialog::Preview() {
  if (!ReadValues()) return;
  if (!m_filter || !m_viewer) return;
  WriteFilter();
  m_viewer->InvalidateAll(false);
}

// TBM_SETPOS sends no scroll message, so a move made here does not come back through OnHScroll.
void CAdjustDialog::MoveSlider(std::size_t index) {
  SendToItem(m_hWnd, m_channels[index].sliderId, TBM_SETPOS, TRUE, SliderPosition(index, m_values[index]));
}

void CAdjustDialog::RefreshEdits() {
  m_editsOnly = true;
  UpdateData(FALSE);
  m_editsOnly = false;
}

// For dialogs with exactly three channels: the assignment gives m_values three elements, whatever
// its size was.
void CAdjustDialog::ReadThreeIntegers() {
  std::int32_t a = 0, b = 0, c = 0;
  ocMethodAs<OcFilterGetParam3Fn>(m_filter, "mGetParam")(m_filter, &a, &b, &c);
  m_values = {static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)};
}

void CAdjustDialog::WriteThreeIntegers() {
  ocMethodAs<OcFilterSetParam3Fn>(m_filter, "mSetParam")(m_filter, static_cast<std::int32_t>(std::lround(m_values[0])),
                                                         static_cast<std::int32_t>(std::lround(m_values[1])),
                                                         static_cast<std::int32_t>(std::lround(m_values[2])));
}
