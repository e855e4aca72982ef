/*
 * Turns a message code into the text of a wizard line. The getters differ only in the table of
 * listed codes and the general text they hand to Get, which asks m_lookup first and turns to these
 * when the string is missing. The text is filled in either way, so the result says whether it is
 * worth showing: the wizard's SetLineMsg drops it on FALSE, while the wizard's constructor keeps
 * it regardless.
 */
#include "calib_msg.h"

#include <iterator>

#include "calib_msg_codes.h"
#include "pf/resources.h"

namespace {

constexpr const char* kDots = "...";

}  // namespace

CCalibMsg::CCalibMsg() : m_lookup(&CCalibMsg::ModuleString) {}

// Calling an empty std::function throws std::bad_function_call, so an empty lookup is replaced
// here and Get can call m_lookup without a test.
CCalibMsg::CCalibMsg(Lookup lookup) : m_lookup(lookup ? std::move(lookup) : Lookup(&CCalibMsg::ModuleString)) {}

bool CCalibMsg::ModuleString(int id, std::string* text) {
  char buffer[1024];
  // LoadStringA cuts the text to 1023 characters plus the terminator. It returns 0 for a missing
  // string and for an empty one, so an empty resource also ends in the fallback.
  const int length = ::LoadStringA(PfThisModule(), static_cast<UINT>(id), buffer, sizeof buffer);
  if (length <= 0) return false;
  text->assign(buffer, static_cast<size_t>(length));
  return true;
}

BOOL CCalibMsg::Get(int code, CString* text, const Fallback* listed, size_t count, const char* general) const {
  if (!text) return FALSE;
  std::string found;
  if (m_lookup(code, &found)) {
    *text = found.c_str();
    return TRUE;
  }
  // The same code can end differently by getter. With string 5522 missing, GetStatusMsg finds it
  // listed and returns FALSE with "Scanner Query...", while GetInfoMsg does not list it and
  // returns TRUE with "Step...".
  for (size_t i = 0; i < count; ++i) {
    if (listed[i].code == code) {
      *text = listed[i].text;
      return FALSE;
    }
  }
  *text = general;
  return TRUE;
}

BOOL CCalibMsg::GetTitleMsg(int code, CString* text) const {
  static const Fallback kListed[] = {{kMsgTitle, "Information: "}};
  return Get(code, text, kListed, std::size(kListed), "Information: ");
}

BOOL CCalibMsg::GetInfoMsg(int code, CString* text) const {
  static const Fallback kListed[] = {
      {kMsgWelcome1, "This Wizard will guide You in the Scanner Calibration process"},
      {kMsgWelcome2, "The Scanner will now be initialized, please wait."},
      {kMsgStep3, "Step3..."},
      {kMsgInitFailed, kDots},
      {kMsgCheckScannerRetry, "Initializing Completed..."},
  };
  return Get(code, text, kListed, std::size(kListed), "Step...");
}

BOOL CCalibMsg::GetStatusMsg(int code, CString* text) const {
  static const Fallback kListed[] = {
      {kMsgWaitingForUser, "Waiting for user interaction..."},
      {kMsgWaitingForInput, "Waiting for user interaction..."},
      {kMsgCheckingScanner, "Scanner Query..."},
      {kMsgScannerReady, "Initializing Completed..."},
      {kMsgScannerNotConfirmed, "Initializing Scanner failed..."},
      {kMsgPressNextToStart, kDots},
      {kMsgIntroSheetRequests, kDots},
      {kMsgPlatenDuration, kDots},
      {kMsgPlatenRemove, kDots},
      {kMsgLightProfileRuns, kDots},
      {kMsgColourSheetNotFound, kDots},
      {kMsgVerifyScansStatus, kDots},
      {kMsgCalibrationComplete, kDots},
      {kMsgColourComplete, kDots},
      {kMsgExaminingScanner, kDots},
      {kMsgWarmingUp, kDots},
      {kMsgCalculating, kDots},
      {kMsgFetchingImage, kDots},
      {kMsgLoadingSheet, kDots},
      {kMsgEjectingSheet, kDots},
      {kMsgScanningSheet, kDots},
      {kMsgStarting, kDots},
      {kMsgStopping, kDots},
      {kMsgCalibrating, kDots},
      {kMsgCancellingEvent, kDots},
      {kMsgErrorEvent, kDots},
      {kMsgUnknownEvent, kDots},
  };
  return Get(code, text, kListed, std::size(kListed), "Status...");
}

BOOL CCalibMsg::GetActionMsg(int code, CString* text) const {
  static const Fallback kListed[] = {
      {kMsgPleaseWait, "Please wait."},
      {kMsgClickNextToStart, "Click Next to start Calibration..."},
      {kMsgPleaseWaitMoment, "Please wait..."},
      {kMsgClickRetryOrCancel, "Failed..."},
  };
  return Get(code, text, kListed, std::size(kListed), "Click Next to start Calibration...");
}
