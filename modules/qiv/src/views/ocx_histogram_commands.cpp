// The feature view's commands: one table row per command with what it does
// and how its menu item and button are enabled and ticked. Commands never
// carry the controls' method numbers: each asks the Histogram (or the
// viewer) for the id of a method name anew on every call, acts only for a
// nonzero id, enables by IsMethodAvailable and ticks by IsMethodActivated.
#include <iterator>

#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/feature_command_ids.h"
#include "views/ocx_histogram.h"
#include "views/ocx_view.h"

namespace feature_commands {

using namespace qiv;

// What a command does.
enum class Act {
  // For a command that is listed only to have its item shown disabled.
  Nothing,
  SaveLut,
  SaveLutAs,
  Apply,
  NormalMode,
  ShowHistogram,
  ShowColorWheel,
  // Takes the edit mode from the row's number.
  EditMode,
  SelectRange,
  ToggleLutDisplay,
  Undo,
  SubView,
  MainView,
  CreateLut,
  Import,
  SortCounts,
  SortIndex,
  SortHsv,
  SortRgb,
  SpaceRgb,
  SpaceHsv,
  // Needs the viewer alone; the row's method name serves only the item's state.
  Outlook,
  FlagToggle,
  ZoomIn,
  ZoomOut,
  ZoomSelect,
};

// How its item is enabled and ticked.
enum class Update {
  Disabled,
  // Enabled while the LUT has unsaved changes, and never ticked.
  LutModified,
  Apply,
  Always,
  Histogram,
  ColorWheel,
  LutMethod,
  // Like LutMethod, but only while the main view is displayed.
  Insert,
  // Follows the viewer's method, but is disabled when there is no Histogram.
  ViewerWithHistogram,
  Viewer,
  NamedView,
  // Like NamedView, with the tick also bound to the display kind.
  MainView,
  CreateLut,
  SpaceRgb,
  SpaceHsv,
};

// One command's row. The name is empty where neither the action nor the item's state asks a
// control for a method.
struct FeatureCommand {
  UINT id;
  Act act;
  Update update;
  const char* name;  // the method name of the named-method rule
  int number;        // the edit mode, or the sub view
};

// Each id should stand in one row, since Find returns the first match. The numbers of the EditMode
// rows are cast to LutToolMode and must agree with lut_tool_mode.h: 4 for kLutMerge is kToolMerge,
// 6 for kLutMergeSimilar is kToolMergeSimilar. For the SubView rows the number is the sub view, 1
// to 3.
constexpr FeatureCommand kCommands[] = {
    {kFileSave, Act::SaveLut, Update::LutModified, "", 0},
    {kFileSaveAs, Act::SaveLutAs, Update::LutModified, "", 0},
    {kLutApply, Act::Apply, Update::Apply, "Apply Function", 0},
    {kLutNormalMode, Act::NormalMode, Update::Always, "", 0},
    {kHistogramDisplay, Act::ShowHistogram, Update::Histogram, "", 0},
    {kColorWheelDisplay, Act::ShowColorWheel, Update::ColorWheel, "", 0},
    {kLutExplode, Act::EditMode, Update::LutMethod, "Explode Color", 1},
    {kLutInsert, Act::EditMode, Update::Insert, "Insert Color", 2},
    {kLutMerge, Act::EditMode, Update::LutMethod, "Merge Color", 4},
    {kLutMergeSimilar, Act::EditMode, Update::LutMethod, "Merge Similar Colors", 6},
    {kLutProtect, Act::EditMode, Update::LutMethod, "Protect Color", 8},
    {kToolsSelect, Act::SelectRange, Update::ViewerWithHistogram, "Tools select", 0},
    {kLutRemove, Act::EditMode, Update::LutMethod, "Remove Color", 10},
    {kLutRemoveMinor, Act::EditMode, Update::LutMethod, "Remove Minor Colors", 11},
    {kLutRemoveSimilar, Act::EditMode, Update::LutMethod, "Remove Similar Colors", 12},
    {kLutProcess, Act::Nothing, Update::Disabled, "", 0},
    {kLutToggleDisplay, Act::ToggleLutDisplay, Update::Viewer, "Lut enable", 0},
    {kLutPick, Act::EditMode, Update::LutMethod, "Pick Color", 7},
    {kLutUndo, Act::Undo, Update::LutMethod, "Undo Last Change", 0},
    {kSubView1, Act::SubView, Update::NamedView, "View1", 1},
    {kSubView2, Act::SubView, Update::NamedView, "View2", 2},
    {kSubView3, Act::SubView, Update::NamedView, "View3", 3},
    {kMainView, Act::MainView, Update::MainView, "Main", 0},
    {kLutCreate, Act::CreateLut, Update::CreateLut, "", 0},
    {kLutImportColor, Act::Import, Update::LutMethod, "Import Color", 0},
    {kLutSortByCounts, Act::SortCounts, Update::LutMethod, "Sort By Pixel Count", 0},
    {kLutSortByIndex, Act::SortIndex, Update::LutMethod, "Sort By Palette Index", 0},
    {kLutSortByHsv, Act::SortHsv, Update::LutMethod, "Sort By HSV", 0},
    {kLutSortByRgb, Act::SortRgb, Update::LutMethod, "Sort By RGB", 0},
    {kLutSpaceRgb, Act::SpaceRgb, Update::SpaceRgb, "", 0},
    {kLutSpaceHsv, Act::SpaceHsv, Update::SpaceHsv, "", 0},
    {kViewOutlook, Act::Outlook, Update::Viewer, "View outlook", 0},
    {kViewGrid, Act::FlagToggle, Update::Viewer, "Flag view grid", 0},
    {kViewZoomIn, Act::ZoomIn, Update::Viewer, "Tools zoom in", 0},
    {kViewZoomOut, Act::ZoomOut, Update::Viewer, "Tools zoom out", 0},
    {kViewZoomSelect, Act::ZoomSelect, Update::Viewer, "Tools zoom select", 0},
};

// Null for an id without a row; both handlers rely on that for the image command range.
const FeatureCommand* Find(UINT id) {
  for (const FeatureCommand& command : kCommands)
    if (command.id == id) return &command;
  return nullptr;
}

// Clears the tick as well, so a disabled item does not keep one from an earlier update.
void Disable(CCmdUI* ui) {
  ui->Enable(FALSE);
  ui->SetCheck(0);
}

}  // namespace feature_commands

// Enters each row's id as a range of one, with the same two handlers for all of them. A new row
// therefore needs no registration of its own, only a case if it brings a new action or update
// rule.
void COcxHistogram::EnterCommands() {
  for (const feature_commands::FeatureCommand& command : feature_commands::kCommands) {
    HandleCommandRange(command.id, command.id, &COcxHistogram::OnFeatureCommand);
    HandleUpdateCommandUIRange(command.id, command.id, &COcxHistogram::OnUpdateFeatureCommand);
  }
  // Claims ids 3029 to 3040, both ends included. An id in this range without a row is found by
  // neither handler, so its command does nothing and its item is disabled; one with a row follows
  // that row.
  HandleCommandRange(qiv::kFirstImageCommand, qiv::kLastImageCommand, &COcxHistogram::OnFeatureCommand);
  HandleUpdateCommandUIRange(qiv::kFirstImageCommand, qiv::kLastImageCommand, &COcxHistogram::OnUpdateFeatureCommand);
}

int COcxHistogram::LutMethod(LPCSTR name) {
  int id = 0;
  TranslateLutMethod(name, &id);
  return id;
}

// A nonzero id also proves that the image view and its viewer exist. Callers depend on this when
// they use the view pointer without testing it.
int COcxHistogram::ViewerMethod(LPCSTR name) {
  COcxView* image = ImageViewWithViewer();
  int id = 0;
  if (image) image->TranslateViewerMethod(name, &id);
  return id;
}

// Enabling and ticking are asked separately, so an item can be ticked while it is disabled. An
// unknown name or an absent Histogram gives id 0 and a plain disabled item.
void COcxHistogram::UpdateByLutMethod(CCmdUI* ui, LPCSTR name) {
  const int id = LutMethod(name);
  if (id == 0) return feature_commands::Disable(ui);
  ui->Enable(IsLutMethodAvailable(id));
  ui->SetCheck(IsLutMethodActivated(id) ? 1 : 0);
}

void COcxHistogram::UpdateByViewerMethod(CCmdUI* ui, LPCSTR name) {
  const int id = ViewerMethod(name);
  if (id == 0) return feature_commands::Disable(ui);
  // Cannot be null here, as the nonzero id came through the same lookup.
  COcxView* image = ImageViewWithViewer();
  ui->Enable(image->IsViewerMethodAvailable(id));
  ui->SetCheck(image->IsViewerMethodActivated(id) ? 1 : 0);
}

// Without an open image, or when the viewer does not know "View named", the item is disabled.
// Otherwise there are two ways to enable it: the method is available while the select flag is on,
// or GetNamedView answers nonzero for this name. With the flag off and GetNamedView giving 0, the
// item is disabled even if the method is available.
void COcxHistogram::UpdateNamedView(CCmdUI* ui, LPCSTR name, bool main) {
  COcxView* image = ImageViewWithViewer();
  const int named = image && image->IsImageOpen() ? ViewerMethod("View named") : 0;
  if (named == 0) return feature_commands::Disable(ui);
  // Starts as FALSE, so the item counts as not selecting if the flag call writes nothing.
  BOOL selecting = FALSE;
  image->GetViewerFlag(ViewerMethod("Flag select"), &selecting);
  const bool available = image->IsViewerMethodAvailable(named) != 0;
  ui->Enable((available && selecting) || image->Viewer().GetNamedView(name));
  bool ticked = image->Viewer().IsNamedView(name) != 0;
  // The viewer's answer alone does not tick the main view's item; the Feature tab must also be
  // displaying the main view. Sub view items go by the viewer alone.
  if (main) ticked = ticked && m_displayKind == kDisplayMainView;
  ui->SetCheck(ticked ? 1 : 0);
}

void COcxHistogram::OnFeatureCommand(UINT id) {
  const feature_commands::FeatureCommand* command = feature_commands::Find(id);
  if (!command) return;
  // May be null. Each case that uses it either tests it or first gets a nonzero id from
  // ViewerMethod.
  COcxView* viewer = ImageViewWithViewer();
  // The named-method rule: run `action` only for a name the control knows.
  const auto byLutName = [this, command](auto action) {
    // A nonzero id also means that the Histogram exists, so the actions can call it without
    // testing m_histogramCreated.
    if (LutMethod(command->name) != 0) action();
  };
  switch (command->act) {
    case feature_commands::Act::Nothing: break;
    case feature_commands::Act::SaveLut: SaveLut(kLutFromCommand); break;
    case feature_commands::Act::SaveLutAs: SaveLutWithDialog(); break;
    case feature_commands::Act::Apply:
      if (!m_histogramCreated) break;
      // The colour must reach the control before ApplyFunction runs. Only red, green and blue are
      // passed; the palette index in the fourth element is not.
      if (m_editMode == kToolInsert) m_histogram.ColorToInsert(m_selectedColor[0], m_selectedColor[1], m_selectedColor[2]);
      m_histogram.ApplyFunction(TRUE);
      break;
    case feature_commands::Act::NormalMode:
      // Going back to normal mode also ends the blinking, which is a state of its own beside the
      // edit mode.
      SetEditMode(kToolNone, TRUE);
      SetLutBlinking(FALSE);
      break;
    case feature_commands::Act::ShowHistogram: ShowHistogram(); break;
    case feature_commands::Act::ShowColorWheel: ShowColorWheel(); break;
    // For kLutMerge the number 4 becomes kToolMerge, and the mode is set only if the Histogram
    // knows "Merge Color".
    case feature_commands::Act::EditMode: byLutName([this, command] { SetEditMode(static_cast<LutToolMode>(command->number), TRUE); }); break;
    case feature_commands::Act::SelectRange: SelectRange(); break;
    case feature_commands::Act::ToggleLutDisplay: {
      const int lut = ViewerMethod(command->name);
      // The method's activated state is the current setting, and its opposite is set: activated
      // turns the LUT off, not activated turns it on. Nothing happens without a valid LUT.
      if (lut != 0 && IsLutValid(kLutControlOption)) viewer->SetLutEnable(!viewer->IsViewerMethodActivated(lut));
      break;
    }
    case feature_commands::Act::Undo: byLutName([this] { m_histogram.Undo(1); }); break;
    case feature_commands::Act::SubView: ShowSubView(command->number); break;
    case feature_commands::Act::MainView: ShowMainView(); break;
    case feature_commands::Act::CreateLut: CreateLut(kLutFromCommand); break;
    case feature_commands::Act::Import:
      byLutName([this] {
        m_histogram.ImportColor();
        m_histogram.Invalidate();
        // Passes the current kind, so an import does not ask for a different display.
        ApplyDisplay(m_displayKind);
      });
      break;
    case feature_commands::Act::SortCounts: byLutName([this] { m_histogram.SortByCounts(); }); break;
    case feature_commands::Act::SortIndex: byLutName([this] { m_histogram.SortByIndex(); }); break;
    case feature_commands::Act::SortHsv: byLutName([this] { m_histogram.SortByHSV(); }); break;
    case feature_commands::Act::SortRgb: byLutName([this] { m_histogram.SortByRGB(); }); break;
    case feature_commands::Act::SpaceRgb: SetColorSpaceRgb(); break;
    case feature_commands::Act::SpaceHsv: SetColorSpaceHsv(); break;
    case feature_commands::Act::Outlook:
      if (viewer) viewer->Viewer().Outlook();
      break;
    case feature_commands::Act::FlagToggle: {
      const int flag = ViewerMethod(command->name);
      // Zero covers a missing viewer too, so the calls below can use the pointer.
      if (flag == 0) break;
      // The flag is read first and its opposite written back; if the read writes nothing, it
      // counts as off and is switched on.
      BOOL on = FALSE;
      viewer->GetViewerFlag(flag, &on);
      viewer->SetViewerFlag(flag, !on);
      break;
    }
    // The viewer's scale is image pixels per screen pixel: a smaller
    // factor shows the image larger.
    case feature_commands::Act::ZoomIn:
      // At scale 2 one screen pixel stands for two image pixels; going down to 1 shows the image
      // twice as large, so zooming in lowers the scale.
      if (ViewerMethod(command->name) != 0) viewer->Viewer().ScaleMinus();
      break;
    case feature_commands::Act::ZoomOut:
      if (ViewerMethod(command->name) != 0) viewer->Viewer().ScalePlus();
      break;
    case feature_commands::Act::ZoomSelect: {
      const int tool = ViewerMethod(command->name);
      // The translated method id itself serves as the viewer's mode value, so it must not be
      // stored or replaced by a constant.
      if (tool != 0) viewer->Viewer().SetUiMode(tool);
      break;
    }
  }
}

void COcxHistogram::OnUpdateFeatureCommand(CCmdUI* ui) {
  const feature_commands::FeatureCommand* command = feature_commands::Find(ui->m_nID);
  // Reached for image commands that are claimed by range but have no row, which keeps them
  // disabled on this tab.
  if (!command) return feature_commands::Disable(ui);
  // Worked out anew for each item; only the two display items use it.
  const bool validLut = m_histogramCreated && IsLutValid(kLutControlOption);
  switch (command->update) {
    case feature_commands::Update::Disabled: feature_commands::Disable(ui); break;
    case feature_commands::Update::LutModified:
      ui->Enable(IsLutModified(kLutControlOption));
      ui->SetCheck(0);
      break;
    case feature_commands::Update::Apply:
      // Execute is not offered in insert mode.
      if (m_editMode == kToolInsert) return feature_commands::Disable(ui);
      UpdateByLutMethod(ui, command->name);
      break;
    case feature_commands::Update::Always:
      ui->Enable(TRUE);
      ui->SetCheck(0);
      break;
    case feature_commands::Update::Histogram:
      // The item needs a valid LUT first, and then the Histogram's own flag that it holds one.
      if (!validLut) return feature_commands::Disable(ui);
      ui->Enable(m_histogramHasLut);
      ui->SetCheck(m_histogramShown ? 1 : 0);
      break;
    case feature_commands::Update::ColorWheel:
      if (!validLut) return feature_commands::Disable(ui);
      // Enabling goes by the Cube's LUT alone, while the tick is set when either the Cube or the
      // Pyramid is shown.
      ui->Enable(m_cubeHasLut);
      ui->SetCheck(m_cubeShown || m_pyramidShown ? 1 : 0);
      break;
    case feature_commands::Update::LutMethod: UpdateByLutMethod(ui, command->name); break;
    case feature_commands::Update::Insert:
      // The display is tested before the method, so any other display disables the item whatever
      // the Histogram would answer.
      if (m_displayKind != kDisplayMainView) return feature_commands::Disable(ui);
      UpdateByLutMethod(ui, command->name);
      break;
    case feature_commands::Update::ViewerWithHistogram:
      if (!m_histogramCreated) return feature_commands::Disable(ui);
      UpdateByViewerMethod(ui, command->name);
      break;
    case feature_commands::Update::Viewer: UpdateByViewerMethod(ui, command->name); break;
    case feature_commands::Update::NamedView: UpdateNamedView(ui, command->name, false); break;
    case feature_commands::Update::MainView: UpdateNamedView(ui, command->name, true); break;
    case feature_commands::Update::CreateLut: {
      // Uses the plain image view lookup, which does not require a viewer; the view itself decides
      // through CanCreateLut.
      COcxView* image = ImageView();
      ui->Enable(image && image->CanCreateLut());
      ui->SetCheck(0);
      break;
    }
    case feature_commands::Update::SpaceRgb:
    case feature_commands::Update::SpaceHsv: {
      // Always offered; ticked for the colour space the displays use.
      const int space =
          command->update == feature_commands::Update::SpaceRgb ? qiv::kColorSpaceRgb : qiv::kColorSpaceHsv;
      ui->Enable(TRUE);
      // Compares with the stored colour space, so the two items are never ticked together as long
      // as their constants differ.
      ui->SetCheck(m_lutColorSpace == space ? 1 : 0);
      break;
    }
  }
}
