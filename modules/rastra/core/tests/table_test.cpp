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
  // Eight bytes hold the longest magic allowed here: "P", up to six digits and ";". "P21;" takes
  // four of them.
  char head[8] = {};
  const std::string magic = "P" + std::to_string(Code) + ";";
  // A file shorter than the magic fails on the read count, before anything is compared. The
  // comparison goes by length, since head has no terminator once it is full. A mismatch leaves the
  // stream after the bytes read; RecognitionProbesEveryReader relies on that.
  if (std::fread(head, 1, magic.size(), stream) != magic.size() || magic != std::string(head, magic.size()))
    return ci_err(CI_E_HEADER);
  // Success is a positive number, the length of the magic, while the failure above is a negative
  // ci_err code.
  return static_cast<int>(magic.size());
}
int AlwaysValid() { return 1; }
// There is one object per code, with static storage, so the address passed to ci_call_standin
// stays valid after the registering test has returned.
template <int Code>
const ci_standin kMagic = [] {
  ci_standin s;
  s.open = MagicOpen<Code>;
  s.valid = AlwaysValid;
  return s;
}();

TEST_F(TableTest, RowsAndEmptyRows) {
  EXPECT_STREQ("Tiff", ci_type_name(CI_TYPE_TIFF));
  EXPECT_STREQ(".jpg", ci_type_ext(CI_TYPE_JPEG));
  EXPECT_STREQ("*.C4;*.ct4", ci_type_pattern(CI_TYPE_JEDMICS));
  EXPECT_STREQ("Oc\x82", ci_type_name(CI_TYPE_OCE));
  EXPECT_EQ(7, ci_type_flags(CI_TYPE_BXL_DEBUG).kinds);
  EXPECT_EQ(3, ci_type_flags(CI_TYPE_BXL_DEBUG).forms);
  // Besides gaps between the rows, the list has a negative and a very large code, so the lookups
  // must check their range. EXPECT_STREQ tells a null pointer from "", so these codes must give a
  // real empty string.
  for (int code : {38, 47, 66, 70, 79, -1, 81, 100000}) {
    EXPECT_STREQ("", ci_type_name(code)) << code;
    EXPECT_STREQ("", ci_type_ext(code)) << code;
    EXPECT_EQ(0, ci_type_flags(code).kinds) << code;
  }
}

// Every name of a format type code is the code of its row.
TEST_F(TableTest, NamedCodesAreTheirRows) {
  struct Case {
    int code;
    const char* name;
    const char* ext;
  } cases[] = {
      {CI_TYPE_PCX, "Pcx", ".pcx"},          {CI_TYPE_IMG_CM, "ImgCM", ".img"},
      {CI_TYPE_IMG_CC, "ImgCC", ".img"},     {CI_TYPE_IMG_GEM, "ImgGEM", ".img"},
      {CI_TYPE_RLC, "Rlc", ".rlc"},          {CI_TYPE_SCN, "Scn", ".scn"},
      {CI_TYPE_RNL, "Rnl", ".rnl"},          {CI_TYPE_EPS, "Eps", ".eps"},
      {CI_TYPE_CUT, "Cut", ".cut"},          {CI_TYPE_DXF, "Dxf", ".dxf"},
      {CI_TYPE_DXB, "Dxb", ".dxb"},          {CI_TYPE_CAL, "Cal", ".cal"},
      {CI_TYPE_HRF, "Hrf", ".hrf"},          {CI_TYPE_IG4, "Ig4", ".ig4"},
      {CI_TYPE_RLE, "Rle", ".rle"},          {CI_TYPE_CIT, "Cit", ".cit"},
      {CI_TYPE_VIF, "Vif", ".vif"},          {CI_TYPE_GR4, "Gr4", ".gr4"},
      {CI_TYPE_PICT, "Pict", ".pic"},        {CI_TYPE_RST, "Rst", ".rst"},
      {CI_TYPE_IGS, "Igs", ".igs"},          {CI_TYPE_TIFF, "Tiff", ".tif"},
      {CI_TYPE_GTX_G4, "GtxG4", ".g4"},      {CI_TYPE_TIFF_WW, "TiffWW", ".tif"},
      {CI_TYPE_GTX_G3, "GtxG3", ".g3"},      {CI_TYPE_FAX, "Fax", ".000"},
      {CI_TYPE_TIFF_FAX, "Tiff", ".tif"},    {CI_TYPE_PCX_PAGES, "Pcx", ".p00"},
      {CI_TYPE_PRO_RLC, "ProRlc", ".rlc"},   {CI_TYPE_RAS, "Ras", ".ras"},
      {CI_TYPE_BXL_DEBUG, "BxlDebug", ".bxd"}, {CI_TYPE_TRANSPARENT, "Transparent", ".*"},
      {CI_TYPE_WPF, "Wpf", ".wpf"},          {CI_TYPE_BMP, "Bmp", ".bmp"},
      {CI_TYPE_RIF, "Rif", ".cal"},          {CI_TYPE_HPGL_DRAWING, "Hpgl", ".plt"},
      {CI_TYPE_JPEG, "JPEG", ".jpg"},        {CI_TYPE_JEDMICS, "JEDMICS", ".C4"},
      {CI_TYPE_HPGL_PLOTTER, "Hpgl", ".plt"}, {CI_TYPE_PCL, "Pcl", ".pcl"},
      {CI_TYPE_GRAPHTEC, "Graphtec", ".gra"}, {CI_TYPE_VERSATEC, "Versatec", ".ver"},
      {CI_TYPE_LTX, "Ltx", ".ltx"},          {CI_TYPE_CCRF, "Ccrf", ".crf"},
      {CI_TYPE_JDL, "Jdl", ".jdl"},          {CI_TYPE_SCANMATE, "ScanMate", ".scm"},
      {CI_TYPE_ATLANTEC, "Atlantec", ".atl"}, {CI_TYPE_ZMKP, "Zmkp", ".bxn"},
      {CI_TYPE_OCE, "Oc\x82", ".oce"},      {CI_TYPE_RTL, "Rtl", ".rtl"},
      {CI_TYPE_TIFF_PRINT, "TiffPrint", ".tif"}, {CI_TYPE_WINMAC, "WinMac", ""},
      {CI_TYPE_CALS_PLOT, "CalsPlot", ".cal"}, {CI_TYPE_RLC_ZMK, "RLC", ".zmk"},
      {CI_TYPE_XEROX_150, "Xerox150", ".150"}, {CI_TYPE_XEROX_XPRESS, "XeroxXpress", ".xpr"},
      {CI_TYPE_ROT, "Rot", ".rot"},          {CI_TYPE_ASCII, "Ascii", ".*"},
  };
  // Names and extensions do not identify a row: both Hpgl codes give "Hpgl" and ".plt". The flags
  // checked after the loop tell such rows apart.
  for (const Case& c : cases) {
    EXPECT_STREQ(c.name, ci_type_name(c.code)) << c.code;
    EXPECT_STREQ(c.ext, ci_type_ext(c.code)) << c.code;
  }
  // The rows that share a name differ in what they take.
  EXPECT_EQ(7, ci_type_flags(CI_TYPE_TIFF).kinds);
  EXPECT_EQ(1, ci_type_flags(CI_TYPE_TIFF_FAX).kinds);
  EXPECT_EQ(7, ci_type_flags(CI_TYPE_PCX).kinds);
  EXPECT_EQ(1, ci_type_flags(CI_TYPE_PCX_PAGES).kinds);
  EXPECT_EQ(0, ci_type_flags(CI_TYPE_HPGL_DRAWING).kinds);
  EXPECT_EQ(1, ci_type_flags(CI_TYPE_HPGL_PLOTTER).kinds);
  // The common print words are an option block, not a row.
  EXPECT_STREQ("", ci_type_name(CI_TYPE_PRINT_COMMON));
  // The block starts zeroed, so the 10000 expected below can only have been filled in by the GET.
  ci_ioctl_cmd common{};
  common.type = CI_TYPE_PRINT_COMMON;
  EXPECT_EQ(0, ci_ioctl(0, CI_IOCTL_GET, &common));
  EXPECT_EQ(10000, common.words[0]);
}

TEST_F(TableTest, FileTypeFromTheExtension) {
  // The test creates none of these files, so the answer has to come from the path alone. Case is
  // ignored, a dot in a folder name is no extension, and -1 means no match. An extension shared by
  // several rows falls to one fixed row, as ".img" does to CI_TYPE_IMG_CM.
  struct Case {
    const char* path;
    int code;
  } cases[] = {
      {"scan.TIF", CI_TYPE_TIFF},     {"scan.tiff", CI_TYPE_TIFF}, {"a.brw", CI_TYPE_CAL},
      {"noext", -1},                  {"x.plt", CI_TYPE_HPGL_DRAWING},
      {"x.ver", CI_TYPE_VERSATEC},    {"x.xyz", -1},               {"x.c4", CI_TYPE_JEDMICS},
      {"a.b/noext", -1},              {"x.rlc", CI_TYPE_RLC},      {"missing.img", CI_TYPE_IMG_CM},
      {"x.cal", CI_TYPE_CAL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, ci_filetype(c.path)) << c.path;
}

TEST_F(TableTest, SharedExtensionsAreSettledByTheContents) {
  ci_call_standin(CI_TYPE_IMG_CM, &kMagic<CI_TYPE_IMG_CM>);
  ci_call_standin(CI_TYPE_IMG_CC, &kMagic<CI_TYPE_IMG_CC>);
  ci_call_standin(CI_TYPE_IMG_GEM, &kMagic<CI_TYPE_IMG_GEM>);
  ci_call_standin(CI_TYPE_RLC, &kMagic<CI_TYPE_RLC>);
  ci_call_standin(CI_TYPE_PRO_RLC, &kMagic<CI_TYPE_PRO_RLC>);
  ci_call_standin(CI_TYPE_CAL, &kMagic<CI_TYPE_CAL>);
  ci_call_standin(CI_TYPE_RIF, &kMagic<CI_TYPE_RIF>);
  struct Case {
    const char* name;
    const char* contents;
    int code;
  } cases[] = {
      {"a.img", "P2;", CI_TYPE_IMG_CC},  {"b.img", "none", CI_TYPE_IMG_CM}, {"c.rlc", "P28;", CI_TYPE_PRO_RLC},
      {"d.rlc", "P4;", CI_TYPE_RLC},     {"e.rlc", "none", CI_TYPE_RLC},    {"f.cal", "P34;", CI_TYPE_RIF},
      {"g.cal", "P11;", CI_TYPE_CAL},    {"h.cal", "none", CI_TYPE_CAL},
  };
  for (const Case& c : cases) {
    const std::string path = Path(c.name);
    WriteAll(path, Text(c.contents));
    EXPECT_EQ(c.code, ci_filetype(path.c_str())) << c.name;
  }
}

TEST_F(TableTest, RecognitionProbesEveryReader) {
  ci_call_standin(CI_TYPE_TIFF, &kMagic<CI_TYPE_TIFF>);
  ci_call_standin(CI_TYPE_GR4, &kMagic<CI_TYPE_GR4>);
  ci_call_standin(CI_TYPE_PCL, &kMagic<CI_TYPE_PCL>);
  // No row is expected for .xyz, so only the contents can lead to TIFF.
  const std::string tiff = Path("scan.xyz");
  WriteAll(tiff, Text("P21;"));
  EXPECT_EQ(CI_TYPE_TIFF, ci_recognize(tiff.c_str()));
  const std::string gr4 = Path("scan.abc");
  WriteAll(gr4, Text("P17;"));
  EXPECT_EQ(CI_TYPE_TIFF, ci_recognize(gr4.c_str()));  // reported as TIFF
  const std::string pcl = Path("scan.pcl");
  WriteAll(pcl, Text("P49;"));
  EXPECT_EQ(CI_TYPE_PCL, ci_recognize(pcl.c_str()));
  // The extension says TIFF but the contents fit no reader. ci_recognize then answers -1 and does
  // not fall back on the extension, as ci_filetype does.
  const std::string unknown = Path("scan.tif");
  WriteAll(unknown, Text("nothing"));
  EXPECT_EQ(-1, ci_recognize(unknown.c_str()));
  EXPECT_EQ(0, ci_probe_file(Path("absent").c_str(), CI_TYPE_TIFF));
  // A probe that fails to open leaves the stream where the open left it;
  // one that succeeds rewinds it.
  std::FILE* f = std::fopen(tiff.c_str(), "rb");
  EXPECT_EQ(1, ci_call_probe(CI_TYPE_TIFF, f));
  EXPECT_EQ(0, std::ftell(f));
  EXPECT_EQ(0, ci_call_probe(CI_TYPE_PCL, f));
  EXPECT_NE(0, std::ftell(f));
  std::fclose(f);
}

TEST_F(TableTest, OptionWords) {
  ci_ioctl_cmd cmd{};
  cmd.type = CI_TYPE_TIFF;
  // 300 is 18 * 16 + 12, so words 4 and 5 come back as 288. Word 1 decides which kinds the type
  // takes: 2 gives kinds 1, and 4, set further down, gives 7.
  int32_t tiff[7] = {1, 2, -1, 1, 300, 300, 1};
  std::memcpy(cmd.words, tiff, sizeof tiff);
  ASSERT_EQ(0, ci_ioctl(0, CI_IOCTL_SET, &cmd));
  EXPECT_EQ(288, cmd.words[4]);  // cut to a multiple of 16, in the caller's block too
  EXPECT_EQ(288, cmd.words[5]);
  // The flags of TIFF follow its current options. The 7 that NamedCodesAreTheirRows expects
  // therefore holds only while word 1 has a value that allows it.
  EXPECT_EQ(1, ci_type_flags(CI_TYPE_TIFF).kinds);  // Group 4: bilevel only
  EXPECT_EQ(2, ci_type_flags(CI_TYPE_TIFF).forms);
  ci_ioctl_cmd back{};
  back.type = CI_TYPE_TIFF;
  ASSERT_EQ(0, ci_ioctl(0, CI_IOCTL_GET, &back));
  EXPECT_EQ(288, back.words[5]);
  cmd.words[1] = 4;
  ASSERT_EQ(0, ci_ioctl(0, CI_IOCTL_SET, &cmd));
  EXPECT_EQ(7, ci_type_flags(CI_TYPE_TIFF).kinds);

  // Defaults by driver; one set shared by the three GTX types.
  struct Case {
    int type;
    std::vector<int32_t> words;
  } defaults[] = {
      {CI_TYPE_VERSATEC, {-1, 1320, 0, 300, 1}},
      {CI_TYPE_DXF, {0, 0, 4, 4}},
      {CI_TYPE_RAS, {2}},
      {CI_TYPE_PCL, {5, 0, 0, 0, 300}},
      {CI_TYPE_JPEG, {100, 0}},
      {CI_TYPE_PRINT_COMMON, {10000, 128, 29, 59, 11}},
      {CI_TYPE_OCE, {832, 1807, 0, 406}},
  };
  for (const Case& c : defaults) {
    ci_ioctl_cmd get{};
    get.type = c.type;
    ASSERT_EQ(0, ci_ioctl(0, CI_IOCTL_GET, &get)) << c.type;
    // Only as many words as the case lists are compared. The defaults can be seen here because the
    // test has so far set options for TIFF alone, which is not in the list.
    EXPECT_EQ(c.words, std::vector<int32_t>(get.words, get.words + c.words.size())) << c.type;
  }
  ci_ioctl_cmd gtx{};
  gtx.type = CI_TYPE_GTX_G4;
  gtx.words[0] = 1;
  ASSERT_EQ(0, ci_ioctl(0, CI_IOCTL_SET, &gtx));
  // Clearing the block makes sure that the 1 read through CI_TYPE_RNL comes from the shared set
  // and is not left over from the SET.
  gtx = {};
  gtx.type = CI_TYPE_RNL;
  ASSERT_EQ(0, ci_ioctl(0, CI_IOCTL_GET, &gtx));
  EXPECT_EQ(1, gtx.words[0]);
  // The threshold word of the common print words is kept as 255 minus the value given.
  ci_ioctl_cmd common{};
  common.type = CI_TYPE_PRINT_COMMON;
  common.words[1] = 100;
  ASSERT_EQ(0, ci_ioctl(0, CI_IOCTL_SET, &common));
  // ci_options shows the stored form, 255 - 100 = 155. The GET below turns it back into 100, and
  // word 1 is zeroed first so that an untouched block would fail.
  EXPECT_EQ(155, ci_options(CI_TYPE_PRINT_COMMON)[1]);
  common.words[1] = 0;
  ASSERT_EQ(0, ci_ioctl(0, CI_IOCTL_GET, &common));
  EXPECT_EQ(100, common.words[1]);
  ci_ioctl_cmd none{};
  none.type = CI_TYPE_JEDMICS;
  EXPECT_EQ(0, ci_ioctl(0, CI_IOCTL_SET, &none));
  none.type = CI_TYPE_RLC;
  EXPECT_EQ(-1, ci_ioctl(0, CI_IOCTL_SET, &none));
}

TEST_F(TableTest, PlotterGeometry) {
  EXPECT_EQ(102100, ci_plot_res(CI_TYPE_HPGL_PLOTTER, 0));
  EXPECT_EQ(36000, ci_plot_res(CI_TYPE_XEROX_XPRESS, 0));
  EXPECT_EQ(20320, ci_plot_res(CI_TYPE_ZMKP, 0));
  EXPECT_EQ(20000, ci_plot_res(CI_TYPE_ZMKP, 1));
  EXPECT_EQ(30000, ci_plot_res(CI_TYPE_TIFF, 0));
  // The scale grows by plotter resolution over image resolution: 300 * 300 / 150 = 600.
  EXPECT_EQ(600, ci_plot_scale(CI_TYPE_PCL, 150, 300));  // PCL at 300 dpi
  EXPECT_EQ(77, ci_plot_scale(CI_TYPE_TIFF, 150, 77));
  // An image resolution of 0 cannot be divided by, so the scale comes back unchanged.
  EXPECT_EQ(77, ci_plot_scale(CI_TYPE_HPGL_PLOTTER, 0, 77));
  EXPECT_EQ(10000, ci_plot_fit(CI_TYPE_HPGL_PLOTTER, 1000, 2000));  // model 0, paper 3: not tabulated
  ci_ioctl_cmd hpgl{};
  hpgl.type = CI_TYPE_HPGL_PLOTTER;  // model 0, paper 0
  ASSERT_EQ(0, ci_ioctl(0, CI_IOCTL_SET, &hpgl));
  // The tighter side wins: 110360000 / 1000 is 110360 and 80870000 / 2000 is 40435, so the fit is
  // 40435. The same picture gave 10000 before the SET chose paper 0.
  EXPECT_EQ(std::min<int64_t>(110360000 / 1000, 80870000 / 2000), ci_plot_fit(CI_TYPE_HPGL_PLOTTER, 1000, 2000));
  EXPECT_EQ(93350000 / 500, ci_plot_fit(CI_TYPE_CCRF, 100, 500));
  EXPECT_EQ(10000, ci_plot_fit(CI_TYPE_TIFF, 100, 100));
  // A zero size gives the neutral 10000 instead of a division by zero.
  EXPECT_EQ(10000, ci_plot_fit(CI_TYPE_CCRF, 100, 0));
}

TEST(ErrorText, CodesAndTexts) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {0, ""},
      {ci_err(CI_E_FORMAT), "Error: Unknown Image Format"},
      {ci_err(CI_E_JOB_ID), "Error: Illegal Job Id"},
      {ci_err(29), "Unknown Error"},
      {ci_err(31), "Unknown Error"},
      {-2014, "Error: Dwg/Dxf/Hpgl File Format error"},
      {-1999, "Error: Unknown Error"},
      {-13001, "Error: Dwg Pair Count Error"},
      {ENOENT, "Error: No such file or directory"},
      {ci_nerr, ""},
      {INT32_MIN, "Error: Unknown Error"},
  };
  // Unknown codes come in two forms: gaps among the ci_err codes give the bare "Unknown Error",
  // while -1999 and INT32_MIN get the "Error: " prefix. INT32_MIN has no positive counterpart in
  // 32 bits, so a lookup must not simply negate the code.
  for (const Case& c : cases) EXPECT_STREQ(c.text, ci_errtext(c.code)) << c.code;
  EXPECT_EQ(-(134 + 27), ci_err(CI_E_FORMAT));
  // "Error: " is seven characters and the terminator fills the eighth byte, so the text is cut off
  // completely but the string still ends properly.
  char small[8];
  EXPECT_STREQ("Error: ", ci_errfmt(small, sizeof small, "Unknown"));
}

TEST(TempFile, MadeInTheTemporaryFolderAndRemoved) {
  char name[512];
  std::FILE* file = ci_tmpfile(name, sizeof name);
  ASSERT_NE(nullptr, file);
  const std::string tmp = std::getenv("TMP");
  // Searching backwards from position 0 can match only at the start, so this checks that the path
  // begins with the folder.
  EXPECT_EQ(0, std::string(name).rfind(tmp + "/", 0)) << name;
  struct stat st;
  ASSERT_EQ(0, stat(name, &st));
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  EXPECT_EQ(3u, std::fwrite("abc", 1, 3, file));
  // The copy keeps the existence check independent of whatever ci_tmpclose leaves in name.
  const std::string kept = name;
  ci_tmpclose(file, name);
  EXPECT_FALSE(std::filesystem::exists(kept));
  char tiny[4];
  // Four bytes cannot hold the path. The call must return null and also write an empty string,
  // since tiny is not initialised here.
  EXPECT_EQ(nullptr, ci_tmpfile(tiny, sizeof tiny));
  EXPECT_STREQ("", tiny);
}

}  // namespace
}  // namespace rastra_test
