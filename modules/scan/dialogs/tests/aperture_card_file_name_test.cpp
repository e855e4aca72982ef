// The file name template of aperture-card batches: its check, the format's
// extension and the chosen folder.
#include <gtest/gtest.h>

#include <string>

#include "aperture_card_file_name.h"

namespace {

// Two tables of cases drive the code below. The first pairs a template with the fault
// CheckCardTemplate must return for it; the second pairs a rule and its two arguments with the
// template the rule must build. One parameterised test body serves each table, so a new case is a
// new row and no new code. The checked functions take and return plain values, so no dialog or
// folder on disk is involved.
struct TemplateCheck {
  const char* cardTemplate;
  // kNone marks a template that is accepted, so one comparison covers both accepted and refused
  // rows.
  CardTemplateFault fault;
};

class CardTemplateCheck : public ::testing::TestWithParam<TemplateCheck> {};

// When a template has two faults, the leftmost one counts: "#00#5" gives kColumnZero because "#00"
// comes first, while "#5#00" gives kBadColumn.
TEST_P(CardTemplateCheck, FindsTheFirstFault) {
  EXPECT_EQ(CheckCardTemplate(GetParam().cardTemplate), GetParam().fault) << GetParam().cardTemplate;
}

// The rows fix the shape of a column: a # followed by two digits. "#10" and "#99" pass, "#5" and
// "#5x" have one digit too few, and "#00" is well formed but names column zero. A template without
// any column, such as "plain", is accepted too.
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

// A rule that turns a template and one argument (the extension or the
// folder) into a new template.
using TemplateRule = std::string (*)(const std::string&, const std::string&);

// Holding the rule as a function pointer lets the extension rows and the folder rows share one
// test body.
struct RuleCase {
  TemplateRule rule;
  const char* cardTemplate;
  // The extension is given without its dot, as "tif"; a folder may come with or without its
  // closing separator, and both must give the same result.
  const char* argument;
  const char* expected;
};

class CardTemplateRule : public ::testing::TestWithParam<RuleCase> {};

// For an extension, "card.jpg" becomes "card.tif", but "card.jpeg" becomes "card.jpeg.tif" because
// that longer ending counts as part of the name. For a folder, the template's old folder is
// dropped before the new one goes in front, and an empty folder leaves the template as it was.
TEST_P(CardTemplateRule, GivesTheExpectedTemplate) {
  const RuleCase& c = GetParam();
  // The rule returns a std::string, so this compares the characters and not the pointers.
  EXPECT_EQ(c.rule(c.cardTemplate, c.argument), c.expected) << c.cardTemplate << " with " << c.argument;
}

// The format's extension ends the template.
INSTANTIATE_TEST_SUITE_P(
    Extension, CardTemplateRule,
    ::testing::Values(RuleCase{WithCardExtension, "D:\\cards\\#01#02_#10", "tif", "D:\\cards\\#01#02_#10.tif"},
                      RuleCase{WithCardExtension, "card.jpg", "tif", "card.tif"},
                      RuleCase{WithCardExtension, "card.jpeg", "tif", "card.jpeg.tif"},
                      RuleCase{WithCardExtension, "card.old.name", "tif", "card.old.name.tif"},
                      RuleCase{WithCardExtension, "card.TIF", "tif", "card.TIF"},
                      RuleCase{WithCardExtension, "card.", "tif", "card.tif"},
                      RuleCase{WithCardExtension, ".ab", "tif", ".ab.tif"},
                      // A dot in a folder's name is left alone.
                      RuleCase{WithCardExtension, "D:\\a.b\\x", "tif", "D:\\a.b\\x.tif"},
                      RuleCase{WithCardExtension, "/srv/a.b/x", "tif", "/srv/a.b/x.tif"}));

// The chosen folder goes in front.
INSTANTIATE_TEST_SUITE_P(
    Folder, CardTemplateRule,
    ::testing::Values(RuleCase{InCardFolder, "#01.tif", "D:\\cards", "D:\\cards\\#01.tif"},
                      RuleCase{InCardFolder, "#01.tif", "D:\\cards\\", "D:\\cards\\#01.tif"},
                      RuleCase{InCardFolder, "", "D:\\cards", "D:\\cards"},
                      RuleCase{InCardFolder, "#01.tif", "/srv/cards", "/srv/cards/#01.tif"},
                      RuleCase{InCardFolder, "C:\\old\\#01.tif", "D:\\cards", "D:\\cards\\#01.tif"},
                      RuleCase{InCardFolder, "C:\\old\\#01.tif", "D:\\cards\\", "D:\\cards\\#01.tif"},
                      RuleCase{InCardFolder, "/old/#01.tif", "/srv/cards", "/srv/cards/#01.tif"},
                      RuleCase{InCardFolder, "/old/#01.tif", "/srv/cards/", "/srv/cards/#01.tif"},
                      RuleCase{InCardFolder, "#01.tif", "", "#01.tif"}));

}  // namespace
