// What qiv's dialog tests share: a dialog whose operator is a script run
// once the dialog is initialised (it posts its clicks, which the modal loop
// then handles), looks at the dialog's controls, and image files made by
// ImageMagick.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "bounded_wait.h"
#include "pf/afxwin.h"
#include "pf/controls.h"
#include "scripted_message_boxes.h"

namespace qiv_test {

template <typename Dialog>
class Scripted : public Dialog {
 public:
  using Dialog::Dialog;
  std::function<void(Scripted*)> script;

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = Dialog::OnInitDialog();
    if (script) script(this);
    return result;
  }
};

// Posts the operator's click on button `id`.
inline void PostClick(CWnd* dialog, int id) {
  dialog->PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// Runs the dialog modally with `script` as its operator, bounded by a
// watchdog; the dialog's result.
template <typename Dialog>
INT_PTR RunScripted(Scripted<Dialog>& dialog, std::function<void(Scripted<Dialog>*)> script) {
  dialog.script = std::move(script);
  suite_test::QuitWatchdog watchdog("the dialog's modal run to end");
  return dialog.DoModal();
}

inline std::string ItemText(HWND dialog, int id) {
  char buffer[2048] = {};
  ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

inline bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

inline bool OwnVisible(HWND dialog, int id) {
  return (::GetWindowLongPtrA(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

inline constexpr const char* kConvert = "/usr/bin/convert";

// A white TIFF of `width` x `height` pixels at `dpi` made by ImageMagick,
// with 8-bit samples: ImageMagick's own depth of 16 bits a sample is none
// that the image library reads.
inline ::testing::AssertionResult MakeTiff(const std::string& path, int width, int height, int dpi) {
  if (::access(kConvert, X_OK) != 0) {
    return ::testing::AssertionFailure() << kConvert << " (ImageMagick) is not installed";
  }
  const std::string command = std::string(kConvert) + " -size " + std::to_string(width) + "x" +
                              std::to_string(height) + " xc:white -depth 8 -density " + std::to_string(dpi) +
                              " -units PixelsPerInch '" + path + "'";
  const int status = std::system(command.c_str());
  if (status != 0) return ::testing::AssertionFailure() << command << " ended with " << status;
  return ::testing::AssertionSuccess();
}

}  // namespace qiv_test
