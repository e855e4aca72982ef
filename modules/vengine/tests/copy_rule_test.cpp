// Every class of the system, palette and geometry families copied with
// ocCopyHandle, then source and copy destroyed in both orders (clean under
// AddressSanitizer and LeakSanitizer), the copy usable after the source is gone.
#include <functional>
#include <string>

#include "vengine_geometry.h"
#include "vengine_palette.h"
#include "vengine_sys.h"
#include "vsys_test_util.h"

namespace {

// One row per class: make hands back a new handle that the test must destroy, and use must leave
// its object alive, since it runs on each handle before that handle's ocDestroy.
struct ClassCase {
  const char* name;
  std::function<OCHANDLE()> make;
  std::function<void(OCHANDLE)> use;  // exercises what the object owns
};

// Passes the class as the object too, because mCreate is looked up on the class itself. It fits
// only classes whose mCreate takes no further arguments.
OCHANDLE create(OCHANDLE cls) { return ocMethodAs<OCHANDLE(OCHANDLE)>(cls, "mCreate")(cls); }

std::vector<ClassCase> cases() {
  return {
      {"file", [] { return ocCreateFile(nullptr); },
       [](OCHANDLE f) {
         char name[64];
         ocMethodAs<OcFileGetNameFn>(f, "mGetName")(f, sizeof name, name);
       }},
      {"flags with saved states",
       [] {
         OCHANDLE f = ocCreateFlags(144);
         // Two pushes leave enough saved states for the one pop that use makes through each of the
         // two handles.
         ocMethodAs<OcFlagsPushFn>(f, "mPush")(f);
         ocMethodAs<OcFlagsPushFn>(f, "mPush")(f);
         return f;
       },
       [](OCHANDLE f) { ocMethodAs<OcFlagsPopFn>(f, "mPop")(f, OCP_POP); }},
      {"handle", [] { return ocCreateHandle(42); }, [](OCHANDLE h) { ocMethodAs<OcHandleGetFn>(h, "mGet")(h); }},
      {"string", [] { return ocCreateString("OutLook"); },
       [](OCHANDLE s) { ocMethodAs<OcStringTextFn>(s, "mAdd")(s, "!"); }},
      {"palette", [] { return create(ocInitPaletteClass()); },
       [](OCHANDLE p) { ocMethodAs<OcPaletteSetRGBFn>(p, "mSetIndexRGB")(p, 1, 2, 3, 4); }},
      {"lut", [] { return create(ocInitLutClass()); },
       [](OCHANDLE l) {
         ocMethodAs<OcLutBitFn>(l, "mPalSelect")(l, 3, 1);
         ocMethodAs<OcLutBitFn>(l, "mPalUsed")(l, 3, 1);
       }},
      {"point",
       [] {
         // This mCreate takes four more arguments, so it is asked for by its own function type;
         // create() would ask for the wrong signature.
         OCHANDLE cls = ocInitVPointClass();
         return ocMethodAs<OcVPointCreateFn>(cls, "mCreate")(cls, 1, 1, 2, 3);
       },
       [](OCHANDLE p) { ocMethodAs<OcVPointTripleFn>(p, "mOffset")(p, 1, 1, 1); }},
      {"polyline",
       [] {
         OCHANDLE cls = ocInitVPolyPointClass();
         return ocMethodAs<OcVPolyCreateFn>(cls, "mCreate")(cls, 1, 5);
       },
       [](OCHANDLE p) { ocMethodAs<OcVPolyTripleFn>(p, "mOffset")(p, 1, 1, 1); }},
  };
}

// Each order gets its own source from make, so nothing left by the first round can hide a fault in
// the second.
TEST(CopyRule, EachClassCopiedThenDestroyedInBothOrders) {
  for (const ClassCase& c : cases()) {
    for (bool sourceFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (sourceFirst ? ": source destroyed first" : ": copy destroyed first"));
      OCHANDLE source = c.make();
      ASSERT_NE(source, nullptr);
      OCHANDLE copy = ocCopyHandle(source, nullptr);
      ASSERT_NE(copy, nullptr);
      // The count covers the source as well as its copies, so one copy gives 2, and it drops to 1
      // once either of the pair is destroyed.
      EXPECT_EQ(ocCopyCount(source), 2);
      OCHANDLE first = sourceFirst ? source : copy;
      OCHANDLE second = sourceFirst ? copy : source;
      // Use runs on the first handle while both exist, and on the second only after the first is
      // destroyed. Anything the survivor had merely borrowed from the other would then be touched
      // after its release.
      c.use(first);
      EXPECT_EQ(ocDestroy(first), 1);
      c.use(second);
      EXPECT_EQ(ocCopyCount(second), 1);
      EXPECT_EQ(ocDestroy(second), 1);
    }
  }
}

}  // namespace
