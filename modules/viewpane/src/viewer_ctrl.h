// The image viewer control CBxlViewerCtrl: it shows one vengine view engine,
// reads images through the image library, draws in a worker, keeps two bits
// per command for the host's menus and hands mouse and keys to the current
// tool. Hosts drive it by DISPID only (viewpane_ids.h).
//
// The control owns every engine attached to it: Close, a later open and the
// destructor destroy it, also when a host attached it through Handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "busy_timer.h"
#include "huekit_colorhist.h"
#include "method_flags.h"
#include "pf/afxctl.h"
#include "tool_holder.h"
#include "tool_polyline.h"
#include "vengine_view.h"

class CAdjustDialog;
class CFInputDevice;
class CFOutputDevice;
class CRotationSetupDlg;

class CBxlViewerCtrl : public COleControl {
 public:
  static CCmdTarget* PfCreateObject() { return new CBxlViewerCtrl; }
  // The window timer that blinks the LUT.
  static constexpr UINT_PTR kBlinkTimerId = 889699008;
  CBxlViewerCtrl();
  ~CBxlViewerCtrl() override;

  void DoPropExchange(CPropExchange* px) override;
  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  void AboutBox() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;

 protected:
  // The window was made: the scroll bars show from the start when wanted.
  void OnActivated() override;

 public:

  // --- Adjustment dialogs and the property page ---
  bool BxlDlgBrightnessContrast();
  bool BxlDlgHueSaturationValue();
  bool BxlDlgRedGreenBlue();
  bool BxlDlgGamma();
  bool BxlDlgThreshold();
  bool BxlDlgScale();
  void GetPropPageIDs(std::vector<CLSID>& pages) override;

 private:
  // Runs `dialog` on the engine's stock filter `filterName`, made and added
  // when missing: OK keeps the dialog's values and marks the image
  // modified, Cancel puts the filter's old parameters back; the filter goes
  // when the dialog says so. FALSE when no filter could be had.
  BOOL RunFilterDialog(CAdjustDialog& dialog, const char* filterName);

 public:
  // --- Availability (two bits per method id) ---
  std::int32_t MethodAvailable(std::int32_t id, std::int32_t state = -1) { return m_flags.Available(id, state); }
  std::int32_t MethodActivated(std::int32_t id, std::int32_t state = -1) { return m_flags.Activated(id, state); }
  bool IsMethodAvailable(std::int32_t id) { return MethodAvailable(id) != 0; }
  bool IsMethodActivated(std::int32_t id) { return MethodActivated(id) != 0; }
  // The method id of a method name; 0 for a name the viewer does not know.
  std::int32_t TranslateMethod(const char* name) const;
  bool GetFlag(std::int32_t id);
  bool SetFlag(std::int32_t id, bool value);
  // FALSE for a negative value; nonzero keeps the view inside.
  BOOL KeepViewInsideWindow(std::int32_t value);
  // The host's switch of it.
  bool KeepViewInsideWindowFlag(bool keep) { return KeepViewInsideWindow(keep ? 1 : 0) != FALSE; }
  bool EnableAutoScroll(bool value);
  std::int32_t UiMode() const { return m_uiMode; }
  void SetUiMode(std::int32_t mode);
  // Ends an outlook, clears the tool bits and the selection, and makes the
  // tool of the stored mode.
  void OnUiModeChanged();

  // --- Opening and the Handle property ---
  bool OpenFile(const char* fileName);
  // Builds and attaches a new view engine from an opened device.
  BOOL LoadImage(CFInputDevice* device);
  std::int32_t SetEnginePalette(OCHANDLE engine, std::int32_t format, CFInputDevice* device);
  // The engine's palette to an output device before lines are written.
  BOOL SetOutputPalette(CFOutputDevice* output);
  OCHANDLE GetHandle() const { return m_engine; }
  void SetHandle(OCHANDLE engine);
  // The Handle property: the engine as an id of the process-wide table.
  std::uint32_t HandleId() const;
  void SetHandleId(std::uint32_t id);
  bool Close();
  const std::string& FileName() const { return m_fileName; }
  // The host names the file: the image then counts as modified.
  void SetFileName(const char* fileName);
  // The device of the last file that could be opened (kept closed).
  CFInputDevice* LastInputDevice() const { return m_lastDevice.get(); }
  // The engine format of an image library data type; 0 when not shown.
  static std::int32_t EngineFormatOf(int dataType);

  // --- Named views, spots, vectors, align; the count and rotation dialogs ---
  // Named views of the view engine, by case-sensitive name.
  bool GetNamedView(const char* name);
  bool CreateNamedView(const char* name);
  bool SetNamedView(const char* name);
  bool IsNamedView(const char* name);
  // The selection's rectangle as a colour spot of the engine.
  bool AddSpot();
  // The LUT's counts back to the loaded image's, then the spots blended in
  // when `use`; LutChanged follows.
  bool ApplySpots(bool use);
  bool NewVector();
  bool Align();
  // Turns the view about the line's point 0 until the line lies level, by
  // at most 90 degrees either way.
  BOOL AlignToLine(CToolPolyline& line);
  BOOL SetSelectionFromLine(const CToolPolyline& line);
  // Points first to first + count - 1 of the line onto the centres of the
  // image pixels they lie in.
  BOOL SnapToPixelCentres(CToolPolyline& line, int first, int count);
  // The rectangle whose colours a count takes: the selection's integer
  // extent while the select tool is on, else zeros (the whole image).
  RECT ColorCountArea();
  // Runs the rotation settings in `dialog` (BxlSetupRotation makes its own).
  BOOL SetupRotation(CRotationSetupDlg& dialog);
  bool BxlSetupRotation();
  // The colour count dialog; true when the operator closed it with OK.
  bool BxlDlgCountColor();
  double TurnStep() const { return m_turnStep; }
  double WheelStep() const { return m_wheelStep; }

 public:
  // --- View operations ---
  bool Scale(double factor, bool absolute);
  bool ScaleExtents();
  bool ScaleClear();
  bool ScalePlus();
  bool ScaleMinus();
  bool Rotate(double degrees, bool absolute);
  // One turn step to the left or right, or half a turn; false without an
  // image.
  bool RotateLeft();
  bool RotateRight();
  bool Rotate180();
  // The view's turn in degrees.
  double GetRotate() const;
  bool FlipImage(bool x, bool y);
  BOOL ApplyScale(double factor, BOOL absolute);
  BOOL ZoomCommand(double factor, BOOL absolute);
  void UpdateZoomAvailability();
  BOOL ZoomToRect(int x1, int y1, int x2, int y2);
  BOOL MoveViewBy(int dx, int dy);
  BOOL CenterViewOn(int x, int y);
  BOOL ScrollByPercent(int px, int py);
  BOOL RotateAboutPoint(double degrees, int x, int y);
  void EnforceKeepInside();
  void UpdateScrollBars();
  BOOL BeginViewChange();
  BOOL EndViewChange();
  // Calls the engine's view method `method` that takes a pair of port
  // values (mMove, mSetPort, mOffsetPort) between the tool's ToWorld and
  // ToPort; FALSE without an engine.
  BOOL EngineViewPair(const char* method, double first, double second);
  BOOL EngineMove(double dx, double dy) { return EngineViewPair("mMove", dx, dy); }
  BOOL EngineSetPort(double width, double height) { return EngineViewPair("mSetPort", width, height); }
  BOOL EngineOffsetPort(double x, double y) { return EngineViewPair("mOffsetPort", x, y); }
  BOOL EngineRotateDeg(double degrees, BOOL absolute);
  BOOL EngineFlip(BOOL x, BOOL y);
  std::int32_t EngineFlag(std::int32_t flag, std::int32_t value);
  std::int32_t MapPolyPointToWorld(CToolPolyline& line);
  std::int32_t MapPolyPointToPort(CToolPolyline& line);
  // The scale value (image pixels per window pixel); 0 without an image.
  double ScaleValue() const;
  // The fit-to-window value, measured with the port saved and restored.
  double FitValue();

  // --- Services for the tools ---
  OCHANDLE GetViewEngine() const { return m_engine; }
  CToolHolder* ToolHolder() const { return m_holder.get(); }
  CToolPolyline& Selection() { return m_selection; }
  void SetModified(BOOL modified);
  bool IsImageModified() const { return m_modified != FALSE; }
  BOOL EndOutlook();
  BOOL CancelTool();
  // The pick handles of the current tool's line; false without a tool.
  bool ActivateNextPickHandle();
  bool CenterActivePickHandle();
  bool SetBgColor(std::uint32_t colour);
  double GetImageResolution() const;
  // The client size of the control's window (0 x 0 without one).
  SIZE ClientSize() const;
  // Invalidates the whole window, with or without erasing.
  void InvalidateAll(bool erase);

  // --- LUT state (the viewer's own colour histograms) ---
  ColorHist* Lut() const { return m_loadHistogram; }
  ColorHist* InitialLut() const { return m_initialHistogram; }
  OCHANDLE FindFilter(const char* name) const;
  bool EnableLutEx(bool enable, bool skipModify);
  void UpdateLutState(bool invalidate, bool fireEvent);

  // --- Save, save as, print and crop ---
  bool SaveFile(const char* fileName);
  bool SaveAs();
  bool BxlPrint();
  bool BxlCrop();
  // The crop file as an object id of the process-wide table; 0 without one.
  std::int32_t GetTmpFileHandle() const;
  // The TmpFileName property: the name of the crop file. The host cannot
  // choose it: setting it names the crop file again (the value given is not
  // read), and the image counts as modified.
  const std::string& TmpFileName() const { return m_tmpFileName; }
  void SetTmpFileName(const char*);

 private:
  // Writes the view to an opened device: palette first, then the lines.
  // TRUE only when every line was written.
  BOOL WriteImage(CFOutputDevice* device);
  // Opens the device against the input device, writes and closes it; TRUE
  // only when the writing and the close succeeded.
  BOOL WriteToDevice(CFOutputDevice* device);
  // The choice of an output selector of the image library for the shown
  // image: TRUE when the operator chose, with *device the new device (null
  // when the choice made none).
  BOOL SelectOutput(bool printer, std::unique_ptr<CFOutputDevice>* device);
  // Renders the selection at 1:1 into the crop file and reads it back into
  // a new engine, which replaces the shown one only when all went well.
  bool CropInto(OCHANDLE cropFile);
  // The name of the crop file; empty without one.
  std::string TmpImageName() const;

 public:
  // --- Outlook ---
  // Starts an overview of the whole image in place of the current tool;
  // FALSE without an image or while an overview runs.
  bool Outlook();

 public:
  // --- Busy cursor ---
  void StartBusyTimer();
  void StopBusyTimer();
  BOOL ShowWaitCursor(BOOL restore);
  bool IsBusy() const { return m_busy.IsBusy(); }
  bool IsWaitCursorShown() const { return m_savedCursor != nullptr || m_waitShown; }

  // --- LUT commands, blinking and filter switches ---
  // The LUT travels to hosts as huekit's 32-bit id of the viewer's own LUT.
  bool LutQuantisize(std::int32_t colours, std::int32_t subtype);
  // Copies the LUT of `lutId` into the viewer's; 0 and the own id restore
  // the LUT the image brought. FALSE, nothing copied, for an id of no live LUT.
  // The host's quantise flag that comes along is not read.
  bool SetLutHandle(std::uint32_t lutId, bool quantise = false);
  std::uint32_t GetLutHandle() const { return ColorHistGetId(m_loadHistogram); }
  bool InsertLutColour(std::int32_t red, std::int32_t green, std::int32_t blue, bool usePicked);
  bool ClearLutSelection();
  bool InvertLutSelection();
  bool RemoveLutColours();
  // EnableLutEx without skipping the modification.
  bool EnableLut(bool enable) { return EnableLutEx(enable, false); }
  // The colour last picked by the colour tools, inserted by InsertLutColour.
  void SetPickedColour(BYTE red, BYTE green, BYTE blue);
  // One tick of the blink timer: frame A or B over the image area.
  void BlinkTick();
  bool HasBlinkFrames() const { return m_blinkA != nullptr; }
  // The image extent in whole window pixels: left and top rounded, right
  // and bottom truncated; empty without an image.
  RECT ImagePixelRect() const;
  bool EnableGraytone(bool enable);
  bool EnableInvertColor(bool enable);
  bool EnableStretch(bool enable);
  bool SetStretch(std::int32_t black, std::int32_t white);
  bool GetStretch(std::int32_t* black, std::int32_t* white);
  // The 256 grey-level counts of the image as shown (the selection alone
  // with the select tool) into `histogram`, counted in a worker.
  bool GetHistogram(std::int32_t* histogram);
  bool SendFilterProgress(std::int32_t current, std::int32_t end);

 private:
  BOOL SwitchFilter(const char* stockName, std::int32_t methodId, BOOL enable);
  BOOL PrepareBlinkFrames();
  void DropBlinkFrames();
  BOOL FireFilterProgress(std::int32_t current, std::int32_t end, BOOL stop);
  BYTE m_picked[3] = {0, 0, 0};

 public:
  // --- Measure and colour tools ---
  // The measuring line's end 1 (image coordinates), its length in image
  // pixels, its angle in degrees and the millimetres per image pixel.
  void FireMeasure(double x, double y, double length, double angle, double pixelSize);
  void FireColorHit(double red, double green, double blue, double grey, BOOL average);
  // Also keeps the colour, each part truncated to a byte, as the picked
  // colour that LutInsertColor can insert.
  void FireColorPicked(double red, double green, double blue);

 public:
  // --- Settings kept for the host ---
  const std::string& MainKey() const { return m_mainKey; }
  const std::string& LanguageFile() const { return m_languageFile; }
  // The host's settings key and language file; both answer 1.
  std::int32_t BxlSetMainRegKey(const char* key);
  std::int32_t BxlSetLanguageFilename(const char* fileName);
  int KeyRepeatCounter() const { return m_keyRepeat; }
  int ControlCursorId() const { return m_cursorId; }
  void SetToolCursor(int id);

 private:
  void BuildDispatchTable();

  // Window.
  void OnSize(int width, int height);
  void ShowScrollBars(bool show);
  void OnScroll(int bar, int code, int position);
  void OnMouseWheel(UINT keys, int delta, int screenX, int screenY);
  void OnKeyDown(UINT key);
  void OnKeyUp(UINT key);
  void OnViewerTimer(std::uintptr_t id);
  void NavigationTick();
  void ReleaseCaptureUnless(UINT otherButtons);
  BOOL OnSetCursor(UINT hitTest);
  void PrintToDC(HDC dc);
  void FireScaleChange();

  std::int32_t m_uiMode = 0;
  std::string m_fileName;
  std::string m_tmpFileName;
  BOOL m_modified = FALSE;
  BusyTimer m_busy;
  HCURSOR m_savedCursor = nullptr;
  bool m_waitShown = false;
  std::unique_ptr<CToolHolder> m_holder;
  CToolPolyline m_selection;
  int m_keyRepeat = 1000;
  OCHANDLE m_blinkA = nullptr;
  OCHANDLE m_blinkB = nullptr;
  ColorHist* m_loadHistogram = nullptr;
  ColorHist* m_initialHistogram = nullptr;
  OCHANDLE m_tmpImage = nullptr;
  std::unique_ptr<CFInputDevice> m_lastDevice;
  double m_wheelStep = 5.0;
  double m_turnStep = 90.0;
  std::string m_mainKey;
  std::string m_languageFile;
  int m_cursorId = 104;
  MethodFlags m_flags;
  OCHANDLE m_engine = nullptr;
  OCHANDLE m_notifier = nullptr;
  std::uint32_t m_background = 0xFFFFFF;
  OcViewGetProgressFn* m_getProgress = nullptr;
};
