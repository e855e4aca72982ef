// Dialogs as they are seen: labels show every pixel row of their text
// (descenders and the mnemonic's underline) in the 8 dialog units a label
// gets, bordered edits show a frame, a group box's title sits on its frame
// line, disabled buttons show their text in grey. The dialog's picture is
// saved in the picture folder ($SUITE_SCREENSHOT_DIR, else the test's
// temporary folder).
#include <QImage>
#include <QString>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

#include "controls_test_support.h"
#include "dialog_ids.h"
#include "picture_folder.h"
#include "pf/gdi_qt.h"
#include "pf/ui_qt.h"

namespace {

// The rows of `image` with a pixel other than `background`: first and last,
// -1 for none.
struct InkRows {
  int first = -1;
  int last = -1;
};
InkRows InkRowsOf(const QImage& image, QRgb background, int left = 0, int right = -1) {
  InkRows rows;
  if (right < 0) right = image.width();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = left; x < right; ++x) {
      if (image.pixel(x, y) != background) {
        if (rows.first < 0) rows.first = y;
        rows.last = y;
        break;
      }
    }
  }
  return rows;
}

class DialogLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_LOOKS), nullptr, nullptr, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    UpdateWindow(dialog_);
    Pump(dialog_);
    PfProcessGuiEvents();
    const QImage picture = PfGrabWindowScreen(dialog_);
    ASSERT_FALSE(picture.isNull()) << "the dialog's picture could not be taken";
    const std::string folder = WindowPictureFolder();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/dialog-looks.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    std::cout << "The dialog's picture: " << path << std::endl;
  }
  void TearDown() override {
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    Pump();
  }
  // What the screen shows of control `id`.
  QImage Shown(int id) const {
    const QImage image = PfGrabWindowScreen(GetDlgItem(dialog_, id));
    EXPECT_FALSE(image.isNull()) << "no picture of control " << id;
    return image.convertToFormat(QImage::Format_RGB32);
  }

  HWND dialog_ = nullptr;
};

TEST_F(DialogLooks, ALabelShowsItsDescendersAndMnemonicUnderlineInEightDialogUnits) {
  // The same text in a label of 8 units and in one three times as tall.
  const QImage label = Shown(IDC_LABEL);
  const QImage tall = Shown(IDC_LABEL_TALL);
  ASSERT_EQ(label.height(), 13);
  const QRgb background = tall.pixel(tall.width() - 1, tall.height() - 1);
  const InkRows ink = InkRowsOf(tall, background);
  ASSERT_GE(ink.first, 0) << "the label shows no text";
  EXPECT_LT(ink.last, label.height()) << "the text is taller than a label: rows " << ink.first << ".." << ink.last;
  // The short label shows every row the tall one shows.
  const int width = std::min(label.width(), tall.width());
  for (int y = 0; y < label.height(); ++y) {
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(label.pixel(x, y), tall.pixel(x, y)) << "at " << x << "," << y;
    }
  }
  // The mnemonic's underline: a run of ink below the baseline wider than any
  // descender's stroke, in the rows below the letters' bottoms.
  int longestRun = 0;
  for (int y = ink.first + (ink.last - ink.first) / 2; y <= ink.last; ++y) {
    int run = 0;
    for (int x = 0; x < width; ++x) {
      run = tall.pixel(x, y) != background ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
    }
  }
  EXPECT_GE(longestRun, 4) << "no underline under the mnemonic";
}

// An edit's outer ring of pixels: whether any differs from its inside.
bool ShowsAFrame(const QImage& edit) {
  const QRgb inside = edit.pixel(edit.width() / 2, edit.height() / 2);
  for (int x = 0; x < edit.width(); ++x) {
    if (edit.pixel(x, 0) != inside || edit.pixel(x, edit.height() - 1) != inside) return true;
  }
  for (int y = 0; y < edit.height(); ++y) {
    if (edit.pixel(0, y) != inside || edit.pixel(edit.width() - 1, y) != inside) return true;
  }
  return false;
}

TEST_F(DialogLooks, EditsWithABorderStyleShowAFrame) {
  struct Case {
    int id;
    bool framed;
  };
  const Case cases[] = {{IDC_EDIT_BORDER, true}, {IDC_EDIT_EDGE, true}, {IDC_EDIT_PLAIN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const QImage edit = Shown(c.id);
    ASSERT_FALSE(edit.isNull());
    EXPECT_EQ(ShowsAFrame(edit), c.framed);
  }
}

TEST_F(DialogLooks, AGroupBoxTitleSitsOnItsFrameLine) {
  const QImage group = Shown(IDC_GROUP);
  const QRgb background = PfQColor(GetSysColor(COLOR_3DFACE)).rgb();
  // The frame's top line: the first row the frame's left column draws.
  const InkRows frame = InkRowsOf(group, background, 0, 1);
  ASSERT_GE(frame.first, 0) << "the group box shows no frame";
  // The title: the rows with the text's dark strokes (the frame's lines are
  // lighter).
  InkRows title;
  for (int y = 0; y < group.height(); ++y) {
    for (int x = 0; x < group.width(); ++x) {
      if (qGray(group.pixel(x, y)) < 80) {
        if (title.first < 0) title.first = y;
        title.last = y;
        break;
      }
    }
  }
  ASSERT_GE(title.first, 0) << "the group box shows no title";
  EXPECT_LT(title.first, frame.first) << "the title lies below the frame line";
  EXPECT_GT(title.last, frame.first) << "the title (rows " << title.first << ".." << title.last
                                     << ") lies above the frame line (row " << frame.first << ")";
}

TEST_F(DialogLooks, DisabledButtonsShowTheirTextInGrey) {
  const QRgb background = PfQColor(GetSysColor(COLOR_3DFACE)).rgb();
  const int grey = qGray(PfQColor(GetSysColor(COLOR_GRAYTEXT)).rgb());
  for (const int id : {IDC_RADIO_DISABLED, IDC_CHECK_DISABLED}) {
    SCOPED_TRACE(id);
    const QImage button = Shown(id);
    // The text's strokes right of the indicator: as dark as the grey text,
    // give or take the smoothing of their edges.
    int strokes = 0;
    for (int y = 0; y < button.height(); ++y) {
      for (int x = button.width() / 4; x < button.width(); ++x) {
        const QRgb pixel = button.pixel(x, y);
        if (pixel != background && std::abs(qGray(pixel) - grey) < 24) ++strokes;
      }
    }
    EXPECT_GE(strokes, 10) << "the disabled button's text cannot be seen";
  }
}

}  // namespace
