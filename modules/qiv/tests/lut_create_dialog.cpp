/*
 * Answers luted's Create LUT dialog and the settings dialog it opens, by a small state machine run
 * from the modal driver's callback. Each stage waits until the active window holds the control it
 * needs, acts once and moves on, so the order is settings, count, confirmation.
 */
#include "lut_create_dialog.h"

#include "control_test_support.h"

namespace qiv_test {

namespace {

// The ids of luted's Create LUT dialog and its adaptive settings.
enum CreateLutItem : int {
  kCreatePhoto = 217,
  kCreatePhotoSettings = 292,
  kAdaptiveUseCount = 228,
  kAdaptiveCount = 229,
};

}  // namespace

void PostClick(HWND dialog, int id) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

std::string CreateAdaptiveLut(int colours, const std::function<void()>& open) {
  enum Stage { kOpenSettings, kSetCount, kConfirm, kDone } stage = kOpenSettings;
  const bool answered = control_test::DriveModal(
      "the Create LUT dialog and its adaptive settings",
      [&](HWND active) {
        if (!active) return false;
        if (stage == kOpenSettings && ::GetDlgItem(active, kCreatePhotoSettings)) {
          ::SendMessageA(::GetDlgItem(active, kCreatePhoto), BM_CLICK, 0, 0);
          // Posted, since a sent click would not return until the modal settings dialog closed,
          // and the stage would not advance to fill it in.
          PostClick(active, kCreatePhotoSettings);
          stage = kSetCount;
        } else if (stage == kSetCount && ::GetDlgItem(active, kAdaptiveCount)) {
          ::SendMessageA(::GetDlgItem(active, kAdaptiveUseCount), BM_CLICK, 0, 0);
          ::SetDlgItemTextA(active, kAdaptiveCount, std::to_string(colours).c_str());
          PostClick(active, IDOK);
          stage = kConfirm;
        } else if (stage == kConfirm && ::GetDlgItem(active, kCreatePhotoSettings)) {
          PostClick(active, IDOK);
          stage = kDone;
        }
        return stage == kDone;
      },
      open);
  if (answered) return "";
  // Indexed by Stage, so the order must match the enum: stopping at kSetCount gives "the adaptive
  // settings".
  const char* stages[] = {"the Create dialog", "the adaptive settings", "the confirmation", "done"};
  return stages[stage];
}

}  // namespace qiv_test
