// The file name template of aperture-card batches: its check, the format's
// extension and the chosen folder.
#include <gtest/gtest.h>

#include <string>

#include "aperture_card_file_name.h"

namespace {

struct TemplateCheck {
  const char* cardTemplate;
  CardTemplateFault fault;
};

class CardTemplateCheck : public ::testing::TestWithParam<TemplateCheck> {};

TEST_P(CardTemplateCheck, FindsTheFirstFault) {
  EXPECT_EQ(CheckCardTemplate(GetParam().cardTemplate), GetParam().fault) << GetParam().cardTemplate;
}

INSTANTIATE_TEST_SUITE_P(
    Templates, CardTemplateCheck,
    ::testing::Values(TemplateCheck{"D:\\cards\\#01#02_#10", CardTemplateFault::kNone},
                      TemplateCheck{"card#99.tif", CardTemplateFault::kNone},
                      TemplateCheck{"plain", CardTemplateFault::kNone},
                      TemplateCheck{"", CardTemplateFault::kEmpty},
                      TemplateCheck{"D:\\cards\\", CardTemplateFault::kNoFileName},
                      TemplateCheck{"/srv/cards/", CardTemplateFault::kNoFileName},
                      TemplateCheck{"#5", CardTemplateFault::kBadColumn},
                      TemplateCheck{"#5x", CardTemplateFault::kBadColumn},
                      TemplateCheck{"card#", CardTemplateFault::kBadColumn},
                      TemplateCheck{"#x12", CardTemplateFault::kBadColumn},
                      TemplateCheck{"#00", CardTemplateFault::kColumnZero},
                      TemplateCheck{"#01#00", CardTemplateFault::kColumnZero},
                      TemplateCheck{"#00#5", CardTemplateFault::kColumnZero},
                      TemplateCheck{"#5#00", CardTemplateFault::kBadColumn}));

struct ExtensionCase {
  const char* cardTemplate;
  const char* extension;
  const char* expected;
};

class CardExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(CardExtension, EndsTheTemplateInTheFormatsExtension) {
  const ExtensionCase& c = GetParam();
  EXPECT_EQ(WithCardExtension(c.cardTemplate, c.extension), c.expected) << c.cardTemplate;
}

INSTANTIATE_TEST_SUITE_P(
    Templates, CardExtension,
    ::testing::Values(ExtensionCase{"D:\\cards\\#01#02_#10", "tif", "D:\\cards\\#01#02_#10.tif"},
                      ExtensionCase{"card.jpg", "tif", "card.tif"},
                      ExtensionCase{"card.jpeg", "tif", "card.jpeg.tif"},
                      ExtensionCase{"card.old.name", "tif", "card.old.name.tif"},
                      ExtensionCase{"card.TIF", "tif", "card.TIF"},
                      ExtensionCase{"card.", "tif", "card.tif"},
                      ExtensionCase{".ab", "tif", ".ab.tif"},
                      // A dot in a folder's name is left alone.
                      ExtensionCase{"D:\\a.b\\x", "tif", "D:\\a.b\\x.tif"},
                      ExtensionCase{"/srv/a.b/x", "tif", "/srv/a.b/x.tif"}));

struct FolderCase {
  const char* cardTemplate;
  const char* folder;
  const char* expected;
};

class CardFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(CardFolder, PutsTheTemplateIntoTheChosenFolder) {
  const FolderCase& c = GetParam();
  EXPECT_EQ(InCardFolder(c.cardTemplate, c.folder), c.expected) << c.cardTemplate << " in " << c.folder;
}

INSTANTIATE_TEST_SUITE_P(
    Templates, CardFolder,
    ::testing::Values(FolderCase{"#01.tif", "D:\\cards", "D:\\cards\\#01.tif"},
                      FolderCase{"#01.tif", "D:\\cards\\", "D:\\cards\\#01.tif"},
                      FolderCase{"", "D:\\cards", "D:\\cards"},
                      FolderCase{"#01.tif", "/srv/cards", "/srv/cards/#01.tif"},
                      FolderCase{"C:\\old\\#01.tif", "D:\\cards", "D:\\cards\\#01.tif"},
                      FolderCase{"C:\\old\\#01.tif", "D:\\cards\\", "D:\\cards\\#01.tif"},
                      FolderCase{"/old/#01.tif", "/srv/cards", "/srv/cards/#01.tif"},
                      FolderCase{"/old/#01.tif", "/srv/cards/", "/srv/cards/#01.tif"},
                      FolderCase{"#01.tif", "", "#01.tif"}));

}  // namespace
