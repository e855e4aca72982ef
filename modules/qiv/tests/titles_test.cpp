// qiv's long names and window captions.
#include "startup/titles.h"

#include <gtest/gtest.h>

#include <string>

#include "pf/utf8.h"

namespace {

// The text is used for the scan, viewer and feature ids; the others leave the name and one space.
// The first name keeps its six padding spaces, so seven stand before the file name. The last two
// rows show names that are replaced by the default one.
TEST(Titles, ProductNameAndTextByControlId) {
  struct Case {
    const char* product;
    qiv::ControlId id;
    const char* text;
    const char* title;
  };
  const Case cases[] = {
      {"ZQT      ", qiv::kScanControl, "scan.tif", "ZQT       scan.tif"},
      {"Qivplus", qiv::kViewerControl, "a.tif", "Qivplus a.tif"},
      {"Qivplus", qiv::kFeatureTab, "lut", "Qivplus lut"},
      {"Qivplus", qiv::kCalibrationControl, "ignored", "Qivplus "},
      {"Qivplus", qiv::kHistogramControl, "ignored", "Qivplus "},
      {"Qivplus", qiv::kNoControl, "ignored", "Qivplus "},
      {"ab", qiv::kScanControl, "x", "TARNscope x"},
      {"", qiv::kCalibrationControl, "x", "TARNscope "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.product << " " << c.id);
    EXPECT_EQ(qiv::FrameTitle(c.product, c.id, c.text), c.title);
    EXPECT_EQ(qiv::BuildTitle(c.product, c.id, c.text), c.title);
  }
}

TEST(Titles, LimitsCountCharactersAndNeverSplitOne) {
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";  // two characters of three bytes
  std::string text;
  // 400 characters in 1200 bytes, far beyond both limits.
  for (int i = 0; i < 200; ++i) text += japanese;
  const std::string longName = qiv::BuildTitle("Qivplus", qiv::kScanControl, text);
  // The prefix takes 8 of the 49 characters, which leaves 41 of three bytes each: 131 bytes in
  // all. A limit counted in bytes would give a much shorter name.
  EXPECT_EQ(PfUtf8Length(longName), 49u);
  EXPECT_EQ(longName.size(), 8u + 41u * 3u) << "\"Qivplus \" and 41 whole characters";
  const std::string caption = qiv::FrameTitle("Qivplus", qiv::kScanControl, text);
  EXPECT_EQ(PfUtf8Length(caption), 255u);
  EXPECT_EQ(caption.size(), 8u + 247u * 3u);
  // 247 is odd, so the last character kept is the first of the repeated pair.
  EXPECT_EQ(caption.substr(caption.size() - 3), "\xE6\x97\xA5") << "ends in a whole character";
  EXPECT_EQ(qiv::BuildTitle("Qivplus", qiv::kScanControl, "short"), "Qivplus short") << "short titles stay whole";
}

}  // namespace
