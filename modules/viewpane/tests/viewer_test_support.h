// What the viewer's tests share: a sink that records the viewer's events
// (and may stop a load), input devices of the image library made in memory,
// and a fixture with a viewer object hosted in a window of a given client
// size, reached both directly and through its dispatch interface.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "rastra_cfinputdevice.h"
#include "rastra_inputdevice.h"
#include "viewer_ctrl.h"
#include "viewpane_ids.h"

namespace viewer_test {

using namespace control_test;

// Records each event: DISPID and arguments as doubles. `onEvent` may write
// through a BOOL* argument (the load's stop flag).
class EventSink : public PfDispatchBase {
 public:
  struct Event {
    DISPID id;
    std::vector<VARTYPE> types;
    std::vector<double> values;
  };
  std::vector<Event> events;
  std::function<void(const Event&, VARIANT* args, UINT count)> onEvent;

  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;
  std::vector<Event> Of(DISPID id) const;
};
void Advise(IDispatch* control, IDispatch* sink);

// An input device of `width` x `height` pixels of `dataType`; line y holds
// the bytes (x + y) & 0xFF (one bit: alternate bytes 0x55 and 0xAA).
class MemoryImage : public CIInputDevice {
 public:
  MemoryImage(int width, int height, int dataType, int resolution = 300);
  void SetColours(const std::vector<RGBTRIPLE>& colours);
  std::function<void(int line, unsigned char* buffer, unsigned size)> fill;
  int reads = 0;

 protected:
  int DevOpen(int) override {
    m_next = 0;
    return 1;
  }
  int DevClose() override { return 1; }
  int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) override;
  int DevSeek(LONG, int) override { return 0; }
  int DevHasOwnBuffer() override { return 0; }
  int DevGetMaxBufferSize() override { return GetCalculatedMaxBufferSize(); }
  CIDeviceOptions* DevGetDeviceOptions() override { return nullptr; }

 private:
  int m_next = 0;
};
// The device in an exported handle that owns it.
std::unique_ptr<CFInputDevice> Handle(MemoryImage* image);

// The text of a dialog's item.
std::string ItemText(HWND dialog, int id);
// A button click posted to a dialog: handled once the caller returns to the
// dialog's loop (so a button that ends the dialog may be pressed this way).
void PostCommand(HWND dialog, int id);

// A viewer object in a host window with a client of width x height.
class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(200, 100); }
  void TearDown() override;
  void Make(int width, int height);
  // Loads a device made here into the viewer.
  BOOL Load(MemoryImage* image);
  LONG I4(DISPID id, std::initializer_list<Arg> args, WORD flags = DISPATCH_METHOD);
  bool Bool(DISPID id, std::initializer_list<Arg> args) { return I4(id, args) != 0; }

  std::unique_ptr<ControlHost> host;
  CBxlViewerCtrl* viewer = nullptr;
  PfComPtr<IDispatch> dispatch;
  PfComPtr<EventSink> sink;
  HWND window = nullptr;
};

}  // namespace viewer_test
