// Property pages of controls: the objects they edit, Apply through the
// objects' dispatch tables, and the DDP_ exchange functions.
#include <functional>
#include <string>

#include "pf/afxctl.h"

// ---------------------------------------------------------------------------
// Property pages

COlePropertyPage::~COlePropertyPage() { SetObjects({}); }

void COlePropertyPage::SetObjects(const std::vector<IDispatch*>& objects) {
  // New objects are referenced before the old ones are released. If the same object is in both
  // lists and the page holds its last reference, the other order would destroy it in between.
  for (IDispatch* d : objects) d->AddRef();
  for (IDispatch* d : m_objects) d->Release();
  m_objects = objects;
}

BOOL COlePropertyPage::OnInitDialog() { return CPropertyPage::OnInitDialog(); }

BOOL COlePropertyPage::OnApply() { return ApplyNow() && CPropertyPage::OnApply(); }

BOOL COlePropertyPage::ApplyNow() {
  // A page that has not been shown has no window and so no edits to write; that counts as success.
  if (!m_hWnd) return TRUE;
  m_pending.clear();
  m_collecting = true;
  // The exchange only notes properties while m_collecting is set. They are written afterwards, so
  // a page that fails validation changes no object at all.
  const BOOL ok = UpdateData(TRUE);
  m_collecting = false;
  if (!ok) return FALSE;
  BOOL result = TRUE;
  for (Pending& p : m_pending) {
    VARIANT value;
    VariantInit(&value);
    p.value(&value);
    // Each value goes to every object. A failed put makes the result FALSE but does not stop the
    // remaining objects and properties.
    for (IDispatch* d : m_objects) {
      DISPID id = DISPID_UNKNOWN;
      if (FAILED(PfDispIdOfName(d, p.name.c_str(), &id)) ||
          FAILED(PfDispInvoke(d, id, DISPATCH_PROPERTYPUT, &value, 1, nullptr)))
        result = FALSE;
    }
    VariantClear(&value);
  }
  m_pending.clear();
  return result;
}

BOOL COlePropertyPage::ReadProperty(const char* name, VARTYPE type, VARIANT* value) {
  VariantInit(value);
  // With several objects the page shows the value of the first one.
  if (m_objects.empty()) return FALSE;
  DISPID id = DISPID_UNKNOWN;
  VARIANT raw;
  VariantInit(&raw);
  if (FAILED(PfDispIdOfName(m_objects[0], name, &id)) ||
      FAILED(PfDispInvoke(m_objects[0], id, DISPATCH_PROPERTYGET, nullptr, 0, &raw)))
    return FALSE;
  const HRESULT hr = VariantChangeType(value, &raw, 0, type);
  VariantClear(&raw);
  return SUCCEEDED(hr);
}

void COlePropertyPage::NoteProperty(const char* name, std::function<void(VARIANT*)> value) {
  if (m_collecting) m_pending.push_back({name, std::move(value)});
}

namespace {
COlePropertyPage* PageOf(CDataExchange* dx) { return dynamic_cast<COlePropertyPage*>(dx->m_pDlgWnd); }
}  // namespace

void DDP_Check(CDataExchange* dx, int, int& member, const char* name) {
  COlePropertyPage* page = PageOf(dx);
  if (!page) return;
  if (!dx->m_bSaveAndValidate) {
    VARIANT v;
    if (page->ReadProperty(name, VT_BOOL, &v)) member = v.boolVal ? 1 : 0;
    return;
  }
  // The address is kept, not the value: the member is read after UpdateData has finished, so it
  // does not matter whether the control's text is exchanged before or after this call. The member
  // must outlive ApplyNow's loop.
  int* where = &member;
  page->NoteProperty(name, [where](VARIANT* v) {
    v->vt = VT_BOOL;
    v->boolVal = *where ? VARIANT_TRUE : VARIANT_FALSE;
  });
}

void DDP_Text(CDataExchange* dx, int, int& member, const char* name) {
  COlePropertyPage* page = PageOf(dx);
  if (!page) return;
  if (!dx->m_bSaveAndValidate) {
    VARIANT v;
    if (page->ReadProperty(name, VT_I4, &v)) member = v.lVal;
    return;
  }
  int* where = &member;
  page->NoteProperty(name, [where](VARIANT* v) {
    v->vt = VT_I4;
    v->lVal = *where;
  });
}

void DDP_Text(CDataExchange* dx, int, CString& member, const char* name) {
  COlePropertyPage* page = PageOf(dx);
  if (!page) return;
  if (!dx->m_bSaveAndValidate) {
    VARIANT v;
    if (page->ReadProperty(name, VT_BSTR, &v)) {
      member = v.bstrVal ? v.bstrVal : "";
      // Unlike the number and flag versions, this one owns a BSTR after the read, so it is cleared
      // once copied into the member.
      VariantClear(&v);
    }
    return;
  }
  CString* where = &member;
  page->NoteProperty(name, [where](VARIANT* v) {
    v->vt = VT_BSTR;
    v->bstrVal = SysAllocString(static_cast<const char*>(*where));
  });
}
