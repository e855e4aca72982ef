#include "count_color_dlg.h"

#include <atomic>
#include <cstdio>

#include "pf/kernel.h"
#include "vengine_view.h"
#include "viewer_ctrl.h"
#include "viewpane_resource.h"

// What the counting thread works on; the thread shares it, so it outlives a
// dialog that could not wait for the thread.
struct CCountColorDlg::Job {
  alignas(std::atomic_ref<std::int32_t>::required_alignment) std::int32_t count = 0;
  OCHANDLE copy = nullptr;
  RECT area{0, 0, 0, 0};
};

CCountColorDlg::CCountColorDlg(CBxlViewerCtrl* control, CWnd* parent)
    : CDialog(IDD_COUNT_COLOR, parent), m_control(control) {}

CCountColorDlg::~CCountColorDlg() { EndCount(); }

BOOL CCountColorDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  StartCount();
  SetTimer(kStatusTimerId, kStatusPeriodMs);
  return result;
}

void CCountColorDlg::StartCount() {
  m_job = std::make_shared<Job>();
  if (m_control) {
    m_job->area = m_control->ColorCountArea();
    if (OCHANDLE engine = m_control->GetViewEngine()) m_job->copy = ocCopyHandle(engine, nullptr);
  }
  std::shared_ptr<Job> job = m_job;
  m_thread = PfCreateThread(
      [job]() -> DWORD {
        // Without an image there is no copy: the count is 0 at once.
        if (job->copy) {
          const RECT& a = job->area;
          ocMethodAs<OcViewCountColorsFn>(job->copy, "mCountColors")(job->copy, &job->count, a.left, a.top,
                                                                     a.right - a.left, a.bottom - a.top, 1);
        }
        return COUNT_DONE;
      },
      0, nullptr);
  if (!m_thread) EndCount();
}

std::int32_t CCountColorDlg::Count() const {
  return m_job ? std::atomic_ref<std::int32_t>(m_job->count).load(std::memory_order_relaxed) : 0;
}

bool CCountColorDlg::IsDone() const {
  DWORD code = 0;
  return m_thread && ::GetExitCodeThread(m_thread, &code) && code == COUNT_DONE;
}

void CCountColorDlg::OnTimer(UINT_PTR id) {
  if (id == kStatusTimerId) {
    char text[64];
    std::snprintf(text, sizeof text, IsDone() ? "Found %d" : "Working...%d", Count());
    SetDlgItemText(IDC_COUNT_STATUS, text);
  }
  CDialog::OnTimer(id);
}

void CCountColorDlg::OnDestroy() {
  CDialog::OnDestroy();
  KillTimer(kStatusTimerId);
  EndCount();
}

void CCountColorDlg::EndCount() {
  if (!m_job) return;
  bool ended = m_thread == nullptr;
  if (m_thread) {
    // The stop request reaches only a count that has begun: until then (or
    // once it has ended) it answers 0 and is asked again.
    OCHANDLE copy = m_job->copy;
    auto* requestStop = copy ? ocMethodAs<OcViewRequestCountStopFn>(copy, "mRequestCountStop") : nullptr;
    for (;;) {
      if (::WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0) {
        ended = true;
        break;
      }
      if (requestStop && requestStop(copy)) {
        ended = ::WaitForSingleObject(m_thread, PF_WAIT_LIMIT_MS) == WAIT_OBJECT_0;
        break;
      }
      ::Sleep(0);
    }
    ::CloseHandle(m_thread);
    m_thread = nullptr;
  }
  // A thread that did not end in time still uses the copy: it is left to it.
  if (ended) {
    ocDestroy(m_job->copy);
    m_job->copy = nullptr;
  }
  m_job.reset();
}
