// A printer profile and its stored form.
#include "rastra_printerprofile.h"

namespace {

CXValue Inches(double inches) { return CXValue(inches, CXValue::Inch, 0); }

// The length is passed by value, so the caller's margin keeps its own resolution.
CXValue AtResolution(CXValue length, int resolution) {
  length.SetResolution(resolution);
  return length;
}

}  // namespace

CIPrinterProfile::CIPrinterProfile()
    : m_paper(CXSimplePaperSize::FromId("A0")),
      m_top(Inches(0)),
      m_bottom(Inches(0)),
      m_right(Inches(0)),
      m_left(Inches(0)) {}

// Gives a profile ready for ReadFrom, which needs the Id to find its subsection.
CIPrinterProfile::CIPrinterProfile(const CXString& id) : CIPrinterProfile() { m_id = id; }

// The margins come as top, bottom, right, left, the same as in SetMargins; all four have one type,
// so a mix-up compiles. An unknown paper id becomes A0, and the profile starts active.
CIPrinterProfile::CIPrinterProfile(const CXString& id, const CXString& title, const CXString& paperSize,
                                   bool landscape, const CXString& format, const CXString& controlLanguage,
                                   const CXValue& top, const CXValue& bottom, const CXValue& right,
                                   const CXValue& left, int resolution)
    : m_id(id),
      m_title(title),
      m_paper(CXSimplePaperSize::FromId(paperSize)),
      m_landscape(landscape),
      m_format(format),
      m_controlLanguage(controlLanguage),
      m_top(top),
      m_bottom(bottom),
      m_right(right),
      m_left(left),
      m_resolution(resolution),
      m_active(true) {}

// Delegating first gives each member a valid value before the assignment fills in the row.
CIPrinterProfile::CIPrinterProfile(const CIPrinterProfileTemplate& row) : CIPrinterProfile() { *this = row; }

CIPrinterProfile::~CIPrinterProfile() = default;

// Replaces the whole profile, Id included. The row's margins are plain numbers in inches, and its
// flags count as true when non-zero.
CIPrinterProfile& CIPrinterProfile::operator=(const CIPrinterProfileTemplate& row) {
  m_id = row.id;
  m_title = row.title;
  m_paper = CXSimplePaperSize::FromId(row.paperSize);
  m_landscape = row.landscape != 0;
  m_format = row.format;
  m_controlLanguage = row.controlLanguage;
  m_top = Inches(row.topMargin);
  m_bottom = Inches(row.bottomMargin);
  m_right = Inches(row.rightMargin);
  m_left = Inches(row.leftMargin);
  m_resolution = row.resolution;
  m_active = row.active != 0;
  return *this;
}

// Takes over everything but the Id, so the target still reads and writes its own subsection. Null
// and self are ignored.
void CIPrinterProfile::Copy(const CIPrinterProfile* other) {
  if (!other || other == this) return;
  m_title = other->m_title;
  m_paper = other->m_paper;
  m_landscape = other->m_landscape;
  m_format = other->m_format;
  m_controlLanguage = other->m_controlLanguage;
  m_top = other->m_top;
  m_bottom = other->m_bottom;
  m_right = other->m_right;
  m_left = other->m_left;
  m_resolution = other->m_resolution;
  m_active = other->m_active;
}

void CIPrinterProfile::SetMargins(const CXValue& top, const CXValue& bottom, const CXValue& right,
                                  const CXValue& left) {
  m_top = top;
  m_bottom = bottom;
  m_right = right;
  m_left = left;
}

// A profile without an Id has no subsection: descending into "" would stay
// where the store stands and the ".." after it would leave the caller's
// section, so such a profile neither reads nor writes.
bool CIPrinterProfile::ReadFrom(CIPersistentStorage* storage) {
  if (!storage || m_id.IsEmpty()) return false;
  storage->ChangeSection(m_id);
  CXString title;
  storage->ReadValue("Title", CXString(""), title);
  // A non-empty title is the sign that the profile is stored. Without one the members stay
  // untouched, which is why the title is read into a local first.
  if (title.IsEmpty()) {
    storage->ChangeSection("..");
    return false;
  }
  m_title = title;
  // The paper uses its own key in this same section and falls back to A0 for an id it does not
  // know.
  m_paper.ReadFrom(storage);
  storage->ReadValue("Landscape", false, m_landscape);
  storage->ReadValue("Format", CXString(""), m_format);
  storage->ReadValue("ControlLanguage", CXString(""), m_controlLanguage);
  // Serves as the default for all four margins. Likewise the resolution defaults to 300 and the
  // profile to active.
  const CXValue none = Inches(0);
  storage->ReadValue("TopMargin", none, m_top);
  storage->ReadValue("BottomMargin", none, m_bottom);
  storage->ReadValue("LeftMargin", none, m_left);
  storage->ReadValue("RightMargin", none, m_right);
  storage->ReadValue("Resolution", 300, m_resolution);
  storage->ReadValue("Active", true, m_active);
  storage->ChangeSection("..");
  return true;
}

// Uses the same keys as ReadFrom, so a key changed in one must change in the other. ReadFrom
// accepts the result only if the title is not empty.
bool CIPrinterProfile::WriteTo(CIPersistentStorage* storage) const {
  if (!storage || m_id.IsEmpty()) return false;
  storage->ChangeSection(m_id);
  storage->WriteValue("Title", static_cast<const char*>(m_title));
  m_paper.WriteTo(storage);
  storage->WriteValue("Landscape", m_landscape ? 1 : 0);
  storage->WriteValue("Format", static_cast<const char*>(m_format));
  storage->WriteValue("ControlLanguage", static_cast<const char*>(m_controlLanguage));
  storage->WriteValue("TopMargin", m_top);
  storage->WriteValue("BottomMargin", m_bottom);
  storage->WriteValue("LeftMargin", m_left);
  storage->WriteValue("RightMargin", m_right);
  storage->WriteValue("Resolution", m_resolution);
  storage->WriteValue("Active", m_active ? 1 : 0);
  storage->ChangeSection("..");
  return true;
}

// Works on copies, so the profile keeps its own values. With a resolution of 300, the paper, the
// four margins and the area are all set to 300. The area takes left before right, the reverse of
// the order in this class's constructor and SetMargins.
CIPrintingArea CIPrinterProfile::GetPrintingArea() const {
  CXSimplePaperSize paper = m_paper;
  paper.SetRes(m_resolution);
  return CIPrintingArea(m_landscape, AtResolution(m_top, m_resolution), AtResolution(m_bottom, m_resolution),
                        AtResolution(m_left, m_resolution), AtResolution(m_right, m_resolution), paper,
                        m_resolution);
}
