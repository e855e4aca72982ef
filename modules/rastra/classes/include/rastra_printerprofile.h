// CIPrinterProfile: one wide-format printer or plotter that the library
// drives in its own language: the paper, orientation, margins and resolution
// of the printing area, the print format (by short name) and the control
// language (by title) that frames each job.
//
// Stored form, in a subsection named by the profile's Id below the store's
// current section (the profile manager stands in the subsection
// "PrinterProfiles" of "PrintOptions"):
//
//   key                type                      default when read
//   "Title"            text                      ""  (empty: not stored)
//   "PaperSize"        paper id                  "A0"
//   "Landscape"        0 or 1                    0
//   "Format"           text                      ""
//   "ControlLanguage"  text                      ""
//   "TopMargin", "BottomMargin", "LeftMargin", "RightMargin"
//                      inches                    0
//   "Resolution"       dots per inch             300
//   "Active"           0 or 1                    1
//
// An inactive profile is a free slot. Ids and titles are compared byte for
// byte.
#pragma once

#include "basekit_objects.h"
#include "basekit_value.h"
#include "rastra_export.h"
#include "rastra_papersize.h"
#include "rastra_persistentstorage.h"
#include "rastra_printingarea.h"

// A built-in row: the values a slot starts from. Margins in inches; the
// paper size is a paper id of CXSimplePaperSize.
struct CIPrinterProfileTemplate {
  const char* id;
  const char* title;
  const char* paperSize;
  int landscape;
  const char* format;
  const char* controlLanguage;
  double topMargin;
  double bottomMargin;
  double rightMargin;
  double leftMargin;
  int resolution;
  int active;
};

class RASTRA_API CIPrinterProfile {
 public:
  // Empty Id, title, format and control language; A0 portrait, margins 0,
  // resolution 0; inactive.
  CIPrinterProfile();
  // As above, with the Id.
  explicit CIPrinterProfile(const CXString& id);
  // Every field; active.
  CIPrinterProfile(const CXString& id, const CXString& title, const CXString& paperSize, bool landscape,
                   const CXString& format, const CXString& controlLanguage, const CXValue& top,
                   const CXValue& bottom, const CXValue& right, const CXValue& left, int resolution);
  // Every field of the row.
  explicit CIPrinterProfile(const CIPrinterProfileTemplate& row);
  CIPrinterProfile(const CIPrinterProfile&) = default;
  CIPrinterProfile& operator=(const CIPrinterProfile&) = default;
  ~CIPrinterProfile();

  // Takes every field of the row: the paper size looked up by its id (A0
  // for an unknown id), each margin a length in inches.
  CIPrinterProfile& operator=(const CIPrinterProfileTemplate& row);

  // Copies everything but the Id (null: nothing).
  void Copy(const CIPrinterProfile* other);

  // Changes into the Id's subsection and reads the profile from it. An
  // empty or missing "Title" means the profile is not stored: it stays as
  // it is and the result is false. The store's section is left as it was
  // found (one ".." after the descent).
  bool ReadFrom(CIPersistentStorage* storage);
  // Writes every key into the Id's subsection and changes back; true.
  // Without a store or an Id both do nothing and give false.
  bool WriteTo(CIPersistentStorage* storage) const;

  CXString GetId() const { return m_id; }
  void SetId(const CXString& id) { m_id = id; }
  CXString GetTitle() const { return m_title; }
  void SetTitle(const CXString& title) { m_title = title; }
  CXString GetFormat() const { return m_format; }
  void SetFormat(const CXString& format) { m_format = format; }
  CXString GetCtrlLanguage() const { return m_controlLanguage; }
  void SetCtrlLanguage(const CXString& language) { m_controlLanguage = language; }

  const CXSimplePaperSize& GetPaperSize() const { return m_paper; }
  void SetPaperSize(const CXSimplePaperSize& paper) { m_paper = paper; }
  bool IsLandscape() const { return m_landscape; }
  void SetLandscape(bool landscape) { m_landscape = landscape; }
  CXValue GetTopMargin() const { return m_top; }
  CXValue GetBottomMargin() const { return m_bottom; }
  CXValue GetRightMargin() const { return m_right; }
  CXValue GetLeftMargin() const { return m_left; }
  void SetMargins(const CXValue& top, const CXValue& bottom, const CXValue& right, const CXValue& left);
  int GetResolution() const { return m_resolution; }
  void SetResolution(int resolution) { m_resolution = resolution; }

  void Activate() { m_active = true; }
  void DeActivate() { m_active = false; }
  bool IsActive() const { return m_active; }

  // The printing area of the profile: orientation, the four margins and the
  // paper size, each at the profile's resolution, and the resolution.
  CIPrintingArea GetPrintingArea() const;

 private:
  CXString m_id;
  CXString m_title;
  CXSimplePaperSize m_paper;
  bool m_landscape = false;
  CXString m_format;
  CXString m_controlLanguage;
  CXValue m_top;
  CXValue m_bottom;
  CXValue m_right;
  CXValue m_left;
  int m_resolution = 0;
  bool m_active = false;
};
