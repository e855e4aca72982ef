/*
 * Builds BMP test images, reads pixels back from a view engine, and hosts a real viewer control
 * whose dialogs can be driven. SetUp creates the host window, then the control in it, and last
 * connects a sink that appends progress events to the fixture's vector. Tests write a file, open
 * it in the viewer and compare rows read through the engine, which is looked up by id on each
 * call. TearDown destroys the windows before it gives up the sink.
 */
#include "filter_test_support.h"

#include <memory>

#include "pf/com.h"
#include "vengine_bmpfile.h"
#include "vengine_store.h"
#include "vengine_view.h"
#include "viewpane_ids.h"

namespace filter_test {

namespace {

// Keeps the (current, end) pairs of the viewer's FilterInProgress.
class ProgressSink : public PfDispatchBase {
 public:
  // The vector is borrowed and must outlive the sink; ViewerTest keeps it as a member.
  explicit ProgressSink(std::vector<std::pair<LONG, LONG>>* into) : into_(into) {}
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    // Arguments arrive last first: (stop, end, current).
    if (id == viewer_event::kFilterInProgress && params && params->cArgs == 3)
      into_->emplace_back(params->rgvarg[2].lVal, params->rgvarg[1].lVal);
    // Other events, and calls with another argument count, are accepted and ignored.
    return S_OK;
  }

 private:
  std::vector<std::pair<LONG, LONG>>* into_;
};

// Returns the first object with this id that the enumeration meets, or null when there is none.
OCHANDLE ChildWithId(OCHANDLE parent, std::uint32_t id) {
  for (OCHANDLE o = ocEnum(parent, nullptr, 1); o; o = ocEnum(parent, o, 1))
    if (ocGetID(o) == id) return o;
  return nullptr;
}

}  // namespace

::testing::AssertionResult WriteBmp(const std::string& path, std::int32_t type, int width, int height,
                                    const PixelFn& pixel) {
  OCHANDLE bmp = ocCreateBmpFile(path.c_str());
  if (!bmp) return ::testing::AssertionFailure() << "no BMP object for " << path;
  // Destroys the BMP object on each return below, including the failures.
  std::unique_ptr<ObjectHeader, decltype(&ocDestroy)> owner(bmp, &ocDestroy);
  // The order is fixed: width and type, then the palette, then the open, then the rows from y = 0
  // up, and the close last.
  if (!ocMethodAs<OcBmpSetInfoFn>(bmp, "mSetInfo")(bmp, width, type))
    return ::testing::AssertionFailure() << "mSetInfo " << width << " type " << type;
  if (type != OCBMP_24BIT) {
    std::vector<std::uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // With the plain ramp, index 1 would be grey 1, almost black; a 1-bit image needs it white.
    if (type == OCBMP_1BIT) ramp[1] = 255;
    const std::int32_t count = type == OCBMP_1BIT ? 2 : 256;
    // The same ramp serves red, green and blue, which makes each entry a grey.
    ocMethodAs<OcBmpSetPaletteFn>(bmp, "mSetPalette")(bmp, count, 1, ramp.data(), ramp.data(), ramp.data());
  }
  if (!ocMethodAs<OcBmpOpenFn>(bmp, "mOpen")(bmp, 0)) return ::testing::AssertionFailure() << "mOpen " << path;
  auto insert = ocMethodAs<OcBmpInsertFn>(bmp, "mInsert");
  // Sized for three bytes a pixel, the widest case, so one buffer does for all types.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3 + 8);
  for (int y = 0; y < height; ++y) {
    // Needed for 1-bit rows, where bits are only ever set and would otherwise carry over from the
    // row before.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = pixel(x, y);
      if (type == OCBMP_1BIT) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        if (v) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      } else if (type == OCBMP_8BIT) {
        row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
      } else {
        row[static_cast<std::size_t>(3 * x)] = static_cast<std::uint8_t>(v >> 16);
        row[static_cast<std::size_t>(3 * x + 1)] = static_cast<std::uint8_t>(v >> 8);
        row[static_cast<std::size_t>(3 * x + 2)] = static_cast<std::uint8_t>(v);
      }
    }
    // A 24-bit row is passed as three planes one byte apart with a step of 3. Other types pass the
    // same pointer three times with a step of 1.
    const bool rgb = type == OCBMP_24BIT;
    if (!insert(bmp, width, rgb ? 3 : 1, row.data(), row.data() + (rgb ? 1 : 0), row.data() + (rgb ? 2 : 0)))
      return ::testing::AssertionFailure() << "row " << y << " of " << path;
  }
  if (!ocMethodAs<OcBmpCloseFn>(bmp, "mClose")(bmp)) return ::testing::AssertionFailure() << "mClose " << path;
  return ::testing::AssertionSuccess();
}

std::pair<std::int32_t, std::int32_t> EngineSize(OCHANDLE engine) {
  std::int32_t w = 0, h = 0;
  ocMethodAs<OcViewGetSizeFn>(engine, "mGetSize")(engine, &w, &h);
  return {w, h};
}

std::vector<std::uint32_t> EngineRow(OCHANDLE engine, std::int32_t y) {
  const auto [width, height] = EngineSize(engine);
  OCHANDLE manager = ChildWithId(engine, OC_ID_VIEW_DATA_MANAGER);
  const std::int32_t type = ocMethodAs<OcViewActionFn>(engine, "mGetInputType")(engine);
  // Input types from 6 up are read as three samples a pixel, lower ones as a single sample.
  const bool rgb = type >= 6;
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(width) * (rgb ? 3 : 1) + 3);
  std::int32_t first = 0, count = 0;
  // Both ends have the height y + 0.5, the middle of row y, so the line stays within that row. It
  // starts at the middle of the first pixel and runs for the image's width.
  ocMethodAs<OcDataManagerGetLineFn>(manager, "mGetLine")(manager, samples.data(), width, &first, &count, 0.5, y + 0.5,
                                                          width + 0.5, y + 0.5);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
  for (std::size_t x = 0; x < row.size(); ++x) {
    // The samples lie blue first, so the third one goes to the top to give 0xRRGGBB, the form
    // WriteBmp takes.
    if (rgb)
      row[x] = (std::uint32_t{samples[3 * x + 2]} << 16) | (std::uint32_t{samples[3 * x + 1]} << 8) | samples[3 * x];
    else
      row[x] = samples[x];
  }
  return row;
}

std::vector<std::vector<std::uint32_t>> EngineRows(OCHANDLE engine) {
  std::vector<std::vector<std::uint32_t>> rows;
  for (std::int32_t y = 0; y < EngineSize(engine).second; ++y) rows.push_back(EngineRow(engine, y));
  return rows;
}

ViewerTest::ViewerTest() : RegisteredModuleTest(VIEWPANE_MODULE) {}

void ViewerTest::SetUp() {
  RegisteredModuleTest::SetUp();
  // Control hosting has to be enabled before the viewer, an ActiveX control, is created.
  AfxEnableControlContainer();
  host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr);
  const RECT rect{0, 0, 300, 200};
  ASSERT_TRUE(viewer.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, &host, 100));
  IDispatch* control = PfGetControlDispatch(viewer.m_hWnd);
  ASSERT_NE(control, nullptr);
  PfComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  PfComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__DBxlViewerEvents, &point), S_OK);
  sink_ = new ProgressSink(&progress);
  // This reference belongs to the fixture and is given back in TearDown, apart from those the
  // connection point holds.
  sink_->AddRef();
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(sink_, &cookie), S_OK);
}

// The sink goes last, so that events fired while the windows close or the queue is emptied still
// find it alive.
void ViewerTest::TearDown() {
  viewer.DestroyWindow();
  host.DestroyWindow();
  control_test::PumpPending();
  // Null when SetUp stopped at a failed assertion before making the sink.
  if (sink_) sink_->Release();
  RegisteredModuleTest::TearDown();
}

bool ViewerTest::Open(const std::string& path) {
  BOOL opened = FALSE;
  viewer.InvokeHelper(viewer_dispid::kOpenFile, DISPATCH_METHOD, VT_BOOL, &opened, VTS_BSTR, path.c_str());
  return opened != FALSE;
}

OCHANDLE ViewerTest::Engine() { return ocGetHandleFromId(static_cast<std::uint32_t>(viewer.GetHandle())); }

bool DriveDialog(const char* what, const std::function<void(HWND dialog)>& fill, int button,
                 const std::function<void()>& operation) {
  return control_test::DriveModal(
      what,
      [&](HWND active) {
        // Turns away windows that lack either control, so that values are not typed into some
        // other window that happens to be active.
        if (!active || !::GetDlgItem(active, IDOK) || !::GetDlgItem(active, 1007)) return false;
        // The values must be in place before the button press, which is posted and so handled only
        // after this callback has returned.
        fill(active);
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return true;
      },
      operation);
}

}  // namespace filter_test
