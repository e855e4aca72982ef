// A scripted device interface for the device tests: it records the cancel
// windows made and destroyed, the pumps, the dialogs asked for, and answers
// as the test tells it. Installed for the life of the object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rastra_device.h"
#include "rastra_deviceui.h"

namespace devtest {

class FakeDeviceUi : public CIDeviceUi {
 public:
  struct Window {
    CIDevice* device;
    int templateId;
    bool destroyed;
    bool closeWorker;
  };

  FakeDeviceUi() { m_previous = CISetDeviceUi(this); }
  ~FakeDeviceUi() override { CISetDeviceUi(m_previous); }

  CICancelWindow CreateCancelWindow(CIDevice* device, int templateId) override {
    windows.push_back({device, templateId, false, false});
    return Handle(windows.size() - 1);
  }
  void DestroyCancelWindow(CICancelWindow window) override { Destroy(window); }
  CICancelWindow CreateCloseCancelWindow(CIDevice* device, int templateId) override {
    windows.push_back({device, templateId, false, true});
    return Handle(windows.size() - 1);
  }
  void DestroyCloseCancelWindow(CICancelWindow window) override { Destroy(window); }

  // Each pump takes the messages queued for it: a message is dispatched
  // unless the device was cancelled before it (the window's Cancel press
  // is a message too: it cancels the window's device).
  void PumpMessages(CICancelWindow window, const std::function<bool()>& cancelled) override {
    ++pumps;
    pumpWindows.push_back(window);
    while (!queue.empty()) {
      const std::string message = queue.front();
      queue.erase(queue.begin());
      if (cancelled()) {
        dropped.push_back(message);
        return;
      }
      if (message == "cancel" && window) windows[Index(window)].device->Cancel();
      dispatched.push_back(message);
    }
  }

  int RunQualityDialog(int* quality, int minimum, int maximum, CWnd*) override {
    qualityAsked.push_back({*quality, minimum, maximum});
    if (qualityAnswer < 0) return 0;
    *quality = qualityAnswer;
    return 1;
  }

  void ShowErrorMessage(const char* text) override { messages.push_back(text); }

  std::vector<Window> windows;
  std::vector<CICancelWindow> pumpWindows;
  int pumps = 0;
  std::vector<std::string> queue, dispatched, dropped, messages;
  struct Asked {
    int quality, minimum, maximum;
  };
  std::vector<Asked> qualityAsked;
  int qualityAnswer = -1;  // below 0: Cancel

  std::size_t Index(CICancelWindow window) const { return reinterpret_cast<std::size_t>(window) - 1; }

 private:
  static CICancelWindow Handle(std::size_t index) { return reinterpret_cast<CICancelWindow>(index + 1); }
  void Destroy(CICancelWindow window) {
    if (window) windows[Index(window)].destroyed = true;
  }

  CIDeviceUi* m_previous;
};

}  // namespace devtest
