// The module from load to unload, as a host meets it: the viewer made in a
// host window, a TIFF opened and zoomed to fit, the viewer let go, and the
// module unloaded with nothing of it left behind (the leak check at the end
// of the process).
#include <cstring>
#include <string>

#include "control_test_support.h"
#include "temp_folder.h"
#include "tiff_fixtures.h"
#include "viewpane_ids.h"

using namespace control_test;

namespace {

class ViewerModuleUnload : public RegisteredModuleTest {
 protected:
  ViewerModuleUnload() : RegisteredModuleTest(VIEWPANE_MODULE) {}
};

// A member's BOOL answer; false when the call fails.
bool Answer(IDispatch* viewer, DISPID id, VARIANT* args, UINT count) {
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = PfDispInvoke(viewer, id, DISPATCH_METHOD, args, count, &result);
  const bool yes = SUCCEEDED(hr) && ((result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE) ||
                                     (result.vt == VT_I4 && result.lVal != 0));
  VariantClear(&result);
  return yes;
}

}  // namespace

TEST_F(ViewerModuleUnload, AViewerThatOpenedAFileLetsItsModuleUnloadWithNothingLeft) {
  suite_test::TempFolder folder("viewpane-unload");
  const std::string tiff = folder.File("scan.tif");
  ASSERT_TRUE(viewer_test::MakeTiff(viewer_test::TiffKind::kRgb, 96, 64, 200, tiff));
  ExpectUnloadsAfterUse(VIEWPANE_MODULE, {kProgIdBxlViewer}, [&](const char*, IDispatch* viewer, HWND window) {
    VARIANT path;
    VariantInit(&path);
    path.vt = VT_BSTR;
    path.bstrVal = SysAllocStringByteLen(tiff.c_str(), static_cast<UINT>(tiff.size()));
    EXPECT_TRUE(Answer(viewer, viewer_dispid::kOpenFile, &path, 1)) << tiff;
    VariantClear(&path);
    EXPECT_TRUE(Answer(viewer, viewer_dispid::kScaleExtents, nullptr, 0));
    ::UpdateWindow(window);
  });
}
