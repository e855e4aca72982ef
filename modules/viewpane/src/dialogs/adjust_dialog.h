// The base of the viewer's slider dialogs: each value of the dialog is shown
// by a trackbar and an edit field that follow each other, and the dialogs
// with a preview button write their values into one stock filter of the view
// engine and repaint the viewer so that the operator sees the result at once
// (also while dragging a trackbar with Ctrl held).
//
// The values are kept as doubles: whole numbers for the integer dialogs, the
// gamma values for the gamma dialog. A value only changes when the whole set
// of edit fields passed its checks, so a refused entry leaves every value,
// and its trackbar, at its last accepted state.
#pragma once

#include <cstddef>
#include <vector>

#include "pf/afxwin.h"
#include "vengine_core.h"

class CBxlViewerCtrl;

class CAdjustDialog : public CDialog {
 public:
  // How a value sits on its trackbar.
  enum class SliderScale {
    kWhole,       // position = value
    kHundredths,  // value = 1.0 + position / 100 (the gamma values)
  };
  struct Channel {
    int editId;
    int sliderId;
    double minimum;
    double maximum;
    SliderScale scale = SliderScale::kWhole;
  };
  // What sets one dialog apart from the others.
  struct Behaviour {
    bool preview = true;             // a preview button and Ctrl previews
    bool readOnFocusLoss = false;    // edits read when they lose the focus, else on every change
    bool frameworkScroll = true;     // the framework's scroll handling after a move
    bool sliderRanges = true;        // false: the trackbars keep their default range
  };

  CAdjustDialog(UINT templateId, CWnd* parent, std::vector<Channel> channels, Behaviour behaviour);

  // The filter the preview writes to and the viewer it repaints.
  void SetTarget(OCHANDLE filter, CBxlViewerCtrl* viewer) {
    m_filter = filter;
    m_viewer = viewer;
  }
  OCHANDLE Filter() const { return m_filter; }

  double Value(std::size_t index) const { return m_values[index]; }
  void SetValue(std::size_t index, double value) { m_values[index] = value; }
  const std::vector<double>& Values() const { return m_values; }
  void SetValues(const std::vector<double>& values) { m_values = values; }

  // Reads the filter's parameters into the values.
  virtual void ReadFilter() {}
  // Writes the values to the filter as its parameters.
  virtual void WriteFilter() {}
  // Whether the command removes the filter after the dialog ended (with OK
  // or not; `createdHere` when the command made the filter for this run).
  // By default: when every value is 0, the filter's neutral setting.
  virtual bool RemovesFilter(bool confirmed, bool createdHere) const;

  // The trackbar position that shows `value` of channel `index`.
  int SliderPosition(std::size_t index, double value) const;
  // The value that trackbar position `position` of channel `index` means.
  double SliderValue(std::size_t index, int position) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;
  void OnCancel() override;
  // The check boxes of a dialog, exchanged after the values.
  virtual void ExchangeChecks(CDataExchange*) {}

  // Reads the edits back and writes the values to the filter; the viewer
  // shows the result at once.
  void Preview();
  // "mGetParam" / "mSetParam" of a filter with three integer parameters in
  // the order of the values.
  void ReadThreeIntegers();
  void WriteThreeIntegers();

 private:
  // An edit field was changed (or left): the values are read back and its
  // trackbar follows.
  void OnEditChanged(UINT id);
  // Reads the edit fields back with their checks; false when one was
  // refused (or a read is under way already).
  bool ReadValues();
  void MoveSlider(std::size_t index);
  // Writes the values into the edit fields only.
  void RefreshEdits();

  std::vector<Channel> m_channels;
  Behaviour m_behaviour;
  std::vector<double> m_values;
  OCHANDLE m_filter = nullptr;
  CBxlViewerCtrl* m_viewer = nullptr;
  bool m_editsOnly = false;
  bool m_reading = false;
  bool m_cancelling = false;
};
