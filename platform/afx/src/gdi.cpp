// The GDI object and device context wrappers.
#include "afx_internal.h"

using namespace pf_afx;

namespace {

// A temporary wrapper of a handle, kept until the thread's idle time.
template <typename T>
T* TempObject(HGDIOBJ handle) {
  if (!handle) return nullptr;
  // One wrapper is kept per handle, so asking again for the same handle and kind gives the same
  // pointer.
  auto& temps = State().tempObjects;
  auto& slot = temps[handle];
  if (slot) {
    // The map is keyed by the handle alone, so a wrapper of another kind may sit under the same
    // value; the cast finds that out.
    if (auto* typed = dynamic_cast<T*>(slot.get())) return typed;
    slot->m_hObject = nullptr;  // a wrapper of another kind: replace it
  }
  auto object = std::make_unique<T>();
  object->m_hObject = handle;
  // Keeps the wrapper's destructor from deleting a handle that belongs to someone else.
  object->m_bTemporary = TRUE;
  // Taken before the move empties object. The assignment to the slot also destroys any wrapper
  // that was there.
  T* result = object.get();
  slot = std::move(object);
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// CGdiObject and its kinds

CGdiObject::~CGdiObject() {
  // A temporary object does not own its handle.
  if (!m_bTemporary) DeleteObject();
}

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

BOOL CGdiObject::Attach(HGDIOBJ object) {
  // One handle at a time: taking a second would lose the first. A failed creation arrives here as
  // null, so the Create methods report it as FALSE.
  if (!object || m_hObject) return FALSE;
  m_hObject = object;
  return TRUE;
}

// The caller owns the handle from here on; the destructor finds nothing left to delete.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  const BOOL ok = ::DeleteObject(m_hObject);
  // Cleared even when the delete failed, so the destructor does not try the same handle again.
  m_hObject = nullptr;
  return ok;
}

// A constructor returns nothing, so a pen that could not be made shows only as a null m_hObject.
CPen::CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
CPen* CPen::FromHandle(HPEN pen) { return TempObject<CPen>(pen); }

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

CFont* CFont::FromHandle(HFONT font) { return TempObject<CFont>(font); }

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
  return Attach(::CreateEllipticRgn(left, top, right, bottom));
}
// The result is written into this object's region, which must therefore exist already; CombineRgn
// does not create one.
int CRgn::CombineRgn(CRgn* a, CRgn* b, int mode) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                      b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
}
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }

// ---------------------------------------------------------------------------
// Device contexts

CDC::~CDC() {
  // A temporary wrapper leaves its DC alone. CPaintDC and CClientDC detach in their own
  // destructors, which run before this one, so their DCs are not deleted here.
  if (!m_bTemporary && m_hDC) ::DeleteDC(Detach());
}

IMPLEMENT_DYNAMIC(CDC, CObject)

BOOL CDC::Attach(HDC dc) {
  if (!dc || m_hDC) return FALSE;
  // Output and attribute queries start on the same DC, and Detach clears both together.
  m_hDC = m_hAttribDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return dc;
}

// A null dc gives a memory DC that matches the screen.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detach empties the object before the call, so it holds no stale handle even if the delete
  // fails.
  return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  auto& slot = State().tempDCs[dc];
  // The slot is a reference into the map, so filling it here is what makes the next call for this
  // DC find the same wrapper.
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->m_hDC = slot->m_hAttribDC = dc;
    slot->m_bTemporary = TRUE;
  }
  return slot.get();
}

int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

CPen* CDC::SelectObject(CPen* pen) {
  // The pen selected before comes back as a temporary wrapper, good only until idle time. Callers
  // select it back before destroying their own pen, since a pen in use by a DC should not be
  // deleted.
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}

COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
int CDC::SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }

CPoint CDC::MoveTo(int x, int y) {
  // Zeroed so that a failed call returns (0, 0) and not stray values.
  POINT old{};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }

BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
BOOL CDC::PolyBezier(const POINT* points, int count) {
  // A negative count would pass as a huge one.
  if (count < 0) return FALSE;
  return ::PolyBezier(m_hDC, points, static_cast<DWORD>(count));
}
BOOL CDC::Ellipse(int left, int top, int right, int bottom) { return ::Ellipse(m_hDC, left, top, right, bottom); }
void CDC::FillRect(LPCRECT rect, CBrush* brush) {
  ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  // The brush is passed to FillRect and not selected into the DC, so it can be deleted straight
  // after.
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(m_hDC, rect, brush);
  ::DeleteObject(brush);
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
BOOL CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state) {
  return ::DrawFrameControl(m_hDC, rect, type, state);
}
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) {
  // A null source is fine for raster operations that read no source, such as PATCOPY.
  return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSrc, ySrc, rop);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
  SIZE size{};
  ::GetTextExtentPoint32A(m_hDC, text, length, &size);
  return size;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}
BOOL CDC::BeginPath() { return ::BeginPath(m_hDC); }
BOOL CDC::EndPath() { return ::EndPath(m_hDC); }
BOOL CDC::WidenPath() { return ::WidenPath(m_hDC); }

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr) {
  // BeginPaint fills m_ps, which must stay unchanged until the destructor gives it to EndPaint.
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  // The DC belongs to BeginPaint and EndPaint. Detaching keeps ~CDC from calling DeleteDC on it.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

// With a null window, GetDC gives the DC of the whole screen.
CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

// Released with the same window handle it was got with; Detach leaves nothing for ~CDC to delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
