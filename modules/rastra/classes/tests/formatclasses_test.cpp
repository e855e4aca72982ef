// The format classes of the formats without options, the trace, GTX, SUN
// raster, debug and EPS formats: what each says of itself, the output file
// it makes, which file it claims, and its options dialog through the device
// interface.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "format_file_support.h"
#include "rastra_bxldfformat.h"
#include "rastra_deviceui.h"
#include "rastra_epsformat.h"
#include "rastra_gtxsunformats.h"
#include "rastra_plainformats.h"
#include "rastra_traceformats.h"
#include "settings_test_support.h"

namespace {

using namespace format_test;

// Checks the format classes against `kRows`, a table with a maker function and the expected
// answers for each class. The tests over the whole table make a fresh format from each row and
// compare its properties, its output device or its dialog call with that row. `DialogUi` puts
// itself in as the device interface for as long as it lives and records the dialogs asked for;
// tests without it see the headless behaviour. The fixture sets the debug and DXF option blocks
// back, as the later tests change these words.
struct Row {
  // A function, not a ready object, because the table is built before any test runs. Making a
  // format can write to the registry, as the debug format does, and that has to happen inside the
  // test's fresh registry.
  std::function<CIImageFormat*()> make;
  // The number from `GetFormat`, which is independent of the core type below: PC Paintbrush has
  // number 21 and type 0.
  int number;
  const char* description;
  const char* extension;
  unsigned dataTypes;
  int type;
  // What `HasOptionsDialog` answers. It does not decide whether a dialog is run: JEDMICS has 0
  // here and still has a template.
  int options;
  int loadable;
  int dialogTemplate;  // 0: none is run
};

// Gives a function that allocates a new `T` at each call. The caller owns the object; the tests
// put it into a `unique_ptr`.
template <class T>
std::function<CIImageFormat*()> New() {
  return [] { return new T; };
}

const Row kRows[] = {
    {New<CIJEDMICSImageFormat>(), 1, "JEDMICS (*.C4)", "C4", 3, 37, 0, 1, kJEDMICSSetupTemplate},
    {New<CIIntergraphImageFormat>(), 4, "Intergraph Group 4 (*.cit)", "cit", 3, 15, 0, 1, 0},
    {New<CICUTImageFormat>(), 5, "HALO 88 (*.cut)", "cut", 3, 8, 0, 1, 0},
    {New<CIDXBImageFormat>(), 6, "DXB trace subset (*.dxb)", "dxb", 3, 10, 1, 1, 163},
    {New<CIDXFImageFormat>(), 7, "DXF trace subset (*.dxf)", "dxf", 3, 9, 1, 1, 164},
    {New<CIEpsImageFormat>(), 8, "Encapsulated Postscript (*.eps)", "eps", 307, 7, 0, 1, 0},
    {New<CIFAXImageFormat>(), 9, "FAX (*.000)", "000", 3, 25, 0, 0, 0},
    {New<CIFAXTiffImageFormat>(), 10, "FAX Tiff (*.tif)", "tif", 3, 26, 0, 0, 0},
    {New<CIGTXg3ImageFormat>(), 11, "GTX Group 3 Raster Image (*.g3)", "g3", 3, 24, 1, 1, 165},
    {New<CIGTXg4ImageFormat>(), 12, "GTX Group 4 Raster Image (*.g4)", "g4", 3, 22, 1, 1, 166},
    {New<CIABBGR4ImageFormat>(), 13, "ABB Group 4 (*.gr4)", "gr4", 3, 17, 0, 1, 0},
    {New<CIHitachiImageFormat>(), 14, "Hitachi Raster Image (*.hrf)", "hrf", 3, 12, 0, 1, 0},
    {New<CIIG4ImageFormat>(), 15, "Image Systems Group 4 (*.ig4)", "ig4", 3, 13, 0, 1, 0},
    {New<CIIGSImageFormat>(), 16, "Image Systems Grayscale (*.igs)", "igs", 384, 20, 0, 1, 0},
    {New<CIImgCmImageFormat>(), 17, "Microtek Eyestar(*.img)", "img", 3, 1, 0, 1, 0},
    {New<CIImgCcImageFormat>(), 18, "CAD Camera(*.img)", "img", 3, 2, 0, 1, 0},
    {New<CIImgGemImageFormat>(), 19, "GEM(*.img)", "img", 3, 3, 0, 1, 0},
    {New<CIPcxImageFormat>(), 21, "PC Paintbrush (*.pcx)", "pcx", 2035, 0, 0, 1, 0},
    {New<CIPCXMUImageFormat>(), 22, "Multiple PC Paintbrush (*.pcx)", "pcx", 259, 27, 0, 0, 0},
    {New<CIMacintoshImageFormat>(), 23, "Macintosh (*.pic)", "pic", 3, 18, 0, 1, 0},
    {New<CISunRasImageFormat>(), 24, "SUN Raster Image (*.ras)", "ras", 2035, 29, 1, 1, 167},
    {New<CIRLCproImageFormat>(), 26, "Xerox Pro Scan RLC (*.rlc)", "rlc", 3, 28, 0, 1, 0},
    {New<CIRLEImageFormat>(), 27, "Intergraph Group 3 (*.rle)", "rle", 3, 14, 0, 1, 0},
    {New<CIGtxRnlImageFormat>(), 28, "GTX Runlength(*.rnl)", "rnl", 3, 6, 0, 1, 0},
    {New<CIIndigoImageFormat>(), 29, "Indigo Graphic Systems (*.rst)", "rst", 3, 19, 0, 1, 0},
    {New<CIScnImageFormat>(), 30, "Eldak (*.scn)", "scn", 3, 5, 0, 1, 0},
    {New<CIWWTIFFImageFormat>(), 32, "Wicks & Wilson TIFF (*.tif)", "tif", 3, 23, 0, 1, 0},
    {New<CIVIFImageFormat>(), 33, "ABB Runlength (*.vif)", "vif", 3, 16, 0, 1, 0},
    {New<CIWPFImageFormat>(), 34, "Wicks & Wilson (*.wpf)", "wpf", 3, 32, 0, 1, 0},
    {New<CIBxlDFImageFormat>(), 35, "Brixal Debug Format (*.bxd)", "bxd", 2035, 30, 1, 1, 176},
};

// Records the options dialogs asked for; the debug dialog hands back
// `answer`.
class DialogUi : public CIDeviceUi {
 public:
  // The interface found here is put back by the destructor, so objects of this class must end in
  // the reverse order of their making.
  DialogUi() : m_previous(CISetDeviceUi(this)) {}
  ~DialogUi() override { CISetDeviceUi(m_previous); }

  struct Call {
    int templateId;
    int dataType;
    // Kept apart from `valueIn`, which is 0 for a null pointer as well as for a real value of 0.
    bool hasValue;
    int valueIn;
  };
  std::vector<Call> calls;
  int answer = 0;

  int RunFormatOptionsDialog(int templateId, int dataType, int* value) override {
    // The incoming value is recorded before the next line overwrites it with the answer.
    calls.push_back({templateId, dataType, value != nullptr, value ? *value : 0});
    if (value) *value = answer;
    return 1;
  }

 private:
  CIDeviceUi* m_previous;
};

class FormatClass : public FormatFileTest {
 protected:
  // These are the words set back after each test, so that a value left by one test cannot decide
  // the result of another.
  FormatClass() : FormatFileTest({{CI_TYPE_BXL_DEBUG, {0}}, {CI_TYPE_DXF, {0, 0, 4, 4}}}) {}
};

TEST_F(FormatClass, EachFormatDescribesItselfAsItsRow) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.description);
    std::unique_ptr<CIImageFormat> format(r.make());
    EXPECT_EQ(r.number, format->GetFormat());
    EXPECT_STREQ(r.description, format->GetDescription());
    EXPECT_STREQ(r.extension, format->GetExtension());
    EXPECT_EQ(std::string("*.") + r.extension, format->GetPattern());
    EXPECT_EQ(r.dataTypes, format->DataType());
    EXPECT_EQ(r.options, format->HasOptionsDialog());
    EXPECT_EQ(r.loadable, format->CanBeLoaded());
    EXPECT_STREQ("", format->GetShortName());
  }
}

TEST_F(FormatClass, EachFormatMakesAFileOutputOfItsCoreType) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.description);
    std::unique_ptr<CIImageFormat> format(r.make());
    const std::string path = TempPath(std::string("made.") + r.extension);
    // Packed lines are asked for even where the row's data types are others. The device is made
    // but not opened, so no picture has to fit it.
    std::unique_ptr<CIOutputDevice> device(format->CreateOutputDevice(CI_DT_PACKED, CString(path.c_str())));
    // A variable named `std` does not hide the namespace: in a name followed by `::` the lookup
    // skips variables, so `std::string` still works below.
    auto* std = dynamic_cast<CIStdOutputDevice*>(device.get());
    ASSERT_NE(nullptr, std);
    EXPECT_EQ(r.type, std->GetTypeCode());
    EXPECT_EQ(CI_SINK_FILE, std->GetSink());
    EXPECT_EQ(path, std::string(std->GetDeviceName()));
  }
}

TEST_F(FormatClass, AFileIsClaimedByTheFormatOfTheTypeTheCoreRecognises) {
  // Three formats share "img": the core looks into the file.
  const std::string path = TempPath("claim.img");
  std::unique_ptr<CIImageFormat> gem(new CIImgGemImageFormat), cc(new CIImgCcImageFormat), cm(new CIImgCmImageFormat);
  for (CIImageFormat* writer : {gem.get(), cc.get(), cm.get()}) {
    SCOPED_TRACE(writer->GetDescription());
    // Removes the file of the previous writer, so a writer that makes no file cannot pass on an
    // old one.
    unlink(path.c_str());
    {
      // The inner block ends the device before the readers look at the file.
      std::unique_ptr<CIOutputDevice> device(writer->CreateOutputDevice(CI_DT_PACKED, CString(path.c_str())));
      ASSERT_TRUE(WritePicture(*dynamic_cast<CIStdOutputDevice*>(device.get()), TestPicture()));
    }
    // All three formats are asked about each file, so the check covers refusing the two foreign
    // files as well as claiming the own one.
    for (CIImageFormat* reader : {gem.get(), cc.get(), cm.get()})
      EXPECT_EQ(reader == writer, reader->CanRead(path.c_str()) != 0) << reader->GetDescription();
  }
  unlink(path.c_str());
}

TEST_F(FormatClass, OptionsDialogsGoThroughTheDeviceInterfaceAndAnswerOne) {
  DialogUi ui;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.description);
    std::unique_ptr<CIImageFormat> format(r.make());
    // One recorder serves all rows, so its list is emptied to leave the calls of this row alone.
    ui.calls.clear();
    EXPECT_EQ(1, format->InvokeOptionsDialog(CI_DT_GREY));
    if (!r.dialogTemplate) {
      EXPECT_TRUE(ui.calls.empty()) << "a format without options shows nothing";
      continue;
    }
    // JEDMICS runs its dialog though it reports none.
    ASSERT_EQ(1u, ui.calls.size());
    EXPECT_EQ(r.dialogTemplate, ui.calls[0].templateId);
    EXPECT_EQ(CI_DT_GREY, ui.calls[0].dataType);
    EXPECT_EQ(r.number == 35, ui.calls[0].hasValue) << "only the debug dialog hands back a value";
  }
}

TEST_F(FormatClass, HeadlessOptionsDialogsShowNothingAndAnswerOne) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.description);
    std::unique_ptr<CIImageFormat> format(r.make());
    // No `DialogUi` is put in here. The formats with a template must answer 1 as well, so a caller
    // goes on as if the dialog had been accepted.
    EXPECT_EQ(1, format->InvokeOptionsDialog(CI_DT_PACKED));
  }
}

const std::string kBxlDF = "Software\\bxl\\qiv\\rastra\\BxlDFOptions";

TEST_F(FormatClass, MakingTheDebugFormatTurnsPadPixelsOff) {
  // Stored as 1 first, so that the 0 read afterwards can only come from making the format.
  SetRegistryText(kBxlDF, "PadPixels", "1");
  CIBxlDFImageFormat format;
  EXPECT_EQ("0", RegistryText(kBxlDF, "PadPixels"));
}

TEST_F(FormatClass, TheDebugDialogSetsTheCoreWordHoweverItCloses) {
  // Made before the registry is set: its constructor stores 0 and would wipe out the 1 stored
  // below.
  CIBxlDFImageFormat format;
  {
    // The dialog starts from the stored value and hands back its own.
    SetRegistryText(kBxlDF, "PadPixels", "1");
    DialogUi ui;
    ui.answer = 0;
    // The word starts at 1 and the dialog answers 0, so a word left untouched would fail the
    // check.
    SetCoreWords(CI_TYPE_BXL_DEBUG, {1});
    EXPECT_EQ(1, format.InvokeOptionsDialog(CI_DT_PACKED));
    ASSERT_EQ(1u, ui.calls.size());
    EXPECT_EQ(1, ui.calls[0].valueIn);
    EXPECT_EQ(0, CoreWords(CI_TYPE_BXL_DEBUG, 1)[0]);
    // The second round goes the other way, from 0 to 1, which shows that the word follows the
    // answer and is not just cleared.
    ui.answer = 1;
    EXPECT_EQ(1, format.InvokeOptionsDialog(CI_DT_PACKED));
    EXPECT_EQ(1, CoreWords(CI_TYPE_BXL_DEBUG, 1)[0]);
  }
  // Nothing shown: the word takes the stored value, as after Cancel.
  SetCoreWords(CI_TYPE_BXL_DEBUG, {0});
  // `ui` is gone, so no dialog answers. The word was set to 0 just above and the stored value is
  // 1, so a 1 must come from the registry.
  EXPECT_EQ(1, format.InvokeOptionsDialog(CI_DT_PACKED));
  EXPECT_EQ(1, CoreWords(CI_TYPE_BXL_DEBUG, 1)[0]);
}

TEST_F(FormatClass, TheDxfFormatReadsThroughTheInputThatSetsTheUnit) {
  const std::string path = TempPath("input.dxf");
  CIDXFImageFormat format;
  {
    // The file is written and its device ended before the unit is changed, so that setting
    // concerns reading alone.
    std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, CString(path.c_str())));
    ASSERT_TRUE(WritePicture(*dynamic_cast<CIStdOutputDevice*>(device.get()), TestPicture()));
  }
  EXPECT_NE(0, format.CanRead(path.c_str()));
  SetRegistryText("Software\\bxl\\qiv\\rastra\\DXFOptions", "UnitIsMM", "1");
  // Puts the unit word at 0 whatever the writing left in it, which gives the next two checks a
  // known start.
  SetCoreWords(CI_TYPE_DXF, {0, 0, 4, 4});
  // `CreateInputDevice` takes a pointer to writable characters, so it gets a copy of the constant
  // path.
  std::string name = path;
  std::unique_ptr<CIInputDevice> input(format.CreateInputDevice(name.data()));
  ASSERT_NE(nullptr, dynamic_cast<CIDXFInputDevice*>(input.get()));
  EXPECT_EQ(0, CoreWords(CI_TYPE_DXF, 2)[1]) << "the unit is set when the file is opened";
  ASSERT_EQ(1, static_cast<CIStdInputDevice*>(input.get())->Open());
  // Word 1 of the block holds the unit. It was 0 after the device was made and follows the stored
  // `UnitIsMM` once the file is open.
  EXPECT_EQ(1, CoreWords(CI_TYPE_DXF, 2)[1]);
  input->Close();
  unlink(path.c_str());
}

}  // namespace
