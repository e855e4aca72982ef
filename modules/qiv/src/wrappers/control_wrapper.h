// What qiv's control wrappers share: a window that creates its control (by
// the class id the derived wrapper names) in place as a child window, and
// calls by one row of the control's member table. A wrapper holds no data:
// the control site belongs to the window.
//
// Without a control window a call does nothing and answers the zero of its
// type (0, FALSE, empty text). A dispatch call that fails answers the same
// (the component layer's InvokeHelper throws nothing), which the views take
// as failure. BOOL results come back as 0 or 1.
#pragma once

#include <type_traits>

#include "wrappers/control_class_ids.h"
#include "wrappers/dispatch_member.h"

namespace qiv {

class CControlWrapper : public CWnd {
  DECLARE_DYNAMIC(CControlWrapper)

 public:
  ~CControlWrapper() override;

  // The framework's window creation: class name and creation data are not
  // used; the control is made as child `id` of `parent`.
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  // The form the views call; persistence and storage go to the container.
  BOOL Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, CFile* persist = nullptr,
              BOOL storage = FALSE);

  // The class id of the wrapper's control.
  virtual const CLSID& GetClsid() const = 0;
  // The row of `dispid` in the control's member table; null when none.
  virtual const DispMember* FindMember(DISPID dispid) const = 0;

 protected:
  template <class R, class... A>
  R CallMember(DISPID dispid, A... args) {
    const DispMember* member = FindMember(dispid);
    if constexpr (std::is_void_v<R>) {
      if (member != nullptr && m_hWnd != nullptr)
        InvokeHelper(member->dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, member->params, args...);
    } else {
      R result{};
      if (member == nullptr || m_hWnd == nullptr) return result;
      InvokeHelper(member->dispid, DISPATCH_METHOD, member->result, &result, member->params, args...);
      if constexpr (std::is_same_v<R, BOOL>) {
        if (member->result == VT_BOOL) result = result != 0 ? TRUE : FALSE;
      }
      return result;
    }
  }

  template <class R>
  R GetMember(DISPID dispid) const {
    R result{};
    const DispMember* member = FindMember(dispid);
    if (member != nullptr && m_hWnd != nullptr) GetProperty(member->dispid, member->result, &result);
    return result;
  }

  template <class V>
  void SetMember(DISPID dispid, V value) {
    const DispMember* member = FindMember(dispid);
    if (member != nullptr && member->kind == DispKind::kProperty && m_hWnd != nullptr)
      SetProperty(member->dispid, member->result, value);
  }
};

}  // namespace qiv
