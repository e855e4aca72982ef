// The format table, recognition, driver options, plotter geometry, error
// texts and temporary files.
#include <sys/stat.h>

#include "core_test_util.h"

namespace rastra_test {
namespace {

using TableTest = CoreTest;

// A stand-in reader that accepts files that begin with its magic "P<code>".
template <int Code>
int MagicOpen(std::FILE* stream) {
  char head[8] = {};
  const std::string magic = "P" + std::to_string(Code) + ";";
  if (std::fread(head, 1, magic.size(), stream) != magic.size() || magic != std::string(head, magic.size()))
    return ci_err(CI_E_HEADER);
  return static_cast<int>(magic.size());
}
int AlwaysValid() { return 1; }
template <int Code>
const ci_standin kMagic = [] {
  ci_standin s;
  s.open = MagicOpen<Code>;
  s.valid = AlwaysValid;
  return s;
}();

TEST_F(TableTest, RowsAndEmptyRows) {
  EXPECT_STREQ("Tiff", ci_type_name(21));
  EXPECT_STREQ(".jpg", ci_type_ext(36));
  EXPECT_STREQ("*.C4;*.ct4", ci_type_pattern(37));
  EXPECT_STREQ("Oc\x82", ci_type_name(58));
  EXPECT_EQ(7, ci_type_flags(30).kinds);
  EXPECT_EQ(3, ci_type_flags(30).forms);
  for (int code : {38, 47, 66, 70, 79, -1, 81, 100000}) {
    EXPECT_STREQ("", ci_type_name(code)) << code;
    EXPECT_STREQ("", ci_type_ext(code)) << code;
    EXPECT_EQ(0, ci_type_flags(code).kinds) << code;
  }
}

TEST_F(TableTest, FileTypeFromTheExtension) {
  struct Case {
    const char* path;
    int code;
  } cases[] = {
      {"scan.TIF", 21},     {"scan.tiff", 21}, {"a.brw", 11},   {"noext", -1},  {"x.plt", 35},
      {"x.ver", 51},        {"x.xyz", -1},     {"x.c4", 37},    {"a.b/noext", -1}, {"x.rlc", 4},
      {"missing.img", 1},   {"x.cal", 11},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, ci_filetype(c.path)) << c.path;
}

TEST_F(TableTest, SharedExtensionsAreSettledByTheContents) {
  ci_call_standin(1, &kMagic<1>);
  ci_call_standin(2, &kMagic<2>);
  ci_call_standin(3, &kMagic<3>);
  ci_call_standin(4, &kMagic<4>);
  ci_call_standin(28, &kMagic<28>);
  ci_call_standin(11, &kMagic<11>);
  ci_call_standin(34, &kMagic<34>);
  struct Case {
    const char* name;
    const char* contents;
    int code;
  } cases[] = {
      {"a.img", "P2;", 2},  {"b.img", "none", 1}, {"c.rlc", "P28;", 28}, {"d.rlc", "P4;", 4},
      {"e.rlc", "none", 4}, {"f.cal", "P34;", 34}, {"g.cal", "P11;", 11}, {"h.cal", "none", 11},
  };
  for (const Case& c : cases) {
    const std::string path = Path(c.name);
    WriteAll(path, Text(c.contents));
    EXPECT_EQ(c.code, ci_filetype(path.c_str())) << c.name;
  }
}

TEST_F(TableTest, RecognitionProbesEveryReader) {
  ci_call_standin(21, &kMagic<21>);
  ci_call_standin(17, &kMagic<17>);
  ci_call_standin(49, &kMagic<49>);
  const std::string tiff = Path("scan.xyz");
  WriteAll(tiff, Text("P21;"));
  EXPECT_EQ(21, ci_recognize(tiff.c_str()));
  const std::string gr4 = Path("scan.abc");
  WriteAll(gr4, Text("P17;"));
  EXPECT_EQ(21, ci_recognize(gr4.c_str()));  // reported as TIFF
  const std::string pcl = Path("scan.pcl");
  WriteAll(pcl, Text("P49;"));
  EXPECT_EQ(49, ci_recognize(pcl.c_str()));
  const std::string unknown = Path("scan.tif");
  WriteAll(unknown, Text("nothing"));
  EXPECT_EQ(-1, ci_recognize(unknown.c_str()));
  EXPECT_EQ(0, ci_probe_file(Path("absent").c_str(), 21));
  // A probe that fails to open leaves the stream where the open left it;
  // one that succeeds rewinds it.
  std::FILE* f = std::fopen(tiff.c_str(), "rb");
  EXPECT_EQ(1, ci_call_probe(21, f));
  EXPECT_EQ(0, std::ftell(f));
  EXPECT_EQ(0, ci_call_probe(49, f));
  EXPECT_NE(0, std::ftell(f));
  std::fclose(f);
}

TEST_F(TableTest, OptionWords) {
  ci_ioctl_cmd cmd{};
  cmd.type = 21;
  int32_t tiff[7] = {1, 2, -1, 1, 300, 300, 1};
  std::memcpy(cmd.words, tiff, sizeof tiff);
  ASSERT_EQ(0, ci_ioctl(0, 1, &cmd));
  EXPECT_EQ(288, cmd.words[4]);  // cut to a multiple of 16, in the caller's block too
  EXPECT_EQ(288, cmd.words[5]);
  EXPECT_EQ(1, ci_type_flags(21).kinds);  // Group 4: bilevel only
  EXPECT_EQ(2, ci_type_flags(21).forms);
  ci_ioctl_cmd back{};
  back.type = 21;
  ASSERT_EQ(0, ci_ioctl(0, 0, &back));
  EXPECT_EQ(288, back.words[5]);
  cmd.words[1] = 4;
  ASSERT_EQ(0, ci_ioctl(0, 1, &cmd));
  EXPECT_EQ(7, ci_type_flags(21).kinds);

  // Defaults by driver; one set shared by 6, 22 and 24.
  struct Case {
    int type;
    std::vector<int32_t> words;
  } defaults[] = {
      {51, {-1, 1320, 0, 300, 1}}, {9, {0, 0, 4, 4}},  {29, {2}},          {49, {5, 0, 0, 0, 300}},
      {36, {100, 0}},              {256, {10000, 128, 29, 59, 11}},          {58, {832, 1807, 0, 406}},
  };
  for (const Case& c : defaults) {
    ci_ioctl_cmd get{};
    get.type = c.type;
    ASSERT_EQ(0, ci_ioctl(0, 0, &get)) << c.type;
    EXPECT_EQ(c.words, std::vector<int32_t>(get.words, get.words + c.words.size())) << c.type;
  }
  ci_ioctl_cmd gtx{};
  gtx.type = 22;
  gtx.words[0] = 1;
  ASSERT_EQ(0, ci_ioctl(0, 1, &gtx));
  gtx = {};
  gtx.type = 6;
  ASSERT_EQ(0, ci_ioctl(0, 0, &gtx));
  EXPECT_EQ(1, gtx.words[0]);
  // The threshold word of 256 is kept as 255 minus the value given.
  ci_ioctl_cmd common{};
  common.type = 256;
  common.words[1] = 100;
  ASSERT_EQ(0, ci_ioctl(0, 1, &common));
  EXPECT_EQ(155, ci_options(256)[1]);
  common.words[1] = 0;
  ASSERT_EQ(0, ci_ioctl(0, 0, &common));
  EXPECT_EQ(100, common.words[1]);
  ci_ioctl_cmd none{};
  none.type = 37;
  EXPECT_EQ(0, ci_ioctl(0, 1, &none));
  none.type = 4;
  EXPECT_EQ(-1, ci_ioctl(0, 1, &none));
}

TEST_F(TableTest, PlotterGeometry) {
  EXPECT_EQ(102100, ci_plot_res(48, 0));
  EXPECT_EQ(36000, ci_plot_res(65, 0));
  EXPECT_EQ(20320, ci_plot_res(57, 0));
  EXPECT_EQ(20000, ci_plot_res(57, 1));
  EXPECT_EQ(30000, ci_plot_res(21, 0));
  EXPECT_EQ(600, ci_plot_scale(49, 150, 300));  // PCL at 300 dpi
  EXPECT_EQ(77, ci_plot_scale(21, 150, 77));
  EXPECT_EQ(77, ci_plot_scale(48, 0, 77));
  EXPECT_EQ(10000, ci_plot_fit(48, 1000, 2000));  // model 0, paper 3: not tabulated
  ci_ioctl_cmd hpgl{};
  hpgl.type = 48;  // model 0, paper 0
  ASSERT_EQ(0, ci_ioctl(0, 1, &hpgl));
  EXPECT_EQ(std::min<int64_t>(110360000 / 1000, 80870000 / 2000), ci_plot_fit(48, 1000, 2000));
  EXPECT_EQ(93350000 / 500, ci_plot_fit(53, 100, 500));
  EXPECT_EQ(10000, ci_plot_fit(21, 100, 100));
  EXPECT_EQ(10000, ci_plot_fit(53, 100, 0));
}

TEST(ErrorText, CodesAndTexts) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {0, ""},
      {ci_err(27), "Error: Unknown Image Format"},
      {ci_err(16), "Error: Illegal Job Id"},
      {ci_err(29), "Unknown Error"},
      {ci_err(31), "Unknown Error"},
      {-2014, "Error: Dwg/Dxf/Hpgl File Format error"},
      {-1999, "Error: Unknown Error"},
      {-13001, "Error: Dwg Pair Count Error"},
      {ENOENT, "Error: No such file or directory"},
      {ci_nerr, ""},
      {INT32_MIN, "Error: Unknown Error"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.text, ci_errtext(c.code)) << c.code;
  EXPECT_EQ(-(134 + 27), ci_err(CI_E_FORMAT));
  char small[8];
  EXPECT_STREQ("Error: ", ci_errfmt(small, sizeof small, "Unknown"));
}

TEST(TempFile, MadeInTheTemporaryFolderAndRemoved) {
  char name[512];
  std::FILE* file = ci_tmpfile(name, sizeof name);
  ASSERT_NE(nullptr, file);
  const std::string tmp = std::getenv("TMP");
  EXPECT_EQ(0, std::string(name).rfind(tmp + "/", 0)) << name;
  struct stat st;
  ASSERT_EQ(0, stat(name, &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  EXPECT_EQ(3u, std::fwrite("abc", 1, 3, file));
  const std::string kept = name;
  ci_tmpclose(file, name);
  EXPECT_FALSE(std::filesystem::exists(kept));
  char tiny[4];
  EXPECT_EQ(nullptr, ci_tmpfile(tiny, sizeof tiny));
  EXPECT_STREQ("", tiny);
}

}  // namespace
}  // namespace rastra_test
