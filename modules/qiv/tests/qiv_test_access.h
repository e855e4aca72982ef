// The tests' view of the private state of qiv's frame, application and
// views: each class declares its TestAccess, whose references the tests
// read and set up through Peek.
#pragma once

#include "views/ocx_view.h"
#include "views/ocx_histogram.h"
#include "views/ocx_scan.h"
#include "views/ocx_calib.h"
#include "frame/main_frame.h"
#include "app/qiv_app.h"

// As a nested type of COcxView, this struct may name the view's private members. Each field is a
// reference bound to the member of the same name, so reading gives the view's present value and
// assigning changes the view itself. The view must outlive the struct, and because references
// cannot be bound again, the struct can be copied but not assigned.
struct COcxView::TestAccess {
  CBxlViewer& m_wndViewer;
  qiv::CViewerZoom& m_zoomTarget;
  bool& m_bCreated;
  bool& m_bActive;
  bool& m_bAskSave;
  bool& m_bImageOpen;
  bool& m_bTabEnabled;
  int& m_nTabIndex;
  qiv::ControlId& m_nControlId;
  int& m_nNamedView;
  bool& m_bTabsDirty;
  bool& m_bLutReady;
  int& m_nToolMode;
  DWORD& m_hLastLut;
  int& m_nColorSpace;
  int& m_nPickRed;
  int& m_nPickGreen;
  int& m_nPickBlue;
  bool& m_bClearOnPick;
  CString& m_strImagePath;
  CString& m_strDroppedPath;
  // Initializers run in the order the fields are declared, whatever order this list has, so a new
  // field goes at the same place in both. A non-const reference needs the member's own type: a
  // `bool&` will not bind to a BOOL, and the build stops instead of handing the test a copy.
  explicit TestAccess(COcxView& object)
      : m_wndViewer(object.m_wndViewer),
        m_zoomTarget(object.m_zoomTarget),
        m_bCreated(object.m_bCreated),
        m_bActive(object.m_bActive),
        m_bAskSave(object.m_bAskSave),
        m_bImageOpen(object.m_bImageOpen),
        m_bTabEnabled(object.m_bTabEnabled),
        m_nTabIndex(object.m_nTabIndex),
        m_nControlId(object.m_nControlId),
        m_nNamedView(object.m_nNamedView),
        m_bTabsDirty(object.m_bTabsDirty),
        m_bLutReady(object.m_bLutReady),
        m_nToolMode(object.m_nToolMode),
        m_hLastLut(object.m_hLastLut),
        m_nColorSpace(object.m_nColorSpace),
        m_nPickRed(object.m_nPickRed),
        m_nPickGreen(object.m_nPickGreen),
        m_nPickBlue(object.m_nPickBlue),
        m_bClearOnPick(object.m_bClearOnPick),
        m_strImagePath(object.m_strImagePath),
        m_strDroppedPath(object.m_strDroppedPath) {}
};

// The histogram, the cube and the pyramid each have separate created, LUT and shown flags. Writing
// one flag changes nothing else: setting m_cubeCreated makes no cube window, so a test that sets
// it must bring the related fields into line itself.
struct COcxHistogram::TestAccess {
  qiv::CHistogram& m_histogram;
  bool& m_histogramHasLut;
  bool& m_histogramShown;
  qiv::CCube& m_cube;
  bool& m_cubeCreated;
  bool& m_cubeHasLut;
  bool& m_cubeShown;
  qiv::CPyramid& m_pyramid;
  bool& m_pyramidCreated;
  bool& m_pyramidHasLut;
  bool& m_pyramidShown;
  bool& m_histogramActive;
  bool& m_savePromptArmed;
  bool& m_lutValid;
  bool& m_histogramCreated;
  int& m_lutColorSpace;
  // A reference to the whole array, not a pointer to its first element. The length 4 is part of
  // the type, so a member of another length would not compile, and writing m_selectedColor[2]
  // changes the view's own third element.
  int (&m_selectedColor)[4];
  int& m_tabIndex;
  FeatureDisplayKind& m_displayKind;
  bool& m_lutBlinking;
  LutToolMode& m_editMode;
  bool& m_lutEnabled;
  qiv::ControlId& m_nControlId;
  bool& m_holdsOleLock;
  explicit TestAccess(COcxHistogram& object)
      : m_histogram(object.m_histogram),
        m_histogramHasLut(object.m_histogramHasLut),
        m_histogramShown(object.m_histogramShown),
        m_cube(object.m_cube),
        m_cubeCreated(object.m_cubeCreated),
        m_cubeHasLut(object.m_cubeHasLut),
        m_cubeShown(object.m_cubeShown),
        m_pyramid(object.m_pyramid),
        m_pyramidCreated(object.m_pyramidCreated),
        m_pyramidHasLut(object.m_pyramidHasLut),
        m_pyramidShown(object.m_pyramidShown),
        m_histogramActive(object.m_histogramActive),
        m_savePromptArmed(object.m_savePromptArmed),
        m_lutValid(object.m_lutValid),
        m_histogramCreated(object.m_histogramCreated),
        m_lutColorSpace(object.m_lutColorSpace),
        m_selectedColor(object.m_selectedColor),
        m_tabIndex(object.m_tabIndex),
        m_displayKind(object.m_displayKind),
        m_lutBlinking(object.m_lutBlinking),
        m_editMode(object.m_editMode),
        m_lutEnabled(object.m_lutEnabled),
        m_nControlId(object.m_nControlId),
        m_holdsOleLock(object.m_holdsOleLock) {}
};

// Writing a field here runs none of the view's methods: a new m_nScanState is just a stored
// number, and no call reaches m_wndScan.
struct COcxScan::TestAccess {
  qiv::CScan& m_wndScan;
  bool& m_bCreated;
  bool& m_bActive;
  bool& m_bCalibAllowed;
  bool& m_bDialogKeys;
  int& m_nRotation;
  int& m_nTabIndex;
  qiv::ControlId& m_nControlId;
  bool& m_isWindowsNT;
  bool& m_bShowPending;
  int& m_nScanState;
  bool& m_bFileKnown;
  CString& m_strFilename;
  CString& m_strFileToShow;
  // A reference to the pointer itself: assigning repoints the scan view's member and leaves the
  // COcxCalib it pointed to unchanged. The access struct neither creates nor deletes the object.
  COcxCalib*& m_pCalibHolder;
  // BOOL is an int, unlike the bool that COcxHistogram uses for m_holdsOleLock, so the two
  // references cannot share a type.
  BOOL& m_oleLocked;
  explicit TestAccess(COcxScan& object)
      : m_wndScan(object.m_wndScan),
        m_bCreated(object.m_bCreated),
        m_bActive(object.m_bActive),
        m_bCalibAllowed(object.m_bCalibAllowed),
        m_bDialogKeys(object.m_bDialogKeys),
        m_nRotation(object.m_nRotation),
        m_nTabIndex(object.m_nTabIndex),
        m_nControlId(object.m_nControlId),
        m_isWindowsNT(object.m_isWindowsNT),
        m_bShowPending(object.m_bShowPending),
        m_nScanState(object.m_nScanState),
        m_bFileKnown(object.m_bFileKnown),
        m_strFilename(object.m_strFilename),
        m_strFileToShow(object.m_strFileToShow),
        m_pCalibHolder(object.m_pCalibHolder),
        m_oleLocked(object.m_oleLocked) {}
};

// A test can come here from a scan view with Peek(Peek(scan).m_pCalibHolder), provided that
// pointer is not null.
struct COcxCalib::TestAccess {
  qiv::CTuner& m_wndTuner;
  bool& m_bCreated;
  int& m_nTabIndex;
  qiv::ControlId& m_nControlId;
  BOOL& m_oleLocked;
  explicit TestAccess(COcxCalib& object)
      : m_wndTuner(object.m_wndTuner),
        m_bCreated(object.m_bCreated),
        m_nTabIndex(object.m_nTabIndex),
        m_nControlId(object.m_nControlId),
        m_oleLocked(object.m_oleLocked) {}
};

// The tab window and the bars are bound as objects, the views as pointers. Binding a pointer
// member does not follow it, so peeking at the frame works while the view pointers are still null;
// peeking on through one of them needs it set.
struct CMainFrame::TestAccess {
  CTabWnd& m_wndTabs;
  CZoomToolBar& m_wndStandardBar;
  CTbEx& m_wndCalibBar;
  CColorToolBar& m_wndFeatureBar;
  CTbEx& m_wndScanBar;
  CTbEx& m_wndViewBar;
  CTbEx& m_wndSqBar;
  CStatusBar& m_wndScanStatusBar;
  qiv::CMainStatusBar& m_wndViewStatusBar;
  COcxCalib*& m_pCalibView;
  // Held as a plain CView, so the pointer must be cast to the concrete view class before Peek can
  // find a TestAccess for it.
  CView*& m_pCubeView;
  COcxHistogram*& m_pFeatureView;
  CView*& m_pPyramidView;
  COcxScan*& m_pScanView;
  COcxView*& m_pImageView;
  CString& m_strLastScanFile;
  explicit TestAccess(CMainFrame& object)
      : m_wndTabs(object.m_wndTabs),
        m_wndStandardBar(object.m_wndStandardBar),
        m_wndCalibBar(object.m_wndCalibBar),
        m_wndFeatureBar(object.m_wndFeatureBar),
        m_wndScanBar(object.m_wndScanBar),
        m_wndViewBar(object.m_wndViewBar),
        m_wndSqBar(object.m_wndSqBar),
        m_wndScanStatusBar(object.m_wndScanStatusBar),
        m_wndViewStatusBar(object.m_wndViewStatusBar),
        m_pCalibView(object.m_pCalibView),
        m_pCubeView(object.m_pCubeView),
        m_pFeatureView(object.m_pFeatureView),
        m_pPyramidView(object.m_pPyramidView),
        m_pScanView(object.m_pScanView),
        m_pImageView(object.m_pImageView),
        m_strLastScanFile(object.m_strLastScanFile) {}
};

// Related members stay independent here: writing m_modulePath does not recompute m_appDirectory,
// and filling m_helpTable does not set m_helpTableLoaded. A test that changes one sets the other
// as well when the code it calls looks at both.
struct CQivApp::TestAccess {
  COleTemplateServer& m_server;
  CMultiDocTemplate*& m_pCalibTemplate;
  CMultiDocTemplate*& m_pFeatureTemplate;
  CMultiDocTemplate*& m_pScanTemplate;
  CQivDoc*& m_pScanDocument;
  CMultiDocTemplate*& m_pViewTemplate;
  CMainFrame*& m_pMainFrame;
  qiv::CDeveloperOptions& m_developerOptions;
  CQivCommandLineInfo& m_commandLineInfo;
  qiv::CArgumentList& m_arguments;
  std::string& m_modulePath;
  std::string& m_appDirectory;
  bool& m_helpTableLoaded;
  std::vector<qiv::HelpEntry>& m_helpTable;
  qiv::CLocaleInfo& m_localeInfo;
  qiv::DisplayUnit& m_localeUnits;
  qiv::DisplayUnit& m_displayUnits;
  qiv::ColorSpace& m_colorSpace;
  CXVerInfo& m_versionInfo;
  std::string& m_productName;
  std::string& m_versionText;
  qiv::ControlId& m_activeControlId;
  bool& m_isWindowsNT;
  std::string& m_appName;
  explicit TestAccess(CQivApp& object)
      : m_server(object.m_server),
        m_pCalibTemplate(object.m_pCalibTemplate),
        m_pFeatureTemplate(object.m_pFeatureTemplate),
        m_pScanTemplate(object.m_pScanTemplate),
        m_pScanDocument(object.m_pScanDocument),
        m_pViewTemplate(object.m_pViewTemplate),
        m_pMainFrame(object.m_pMainFrame),
        m_developerOptions(object.m_developerOptions),
        m_commandLineInfo(object.m_commandLineInfo),
        m_arguments(object.m_arguments),
        m_modulePath(object.m_modulePath),
        m_appDirectory(object.m_appDirectory),
        m_helpTableLoaded(object.m_helpTableLoaded),
        m_helpTable(object.m_helpTable),
        m_localeInfo(object.m_localeInfo),
        m_localeUnits(object.m_localeUnits),
        m_displayUnits(object.m_displayUnits),
        m_colorSpace(object.m_colorSpace),
        m_versionInfo(object.m_versionInfo),
        m_productName(object.m_productName),
        m_versionText(object.m_versionText),
        m_activeControlId(object.m_activeControlId),
        m_isWindowsNT(object.m_isWindowsNT),
        m_appName(object.m_appName) {}
};

namespace qiv_test {

// Chosen for pointers. With a COcxScan* the reference overload below would deduce T as the pointer
// type, which has no nested TestAccess, so it drops out and the call is not ambiguous.
template <class T>
typename T::TestAccess Peek(T* object) {
  // The pointer is followed without a check, so callers make sure it is not null first, as
  // TabbedFrame::SetUp does.
  return typename T::TestAccess(*object);
}

// Takes a named, non-const object; a temporary does not bind, which keeps the references from
// outliving what they refer to.
template <class T>
typename T::TestAccess Peek(T& object) {
  // The struct is returned by value but holds references, so a write through the unnamed result,
  // as in Peek(view).m_nTabIndex = 1, stays in the view after the struct is gone.
  return typename T::TestAccess(object);
}

}  // namespace qiv_test
