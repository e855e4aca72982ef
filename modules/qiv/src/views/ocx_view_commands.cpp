// The image view's commands on the shown image: one table row per command
// names the viewer method it wants and says how it acts and how its menu
// item is updated.
#include <iterator>

#include "bxl_common_dialogs.h"
#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/ocx_histogram.h"
#include "views/ocx_view.h"

// A row of the command table: the command, the method it wants and how it
// acts and how its menu item is updated.
struct ImageCommand {
  // Decides which part of OnImageCommand runs the row. Each value but Nothing has its case in
  // exactly one of the four Run functions; a new value without a case is turned down by all four,
  // and the command silently does nothing.
  enum class Act {
    Move,
    SelectImage,
    SelectArea,
    Measure,
    ZoomSelect,
    PickColor,
    ZoomIn,
    ZoomOut,
    Scale11,
    ScaleExtents,
    Outlook,
    FlagToggle,
    Flip,
    FlipVertical,
    Rotate180,
    RotateLeft,
    RotateRight,
    Align,
    Crop,
    NormalView,
    NormalLut,
    Graytone,
    Invert,
    BrightnessContrast,
    AdjustHsv,
    AdjustRgb,
    CountColors,
    Threshold,
    Stretch,
    Speckle,
    Resize,
    DecreaseColors,
    NamedView,
    LutNamedView,
    ShowHistogram,
    ShowColorWheel,
    LutToggleDisplay,
    LutEnable,
    LutDisplay,
    LutCreate,
    LutOpen,
    LutApply,
    LutExplode,
    LutInsert,
    LutMerge,
    LutMergeSimilar,
    LutProtect,
    LutRemove,
    LutRemoveMinor,
    LutRemoveSimilar,
    LutPick,
    LutUndo,
    Nothing,
  };

  // Chosen independently of Act, since rows that act differently can share one update rule.
  // OnUpdateImageCommand's switch has no default, so a new value needs its own case there or the
  // item's state is left as it was.
  enum class Update {
    Standard,         // enable from available, check from activated; id 0 disabled
    AvailableOnly,    // enable from available, never a check mark
    NamedView,        // the named-view update
    LutNamedView,     // the named-view update, checked only for its own number
    Display,          // histogram and colour wheel displays
    NormalMode,       // enabled while the viewer exists, never a check mark
    IdleFeatureTab,   // as NormalMode, after the idle re-evaluation of the Feature tab
    LutCreateOrOpen,  // feature tab selected and a LUT can be made
    LutEdit,          // standard, asked of the feature view's Histogram control
    Disabled,
  };

  // The key of the row: Find returns the first match, so an id entered twice would only ever use
  // its first row.
  UINT id;
  // Translated to a method id at run time, so the spelling must be the control's own: an unknown
  // name gives id 0, which disables a Standard or LutEdit item. Empty where neither the act nor
  // the update looks it up.
  const char* name;  // the viewer's (or, for LUT edits, the Histogram control's) method
  Act act;
  Update update;
  // Goes into m_nNamedView when the row runs: 1 to 4 for "Main" to "View3", 5 and 6 for the
  // histogram and colour wheel displays, 0 where it is not used.
  int number;        // the named view's number
};

namespace {

using namespace qiv;
using Act = ImageCommand::Act;
using Update = ImageCommand::Update;

// The order of the rows has no effect, as they are found by id. Rows may share a method name and
// differ in Act: kViewSelect and kToolsSelect both want "Tools select" but leave the LUT tool mode
// in different ways.
constexpr ImageCommand kCommands[] = {
    {kViewMove, "Tools move", Act::Move, Update::Standard, 0},
    {kViewSelect, "Tools select", Act::SelectImage, Update::Standard, 0},
    {kToolsSelect, "Tools select", Act::SelectArea, Update::Standard, 0},
    {kViewMeasure, "Tools measure", Act::Measure, Update::Standard, 0},
    {kViewZoomSelect, "Tools zoom select", Act::ZoomSelect, Update::Standard, 0},
    {kViewPickColor, "Tools pick color", Act::PickColor, Update::Standard, 0},
    {kViewZoomIn, "Tools zoom in", Act::ZoomIn, Update::Standard, 0},
    {kViewZoomOut, "Tools zoom out", Act::ZoomOut, Update::Standard, 0},
    {kViewScale11, "View scale clear", Act::Scale11, Update::Standard, 0},
    {kViewScaleExtents, "View scale extent", Act::ScaleExtents, Update::Standard, 0},
    {kViewScaleExtents2, "View scale extent", Act::ScaleExtents, Update::Standard, 0},
    {kViewOutlook, "View outlook", Act::Outlook, Update::Standard, 0},
    {kViewGrid, "Flag view grid", Act::FlagToggle, Update::Standard, 0},
    {kViewFlip, "View flip", Act::Flip, Update::Standard, 0},
    {kViewFlipVertical, "View flip", Act::FlipVertical, Update::Standard, 0},
    {kViewRotate180, "View rotate", Act::Rotate180, Update::Standard, 0},
    {kViewRotateLeft, "View rotate", Act::RotateLeft, Update::Standard, 0},
    {kViewRotateRight, "View rotate", Act::RotateRight, Update::Standard, 0},
    {kViewAlign, "View align", Act::Align, Update::Standard, 0},
    {kViewCrop, "View crop", Act::Crop, Update::Standard, 0},
    {kViewNormalMode, "", Act::NormalView, Update::IdleFeatureTab, 0},
    {kLutNormalMode, "", Act::NormalLut, Update::NormalMode, 0},
    {kImageGraytone, "View graytone", Act::Graytone, Update::Standard, 0},
    {kViewInvert, "Color invert", Act::Invert, Update::Standard, 0},
    {kImageBrightnessContrast, "Adjust CB", Act::BrightnessContrast, Update::Standard, 0},
    {kImageAdjustHsv, "Adjust HSV", Act::AdjustHsv, Update::Standard, 0},
    {kImageAdjustRgb, "Adjust RGB", Act::AdjustRgb, Update::Standard, 0},
    {kImageCountColors, "View count colors", Act::CountColors, Update::Standard, 0},
    {kImageThreshold, "View threshold", Act::Threshold, Update::Standard, 0},
    {kImageHistogramStretch, "View stretch", Act::Stretch, Update::AvailableOnly, 0},
    {kViewSpeckle, "Image speckle filter", Act::Speckle, Update::Standard, 0},
    {kImageResize, "Image size filter", Act::Resize, Update::Standard, 0},
    {kImageDecreaseColors, "Decrease colors 8-bit", Act::DecreaseColors, Update::Standard, 0},
    {kViewMain, "Main", Act::NamedView, Update::NamedView, 1},
    {kViewSub1, "View1", Act::NamedView, Update::NamedView, 2},
    {kViewSub2, "View2", Act::NamedView, Update::NamedView, 3},
    {kViewSub3, "View3", Act::NamedView, Update::NamedView, 4},
    {kMainView, "Main", Act::LutNamedView, Update::LutNamedView, 1},
    {kSubView1, "View1", Act::LutNamedView, Update::LutNamedView, 2},
    {kSubView2, "View2", Act::LutNamedView, Update::LutNamedView, 3},
    {kSubView3, "View3", Act::LutNamedView, Update::LutNamedView, 4},
    {kHistogramDisplay, "", Act::ShowHistogram, Update::Display, 5},
    {kColorWheelDisplay, "", Act::ShowColorWheel, Update::Display, 6},
    {kLutToggleDisplay, "Lut enable", Act::LutToggleDisplay, Update::Standard, 0},
    {kViewLutEnable, "Lut enable", Act::LutEnable, Update::Standard, 0},
    {kViewLutBlink, "Flag lut blinking", Act::FlagToggle, Update::Standard, 0},
    {kImageLutDisplay, "Lut create", Act::LutDisplay, Update::Standard, 0},
    {kLutCreate, "", Act::LutCreate, Update::LutCreateOrOpen, 0},
    {kLutOpen, "", Act::LutOpen, Update::LutCreateOrOpen, 0},
    {kLutApply, "Apply Function", Act::LutApply, Update::LutEdit, 0},
    {kLutExplode, "Explode Color", Act::LutExplode, Update::LutEdit, 0},
    {kLutInsert, "Insert Color", Act::LutInsert, Update::LutEdit, 0},
    {kLutMerge, "Merge Color", Act::LutMerge, Update::LutEdit, 0},
    {kLutMergeSimilar, "Merge Similar Colors", Act::LutMergeSimilar, Update::LutEdit, 0},
    {kLutProtect, "Protect Color", Act::LutProtect, Update::LutEdit, 0},
    {kLutRemove, "Remove Color", Act::LutRemove, Update::LutEdit, 0},
    {kLutRemoveMinor, "Remove Minor Colors", Act::LutRemoveMinor, Update::LutEdit, 0},
    {kLutRemoveSimilar, "Remove Similar Colors", Act::LutRemoveSimilar, Update::LutEdit, 0},
    {kLutPick, "Pick Color", Act::LutPick, Update::LutEdit, 0},
    {kLutUndo, "Undo Last Change", Act::LutUndo, Update::LutEdit, 0},
    {kLutProcess, "", Act::Nothing, Update::Disabled, 0},
};

// A linear search is enough for a table this small; null means the id has no row, and both
// handlers then leave the command alone.
const ImageCommand* Find(UINT id) {
  for (const ImageCommand& command : kCommands)
    if (command.id == id) return &command;
  return nullptr;
}

// Clears the check mark too, so that an item ticked earlier does not stay ticked while it is
// greyed.
void Disable(CCmdUI* ui) {
  ui->Enable(FALSE);
  ui->SetCheck(0);
}

}  // namespace

// Registers a range of one id per row, because the range form passes the id to the handler and
// lets one handler serve the whole table. A new row needs no further wiring.
void COcxView::EnterImageCommands() {
  for (const ImageCommand& command : kCommands) {
    HandleCommandRange(command.id, command.id, &COcxView::OnImageCommand);
    HandleUpdateCommandUIRange(command.id, command.id, &COcxView::OnUpdateImageCommand);
  }
}

// Views are made on demand: when the first SetNamedView is refused, the view is created and
// selected again. The outcome of the second attempt is not reported to the caller.
void COcxView::ShowNamedView(LPCSTR name) {
  if (!m_wndViewer.SetNamedView(name)) {
    m_wndViewer.CreateNamedView(name);
    m_wndViewer.SetNamedView(name);
  }
}

// Goes through OnImageCommand so that m_nNamedView is set along with the view. The index relies on
// the three sub views directly following kDisplayMainView: kDisplaySubView2 gives index 2, thus
// kViewSub2, whose row stores number 3. Any other value falls back to the main view.
void COcxView::SelectNamedView(FeatureDisplayKind view) {
  static const UINT views[] = {kViewMain, kViewSub1, kViewSub2, kViewSub3};
  OnImageCommand(view >= kDisplaySubView1 && view <= kDisplaySubView3 ? views[view - kDisplayMainView] : kViewMain);
}

// The current state is read from the viewer rather than kept here, so it cannot drift from what
// the viewer shows. An unknown flag name gives id 0 and changes nothing.
void COcxView::ToggleFlag(LPCSTR name) {
  const int id = Method(name);
  if (id == 0) return;
  BOOL on = FALSE;
  GetViewerFlag(id, &on);
  SetViewerFlag(id, !on);
}

// The groups are tried in turn until one returns true, so at most one acts. The last result is
// dropped, since a row with Act::Nothing is rightly refused by all of them.
void COcxView::OnImageCommand(UINT commandId) {
  const ImageCommand* command = Find(commandId);
  if (!command) return;
  if (RunToolCommand(*command) || RunImageEditCommand(*command) || RunDisplayCommand(*command)) return;
  RunLutEditCommand(*command);
}

// The viewer's tools, scale and flags.
bool COcxView::RunToolCommand(const ImageCommand& command) {
  const auto setUiMode = [this](LPCSTR name) { m_wndViewer.SetUiMode(Method(name)); };
  switch (command.act) {
    case Act::Move:
    case Act::Measure:
      // Set directly instead of through SetToolMode: a pending LUT edit is forgotten, but none of
      // that method's other work is done.
      m_nToolMode = kToolNone;
      setUiMode(command.name);
      break;
    case Act::SelectImage:
    case Act::SelectArea:
      // The LUT mode is left first, so the viewer mode set on the next line is the one that
      // stands. Only SelectArea asks for the sync.
      SetToolMode(kToolNone, command.act == Act::SelectArea);
      setUiMode(command.name);
      break;
    // Leaves m_nToolMode alone, unlike the tools above, so a LUT edit that is pending can still be
    // applied after zooming.
    case Act::ZoomSelect: setUiMode(command.name); break;
    case Act::PickColor: {
      SetToolMode(kToolNone, FALSE);
      const int id = Method(command.name);
      // Works as a toggle: choosing the tool while it is active sends mode 0, which leaves it. An
      // unknown method has id 0 and sends 0 as well.
      m_wndViewer.SetUiMode(id != 0 && m_wndViewer.IsMethodActivated(id) ? 0 : id);
      break;
    }
    // The viewer's scale is image pixels per screen pixel: a smaller
    // factor shows the image larger.
    case Act::ZoomIn: m_wndViewer.ScaleMinus(); break;
    case Act::ZoomOut: m_wndViewer.ScalePlus(); break;
    case Act::Scale11: m_wndViewer.ScaleClear(); break;
    case Act::ScaleExtents: m_wndViewer.ScaleExtents(); break;
    case Act::Outlook: m_wndViewer.Outlook(); break;
    case Act::FlagToggle: ToggleFlag(command.name); break;
    case Act::NormalView:
    case Act::NormalLut:
      SetToolMode(kToolNone, command.act == Act::NormalLut);
      SetLutBlinking(FALSE);
      break;
    // False passes the command on to the next group; every handled case must reach the true below,
    // or a later group would be tried too.
    default: return false;
  }
  return true;
}

// The changes of the image: flips, rotations, filters and the image dialogs.
bool COcxView::RunImageEditCommand(const ImageCommand& command) {
  // Runs one of the shared dialogs on the viewer. The dialogs object lives only for the call, and
  // the dialog's result is not used.
  const auto askbox = [this](int (BxlCommonDialogs::*dialog)(CWnd*)) {
    BxlCommonDialogs dialogs;
    (dialogs.*dialog)(&m_wndViewer);
  };
  switch (command.act) {
    // Both flips share the name "View flip", as the three rotations share "View rotate", so their
    // menu items are updated alike; only the calls made here differ.
    case Act::Flip: m_wndViewer.FlipImage(TRUE, FALSE); break;
    case Act::FlipVertical: m_wndViewer.FlipImage(FALSE, TRUE); break;
    case Act::Rotate180: m_wndViewer.Rotate180(); break;
    case Act::RotateLeft: m_wndViewer.RotateLeft(); break;
    case Act::RotateRight: m_wndViewer.RotateRight(); break;
    case Act::Align: m_wndViewer.Align(); break;
    case Act::Crop: m_wndViewer.BxlCrop(); break;
    // Toggles by asking the viewer whether the method is active, the same question StandardUpdate
    // asks for the check mark, so command and tick agree.
    case Act::Graytone: {
      const int id = Method(command.name);
      m_wndViewer.EnableGraytone(!m_wndViewer.IsMethodActivated(id));
      break;
    }
    case Act::Invert: {
      const int id = Method(command.name);
      m_wndViewer.EnableInvertColor(!m_wndViewer.IsMethodActivated(id));
      break;
    }
    case Act::BrightnessContrast:
      m_wndViewer.BxlDlgBrightnessContrast();
      // Brings the View tab and its toolbars forward once the call has returned, without the leave
      // checks, so this cannot be refused by another tab's question.
      ShowOwnTab(kOwnTabShow);
      break;
    case Act::AdjustHsv:
      m_wndViewer.BxlDlgHueSaturationValue();
      ShowOwnTab(kOwnTabShow);
      break;
    case Act::AdjustRgb:
      m_wndViewer.BxlDlgRedGreenBlue();
      ShowOwnTab(kOwnTabShow);
      break;
    case Act::CountColors:
      m_wndViewer.BxlDlgCountColor();
      ShowOwnTab(kOwnTabShow);
      break;
    case Act::Threshold: m_wndViewer.BxlDlgThreshold(); break;
    case Act::Stretch:
      askbox(&BxlCommonDialogs::DoHistogramStretch);
      ShowOwnTab(kOwnTabShow);
      break;
    case Act::Speckle: askbox(&BxlCommonDialogs::DoSpeckleFilter); break;
    case Act::Resize: askbox(&BxlCommonDialogs::DoResizeImage); break;
    case Act::DecreaseColors: askbox(&BxlCommonDialogs::DoDecreaseColor8Bit); break;
    default: return false;
  }
  return true;
}

// What is shown: named views, the feature view's displays, the LUT display,
// and the LUT made or opened.
bool COcxView::RunDisplayCommand(const ImageCommand& command) {
  // May be null. Cases that need it then do nothing but still return true, because the command
  // belongs to this group and must not be offered to the LUT edits.
  COcxHistogram* feature = FeatureView();
  switch (command.act) {
    case Act::NamedView:
      ShowNamedView(command.name);
      // Stored although this row's own update ignores it: the LUT rows compare it. After kViewSub1
      // it is 2, so the kSubView1 item can be ticked as well.
      m_nNamedView = command.number;
      break;
    case Act::LutNamedView:
      if (!feature) break;
      m_nNamedView = command.number;
      // Sub views count from 1 while the table counts the main view as 1, hence the subtraction:
      // kSubView2 has number 3 and shows sub view 2.
      if (command.number == 1)
        feature->ShowMainView();
      else
        feature->ShowSubView(command.number - 1);
      break;
    case Act::ShowHistogram:
    case Act::ShowColorWheel:
      if (!feature) break;
      // With 5 or 6 stored, none of the LUT named-view items is ticked, as they compare with 1 to
      // 4.
      m_nNamedView = command.number;
      if (command.act == Act::ShowColorWheel)
        feature->ShowColorWheel();
      else
        feature->ShowHistogram();
      break;
    case Act::LutToggleDisplay:
    case Act::LutEnable: {
      const int id = Method(command.name);
      // Both commands flip the same "Lut enable" state; they differ only in the second argument,
      // which is true for LutToggleDisplay alone.
      m_wndViewer.EnableLutEx(!m_wndViewer.IsMethodActivated(id), command.act == Act::LutToggleDisplay);
      break;
    }
    case Act::LutDisplay: OnLutDisplay(); break;
    // The feature view's own commands, reached directly: sent to the frame,
    // they would come back here while this view is the active one.
    case Act::LutCreate:
      // FeatureWithControls is null until the LUT controls exist, so this test also guards the use
      // of the feature pointer.
      if (FeatureWithControls()) feature->CreateLut(kLutFromCommand);
      break;
    case Act::LutOpen:
      if (FeatureWithControls()) feature->OpenLut(kLutFromCommand);
      break;
    default: return false;
  }
  return true;
}

// The LUT edits, each asked of the feature view's Histogram control.
bool COcxView::RunLutEditCommand(const ImageCommand& command) {
  COcxHistogram* feature = FeatureView();
  // Returns 0 without a feature view, without a LUT or for an unknown name. A nonzero id therefore
  // proves that feature is not null, which is what lets the cases below dereference it after their
  // test.
  const auto lutMethod = [feature](LPCSTR name) {
    int id = 0;
    if (feature && feature->HoldsLut()) feature->TranslateLutMethod(name, &id);
    return id;
  };
  switch (command.act) {
    case Act::LutApply:
      if (lutMethod(command.name) == 0) break;
      ApplyPendingLutEdit(*feature);
      break;
    case Act::LutExplode:
    case Act::LutMerge:
    case Act::LutMergeSimilar:
    case Act::LutRemoveMinor:
    case Act::LutRemoveSimilar: {
      // A further edit of this kind needs both a case label above and a row here; with the label
      // alone the command is accepted but sets no mode.
      static const struct {
        Act act;
        LutToolMode mode;
      } modes[] = {{Act::LutExplode, kToolExplode},
                   {Act::LutMerge, kToolMerge},
                   {Act::LutMergeSimilar, kToolMergeSimilar},
                   {Act::LutRemoveMinor, kToolRemoveMinor},
                   {Act::LutRemoveSimilar, kToolRemoveSimilar}};
      if (lutMethod(command.name) == 0) break;
      for (const auto& row : modes)
        if (row.act == command.act) SetToolMode(row.mode, TRUE);
      break;
    }
    case Act::LutInsert:
      if (lutMethod(command.name) == 0) break;
      // The pick mode is entered first and the insert mode last, since kToolInsert is the mode
      // ApplyPendingLutEdit must find when the edit is applied.
      SetToolMode(kToolPickLut, TRUE);
      SetToolMode(kToolInsert, TRUE);
      break;
    case Act::LutProtect:
    case Act::LutRemove: {
      const int id = lutMethod(command.name);
      if (id == 0) break;
      // Choosing the active tool again leaves it; otherwise the tool is entered.
      if (feature->IsLutMethodActivated(id)) {
        SetToolMode(kToolNone, TRUE);
      } else {
        SetToolMode(command.act == Act::LutProtect ? kToolProtect : kToolRemove, TRUE);
        // Set after SetToolMode, so the value holds whatever the change of mode does to it.
        m_bClearOnPick = false;
      }
      break;
    }
    case Act::LutPick: {
      const int id = lutMethod(command.name);
      if (id != 0) SetToolMode(feature->IsLutMethodActivated(id) ? kToolNone : kToolPickLut, TRUE);
      break;
    }
    case Act::LutUndo:
      if (lutMethod(command.name) == 0) break;
      // Takes back one step. The mode set afterwards has no case in ApplyPendingLutEdit, so an
      // Apply straight after an undo changes no colours and only leaves the tool.
      feature->Histogram().Undo(1);
      // Later picks are ignored; the viewer's tool stays as it was.
      m_nToolMode = kToolRemoveSimilar;
      break;
    default: return false;
  }
  return true;
}

// Only explode, insert, merge and remove have an edit to carry out here; for other modes just the
// clean-up runs. The mode must be read before that clean-up, which resets it.
void COcxView::ApplyPendingLutEdit(COcxHistogram& feature) {
  switch (m_nToolMode) {
    case kToolExplode: feature.DoExplode(); break;
    case kToolInsert:
      // Hands over the colour held in the pick members first, because ApplyFunction takes no
      // colour of its own.
      feature.ColorToInsert(m_nPickRed, m_nPickGreen, m_nPickBlue);
      feature.ApplyFunction(TRUE);
      break;
    case kToolMerge: feature.DoMerge(); break;
    case kToolRemove: feature.DoRemove(); break;
    default: break;
  }
  SetLutBlinking(FALSE);
  SetToolMode(kToolNone, TRUE);
}

// Id 0 covers both a viewer that is not created and a name it does not know, so the viewer is not
// asked about a method it lacks.
void COcxView::StandardUpdate(CCmdUI* ui, LPCSTR name) {
  const int id = Method(name);
  if (id == 0) {
    Disable(ui);
    return;
  }
  ui->Enable(m_wndViewer.IsMethodAvailable(id));
  ui->SetCheck(m_wndViewer.IsMethodActivated(id) ? 1 : 0);
}

// An item is enabled when its view already exists, or when one could be made now: named views are
// available and the selection flag is on. If "View named" is unknown or the flag cannot be read,
// the item is disabled.
void COcxView::NamedViewUpdate(CCmdUI* ui, LPCSTR name, int number) {
  const int named = Method("View named");
  const int select = Method("Flag select");
  BOOL selecting = FALSE;
  if (named == 0 || !GetViewerFlag(select, &selecting)) {
    Disable(ui);
    return;
  }
  ui->Enable(m_wndViewer.GetNamedView(name) || (m_wndViewer.IsMethodAvailable(named) && selecting));
  bool checked = m_wndViewer.IsNamedView(name) != 0;
  // Number 0 skips the comparison. With "Main" shown and m_nNamedView at 5, kViewMain is ticked
  // but kMainView is not.
  if (number != 0) checked = checked && m_nNamedView == number;
  ui->SetCheck(checked ? 1 : 0);
}

// Frame and feature view may both be null here, so each case that uses one tests it first.
void COcxView::OnUpdateImageCommand(CCmdUI* ui) {
  const ImageCommand* command = Find(ui->m_nID);
  if (!command) return;
  CMainFrame* frame = QivMainFrame();
  COcxHistogram* feature = FeatureView();
  switch (command->update) {
    case Update::Standard: StandardUpdate(ui, command->name); break;
    case Update::AvailableOnly: {
      const int id = Method(command->name);
      ui->Enable(id != 0 && m_wndViewer.IsMethodAvailable(id));
      ui->SetCheck(0);
      break;
    }
    case Update::NamedView: NamedViewUpdate(ui, command->name, 0); break;
    case Update::LutNamedView: NamedViewUpdate(ui, command->name, command->number); break;
    case Update::Display:
      // Offered while the Histogram holds a valid LUT: the histogram by the
      // feature view's LUT, the colour wheel by the Cube's; ticked while
      // shown.
      if (!feature || !feature->IsLutValid(kLutControlOption)) {
        Disable(ui);
      } else if (command->act == Act::ShowHistogram) {
        ui->Enable(feature->HoldsLut());
        ui->SetCheck(feature->IsHistogramShown() ? 1 : 0);
      } else {
        ui->Enable(feature->CubeHoldsLut());
        ui->SetCheck(feature->IsColorWheelShown() ? 1 : 0);
      }
      break;
    case Update::IdleFeatureTab:
      // Runs before the item is enabled, then falls through to the plain rule. The Feature tab is
      // thus also re-evaluated whenever this one item is updated.
      RunIdleFeatureTab();
      [[fallthrough]];
    case Update::NormalMode:
      // Normal mode only resets the viewer's tool, which needs the viewer.
      ui->Enable(m_bCreated != 0);
      ui->SetCheck(0);
      break;
    case Update::LutCreateOrOpen: {
      int selected = 0;
      // CanCreateLut comes last, so it is asked only when the viewer is created and the Feature
      // tab is the selected one.
      ui->Enable(m_bCreated && frame && frame->GetActiveTabId(&selected) && selected == static_cast<int>(kFeatureTab) &&
                 CanCreateLut());
      ui->SetCheck(0);
      break;
    }
    case Update::LutEdit: {
      int id = 0;
      // The same conditions as lutMethod in RunLutEditCommand, so an item is greyed whenever its
      // command would find no method and do nothing. A nonzero id again implies a feature view.
      if (feature && feature->HoldsLut()) feature->TranslateLutMethod(command->name, &id);
      if (id == 0) {
        Disable(ui);
        break;
      }
      ui->Enable(feature->IsLutMethodAvailable(id));
      ui->SetCheck(feature->IsLutMethodActivated(id) ? 1 : 0);
      break;
    }
    case Update::Disabled: Disable(ui); break;
  }
}

void COcxView::RunIdleFeatureTab() {
  CMainFrame* frame = QivMainFrame();
  if (Method("Lut create") != 0 && FeatureView()) UpdateFeatureTab(kFeatureTabEnable);
  // Tested after UpdateFeatureTab, so a redraw requested during that call is met in the same pass.
  // Without a frame the request stays pending.
  if (m_bTabsDirty && frame) {
    // Cleared before the redraw, so a request raised while the tabs are drawn is kept for the next
    // pass instead of being lost.
    m_bTabsDirty = false;
    frame->RedrawTabs();
  }
}
