/*
 * Puts a viewer into a host window, records what it fires and feeds it images made in memory. The
 * fixture creates the host, then the viewer, and connects the sink before the control's window
 * exists, so events fired during creation are recorded too. Load wraps an image in a handle and
 * opens it, which resets the line counter that DevRead advances. Events arrive in Invoke and
 * collect in one list that tests filter by DISPID or clear. TearDown closes the control before it
 * releases the references and the host.
 */
#include "viewer_test_support.h"

#include <cstring>

namespace viewer_test {

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  Event e{id, {}, {}};
  std::vector<VARIANT*> ordered;
  // IDispatch passes arguments last to first, so walking down from cArgs - 1 makes values[0] the
  // first declared argument. With three arguments it visits rgvarg[2], [1], [0]; with none the
  // body never runs.
  for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
    VARIANT& v = params->rgvarg[i];
    e.types.push_back(v.vt);
    VARIANT r8;
    VariantInit(&r8);
    // By-reference arguments are read as 32-bit integers, others are converted to double. A null
    // pointer or a failed conversion is recorded as -9999.
    if (v.vt & VT_BYREF)
      e.values.push_back(v.plVal ? *v.plVal : -9999);
    else
      e.values.push_back(SUCCEEDED(VariantChangeType(&r8, &v, 0, VT_R8)) ? r8.dblVal : -9999);
  }
  events.push_back(e);
  // The event is already in the list when the callback runs. The callback gets the raw array,
  // still reversed, so args[0] is the last argument although e.values[0] is the first.
  if (onEvent) onEvent(e, params ? params->rgvarg : nullptr, params ? params->cArgs : 0);
  return S_OK;
}

std::vector<EventSink::Event> EventSink::Of(DISPID id) const {
  std::vector<Event> found;
  for (const Event& e : events)
    if (e.id == id) found.push_back(e);
  return found;
}

void Advise(IDispatch* control, IDispatch* sink) {
  PfComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  PfComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__DBxlViewerEvents, &point), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
}

MemoryImage::MemoryImage(int width, int height, int dataType, int resolution) {
  SetWidth(width);
  SetHeight(height);
  SetDataType(dataType);
  SetResolution(resolution);
  // Comes last because the size depends on the properties set above. DevGetMaxBufferSize reports
  // the result.
  CalcMaxBufferSize();
}

void MemoryImage::SetColours(const std::vector<RGBTRIPLE>& colours) {
  std::vector<unsigned char> r, g, b;
  for (const RGBTRIPLE& c : colours) {
    r.push_back(c.rgbtRed);
    g.push_back(c.rgbtGreen);
    b.push_back(c.rgbtBlue);
  }
  // The device keeps a copy of the palette it is given.
  const CIPalette palette(r.data(), g.data(), b.data(), 1, static_cast<int>(colours.size()));
  CIDevice::SetPalette(&palette);
}

int MemoryImage::DevRead(unsigned char* buffer, unsigned size, CIImageData* line) {
  // Counts refused calls too, so reads can exceed the number of lines delivered.
  ++reads;
  if (m_next >= GetHeight() || !buffer) return 0;
  if (fill) {
    fill(m_next, buffer, size);
  } else {
    for (unsigned i = 0; i < size; ++i)
      buffer[i] = GetDataType() == 2 ? ((i + m_next) % 2 ? 0xAA : 0x55) : static_cast<unsigned char>(i + m_next);
  }
  if (line) *line = CIImageData(buffer, GetWidth(), 1, GetDataType());
  ++m_next;
  return 1;
}

std::unique_ptr<CFInputDevice> Handle(MemoryImage* image) { return std::make_unique<CFInputDevice>(image, true); }

std::string ItemText(HWND dialog, int id) {
  char text[256] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void PostCommand(HWND dialog, int id) { ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

void ViewerTest::Make(int width, int height) {
  host = std::make_unique<ControlHost>(width + 100, height + 100);
  viewer = new CBxlViewerCtrl;
  IUnknown* identity = viewer->GetControllingUnknown();
  ASSERT_EQ(identity->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  // From here the reference in dispatch keeps the viewer alive; the raw viewer pointer owns
  // nothing.
  identity->Release();
  sink = PfComPtr<EventSink>(new EventSink);
  // A failed ASSERT inside Advise only returns from Advise, so the wrapper is what stops Make.
  ASSERT_NO_FATAL_FAILURE(Advise(dispatch.Get(), sink.Get()));
  // The window has both scroll bars: its client is width x height.
  const RECT rect{0, 0, width + ::GetSystemMetrics(SM_CXVSCROLL), height + ::GetSystemMetrics(SM_CYHSCROLL)};
  CreateControlWindow(dispatch.Get(), host->frame.m_hWnd, rect, 140, &window);
  ASSERT_NE(window, nullptr);
  const SIZE client = viewer->ClientSize();
  ASSERT_EQ(client.cx, width);
  ASSERT_EQ(client.cy, height);
}

void ViewerTest::TearDown() {
  // The third event is in the table only: no operation ever fires it.
  if (sink) {
    EXPECT_TRUE(sink->Of(viewer_event::kUnusedSaveInProgress).empty());
  }
  PfComPtr<IPfOleControl> ole;
  // dispatch is still null if Make stopped early, hence the test before the query.
  if (dispatch && dispatch->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)) == S_OK) ole->Close();
  ole.Reset();
  dispatch.Reset();
  sink.Reset();
  host.reset();
}

// The handle owns the image and is destroyed on return, so the image must come from new and must
// not be touched afterwards.
BOOL ViewerTest::Load(MemoryImage* image) {
  std::unique_ptr<CFInputDevice> device = Handle(image);
  device->Open(0);
  return viewer->LoadImage(device.get());
}

LONG ViewerTest::I4(DISPID id, std::initializer_list<Arg> args, WORD flags) {
  // This value stays in place when the call fails, because EXPECT_EQ lets the function go on and
  // return.
  LONG result = -9999;
  EXPECT_EQ(Call(dispatch.Get(), id, flags, args, &result), S_OK) << "DISPID " << id;
  return result;
}

}  // namespace viewer_test
