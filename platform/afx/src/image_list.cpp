// CImageList: an image list handle owned by a framework object.
#include "pf/afxcmn.h"

// Holds at most one image list handle: Create and Attach refuse while one is held, Detach gives it
// up, and the destructor destroys whatever is left.
IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (m_hImageList) return FALSE;
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}

BOOL CImageList::Attach(HIMAGELIST list) {
  if (m_hImageList || !list) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach clears the member first, so a later call, such as the destructor's, finds nothing and
  // returns FALSE.
  return ImageList_Destroy(Detach());
}

BOOL CImageList::Draw(CDC* dc, int image, POINT at, UINT style) {
  if (!dc) return FALSE;
  return ImageList_Draw(m_hImageList, image, dc->m_hDC, at.x, at.y, style);
}
