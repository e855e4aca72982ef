// String and handle objects.
#include <string>

#include "vengine_sys.h"
#include "vsys_test_util.h"

using vsys_test::method;
using vsys_test::Owned;

namespace {

// Exercises string objects (text, size, comparison, copies) and handle objects, which hold one
// pointer-sized value. The helpers look each method up by name on the object itself, and Owned
// holds the objects for the length of a test.
const char* text(OCHANDLE s) { return method<OcStringGetFn>(s, "mGet")(s); }
int size(OCHANDLE s) { return method<OcStringSizeFn>(s, "mSize")(s); }
int compare(OCHANDLE a, OCHANDLE b) { return method<OcStringCompareFn>(a, "mCompare")(a, b); }

TEST(SysString, EmptyThenAdd) {
  Owned s(ocCreateString(nullptr));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(size(s), 0);
  // A string made from null has no text at all, so mGet answers null.
  EXPECT_EQ(text(s), nullptr);
  EXPECT_EQ(method<OcStringTextFn>(s, "mAdd")(s, nullptr), nullptr);
  EXPECT_STREQ(method<OcStringTextFn>(s, "mAdd")(s, "ab"), "ab");
  EXPECT_EQ(size(s), 2);
  EXPECT_STREQ(method<OcStringTextFn>(s, "mAdd")(s, "cd"), "abcd");
  // The answer is null although the string still holds "abcd", so a caller cannot take it for the
  // current text.
  EXPECT_EQ(method<OcStringTextFn>(s, "mSet")(s, nullptr), nullptr);
  EXPECT_STREQ(text(s), "abcd") << "a null text changes nothing";
  EXPECT_STREQ(method<OcStringTextFn>(s, "mSet")(s, "OutLook"), "OutLook");
  EXPECT_EQ(size(s), 7);
}

TEST(SysString, Compare) {
  Owned a(ocCreateString("Abc")), b(ocCreateString("Abc")), c(ocCreateString("abc"));
  Owned e1(ocCreateString(nullptr)), e2(ocCreateString(""));
  Owned handle(ocCreateHandle(0));
  EXPECT_EQ(compare(a, b), 1);
  EXPECT_EQ(compare(a, c), 0) << "case-sensitive";
  EXPECT_EQ(compare(e1, e2), 1) << "two empty strings";
  EXPECT_EQ(compare(a, handle), 0) << "not a string";
  EXPECT_EQ(compare(a, nullptr), 0);
}

TEST(SysString, CopyOwnsItsText) {
  Owned a(ocCreateString("first"));
  Owned m(method<OcStringCopyFn>(a, "mCopy")(a));
  Owned c(ocCopyHandle(a, nullptr));
  ASSERT_NE(m.get(), nullptr);
  ASSERT_NE(c.get(), nullptr);
  // Compares addresses, not characters: equal text in a shared buffer would fail here.
  EXPECT_NE(text(c), text(a));
  // Changing the source afterwards shows that neither kind of copy follows it.
  method<OcStringTextFn>(a, "mSet")(a, "changed");
  EXPECT_STREQ(text(m), "first");
  EXPECT_STREQ(text(c), "first");
}

TEST(SysHandle, HoldsAPointerSizedValue) {
  int anchor = 0;
  // The address of a local gives a value of full pointer width, which a narrower field would cut
  // off.
  const OCPARAM value = reinterpret_cast<OCPARAM>(&anchor);
  Owned h(ocCreateHandle(value));
  EXPECT_EQ(method<OcHandleGetFn>(h, "mGet")(h), value);
  EXPECT_EQ(method<OcHandleSetFn>(h, "mSet")(h, -2), 1);
  EXPECT_EQ(method<OcHandleGetFn>(h, "mGet")(h), -2);
}

}  // namespace
