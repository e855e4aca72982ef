// Pictures of windows for the demonstrations and the picture tests: the
// window's messages are handled, what the window layer shows of it is taken
// and saved as a PNG picture in the picture folder, and the test learns what
// the picture shows. No Qt here: the tests of the suite's modules use it too
// (the Qt work lies in window_picture.cpp; bridge/window_picture_qt.h offers
// it to the platform layer's own demonstrations).
//
//   const WindowPictureFacts facts = SaveWindowPicture(dialog, "print-dialog.png");
//   ASSERT_TRUE(facts.taken);
//   EXPECT_TRUE(facts.saved) << facts.path;
#pragma once

#include <string>

#include "pf/ui.h"

#include "picture_folder.h"

// What a saved picture shows.
struct WindowPictureFacts {
  bool taken = false;  // the window gave a picture
  bool saved = false;  // written, and read back at the same size
  int width = 0;
  int height = 0;
  int colours = 0;     // different colours, counted up to 16
  std::string path;    // in the picture folder
};

// Handles the thread's messages (through the framework's pre-translation)
// and the user-interface thread's work for a few rounds.
void SettleWindows();

// Settles the windows, takes what the display shows of `window` and its
// children (the widget's own drawing where the screen cannot be read) and
// saves it as `name` in the picture folder, creating the folder if need be.
// The path is printed and recorded as the test's "picture" property.
WindowPictureFacts SaveWindowPicture(HWND window, const char* name);

// Creates `dialog` modelessly from its template `templateId`, shows it,
// saves its picture as `name` and destroys it again. A dialog whose template
// cannot be made gives facts with nothing taken.
template <typename Dialog>
WindowPictureFacts SaveDialogPicture(Dialog& dialog, UINT templateId, const char* name) {
  if (!dialog.Create(templateId)) return WindowPictureFacts{};
  dialog.ShowWindow(SW_SHOW);
  WindowPictureFacts facts = SaveWindowPicture(dialog.m_hWnd, name);
  dialog.DestroyWindow();
  return facts;
}

// How many pixels of the saved picture at `path` have the colour `colour`;
// -1 when the picture cannot be read.
int CountPicturePixels(const std::string& path, COLORREF colour);
