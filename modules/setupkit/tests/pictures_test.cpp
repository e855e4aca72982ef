// Pictures of the setup sheet with each of its pages.
#include <gtest/gtest.h>

#include <string>

#include "setup_bus_fixture.h"
#include "window_picture.h"

namespace {

using setupkit_test::SetupBusTest;

// Each picture comes from its own sheet, because the script ends the modal run with IDCANCEL once
// the file is written.
class SetupSheetPictures : public SetupBusTest {
 protected:
  void Picture(int page, const std::string& name) {
    auto sheet = MakeSheet();
    Run(*sheet, [page, &name](CScannerSetupDlg& shown) {
      EXPECT_TRUE(shown.SetActivePage(page));
      const WindowPictureFacts facts = SaveWindowPicture(shown.m_hWnd, name.c_str());
      EXPECT_TRUE(facts.taken);
      EXPECT_TRUE(facts.saved) << facts.path;
      return IDCANCEL;
    });
  }
};

TEST_F(SetupSheetPictures, EachPage) {
  // Both thick document pages sit at index 2: the gen5 scanner gets page B, and the gen4-bw
  // scanner with firmware 0056 gets page A.
  Attach("scanner 0:1 preset=gen5 cameras=4\nscanner 0:2 preset=gen4-bw firmware=0056 cameras=3\n");
  Picture(0, "setup-sheet-paper-loading.png");
  Picture(1, "setup-sheet-paper-offset.png");
  Picture(2, "setup-sheet-thick-documents-b.png");
  auto sheet = MakeSheet();
  // The selection is set before the run so that the sheet opens with the third page of the second
  // scanner.
  sheet->SetCurrentScanner(1);
  Run(*sheet, [](CScannerSetupDlg& shown) {
    EXPECT_TRUE(shown.SetActivePage(2));
    const WindowPictureFacts facts = SaveWindowPicture(shown.m_hWnd, "setup-sheet-thick-documents-a.png");
    EXPECT_TRUE(facts.saved) << facts.path;
    return IDCANCEL;
  });
}

}  // namespace
