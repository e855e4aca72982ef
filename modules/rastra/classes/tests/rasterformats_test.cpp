// The TIFF, bitmap, JPEG, CALS and run-length overlay formats: what each
// says of itself, the output file it makes, its options dialog through the
// device interface, and an image written through a write pipe into the
// format's output device and read back through the format's input device.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rasterformat_test_support.h"
#include "rastra_bmpformat.h"
#include "rastra_bmpoutputfile.h"
#include "rastra_calsformat.h"
#include "rastra_calsoutputfile.h"
#include "rastra_deviceui.h"
#include "rastra_jpegformat.h"
#include "rastra_jpegoutputfile.h"
#include "rastra_rlcformat.h"
#include "rastra_rlcoutputfile.h"
#include "rastra_tiffformat.h"
#include "rastra_tiffoutputfile.h"
#include "rastra_writepipe.h"

namespace {

using namespace rasterformat_test;
using rastra_settings_test::SetRegistryText;

// Each row holds what one format is expected to say and do, and the tests below loop over the
// rows, so a new format gets its checks by adding a row. make returns a newly allocated format,
// which each test puts in a unique_ptr at once, so no state carries over from one test to the
// next.
struct Row {
  std::function<CIImageFormat*()> make;
  const char* description;
  const char* extension;
  // Compared whole with DataType(), and also tested bit by bit to pick the type for the output
  // file.
  unsigned dataTypes;
  int number;
  int hasOptions;
  int setupTemplate;  // 0: none
  int coreType;       // of the output file made with the defaults
  // Equal to coreType except in the CI_TYPE_RIF row, where the format must not recognise the file
  // it has just written.
  int readType;       // the core type whose files the format reads
  std::function<bool(CIOutputDevice*)> isOwnFile;
};

// A null device gives false as well, since dynamic_cast of a null pointer is null.
template <class File>
bool Is(CIOutputDevice* device) {
  return dynamic_cast<File*>(device) != nullptr;
}

const std::vector<Row>& Rows() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // in all the tests.
  static const std::vector<Row> rows = {
      {[] { return new CITiffImageFormat; }, "TIFF (*.tif)", "tif", 2035, 31, 1, 130, CI_TYPE_TIFF, CI_TYPE_TIFF,
       Is<CITiffOutputFile>},
      {[] { return new CIBmpImageFormat; }, "Windows Bitmap (*.bmp)", "bmp", 2035, 0, 1, 171, CI_TYPE_BMP, CI_TYPE_BMP,
       Is<CIBmpOutputFile>},
      {[] { return new CIJPEGImageFormat; }, "JPEG (*.jpg)", "jpg", 400, 20, 1, 132, CI_TYPE_JPEG, CI_TYPE_JPEG,
       Is<CIJPEGOutputFile>},
      {[] { return new CICalsImageFormat; }, "CALS (*.cal)", "cal", 3, 2, 1, 161, CI_TYPE_CAL, CI_TYPE_CAL,
       Is<CICalsOutputFile>},
      // Registered for reading type 2 files; it writes as the store says.
      {[] { return new CICalsImageFormat(CI_TYPE_RIF); }, "CALS (*.cal)", "cal", 3, 2, 1, 161, CI_TYPE_CAL, CI_TYPE_RIF,
       Is<CICalsOutputFile>},
      {[] { return new CIRLCImageFormat; }, "Sorvane (*.rlc)", "rlc", 3, 25, 0, 0, CI_TYPE_RLC, CI_TYPE_RLC,
       Is<CIRLCOutputFile>},
  };
  return rows;
}

// Records the options dialogs asked for; answers as if one was shown.
class RecordingUi : public CIDeviceUi {
 public:
  // The constructor installs this object and keeps the interface it replaced, which the destructor
  // puts back. Nested instances therefore have to end in reverse order.
  RecordingUi() : m_previous(CISetDeviceUi(this)) {}
  ~RecordingUi() override { CISetDeviceUi(m_previous); }
  int RunFormatOptionsDialog(int templateId, int dataType, int* value) override {
    // Keeps whether a value pointer was passed, not the pointer itself, which might no longer be
    // valid when the test looks at it.
    calls.push_back({templateId, dataType, value != nullptr});
    return 1;
  }
  struct Call {
    int templateId;
    int dataType;
    bool hasValue;
  };
  std::vector<Call> calls;

 private:
  CIDeviceUi* m_previous;
};

class RasterFormats : public FormatTest {};

TEST_F(RasterFormats, DescribeThemselves) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.description);
    std::unique_ptr<CIImageFormat> format(row.make());
    EXPECT_STREQ(row.description, format->GetDescription());
    EXPECT_STREQ(row.extension, format->GetExtension());
    EXPECT_EQ("*." + std::string(row.extension), format->GetPattern());
    EXPECT_EQ(row.dataTypes, format->DataType());
    EXPECT_EQ(row.number, format->GetFormat());
    EXPECT_EQ(row.hasOptions, format->HasOptionsDialog());
    EXPECT_EQ(1, format->CanBeLoaded());
    EXPECT_STREQ("", format->GetShortName());
  }
}

TEST_F(RasterFormats, MakeTheirOwnOutputFile) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.description);
    std::unique_ptr<CIImageFormat> format(row.make());
    // Packed where the row's mask has that bit, otherwise grey. A mask without the packed bit must
    // therefore include grey.
    const int dataType = (row.dataTypes & CI_DT_PACKED) ? CI_DT_PACKED : CI_DT_GREY;
    std::unique_ptr<CIOutputDevice> device(
        format->CreateOutputDevice(dataType, CXString(Path(std::string("made.") + row.extension).c_str())));
    ASSERT_NE(nullptr, device);
    EXPECT_TRUE(row.isOwnFile(device.get()));
    // The variable hides the name of the namespace, but std:: still works in this scope because
    // lookup before :: ignores variables.
    auto* std = dynamic_cast<CIStdOutputDevice*>(device.get());
    ASSERT_NE(nullptr, std);
    EXPECT_EQ(row.coreType, std->GetTypeCode());
    EXPECT_EQ(dataType, std->GetDataType());
    EXPECT_EQ(CI_SINK_FILE, std->GetSink());
  }
}

TEST_F(RasterFormats, OptionsDialogsGoThroughTheDeviceInterfaceAndAlwaysAnswer1) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.description);
    std::unique_ptr<CIImageFormat> format(row.make());
    // Asked before RecordingUi is installed, so the answer 1 must not depend on a dialog having
    // been recorded.
    EXPECT_EQ(1, format->InvokeOptionsDialog(CI_DT_GREY)) << "headless";
    RecordingUi ui;
    EXPECT_EQ(1, format->InvokeOptionsDialog(CI_DT_RGB));
    if (row.setupTemplate == 0) {
      EXPECT_TRUE(ui.calls.empty()) << "a format without options shows nothing";
      continue;
    }
    // Fatal, because the lines after it index calls[0].
    ASSERT_EQ(1u, ui.calls.size());
    EXPECT_EQ(row.setupTemplate, ui.calls[0].templateId);
    EXPECT_EQ(CI_DT_RGB, ui.calls[0].dataType);
    EXPECT_FALSE(ui.calls[0].hasValue) << "the setup dialogs keep their own stored values";
  }
}

// Writes `rows` through a write pipe into the format's output device and
// gives the path.
std::string WriteThroughPipe(CIImageFormat& format, const std::string& path, const Pixels& rows, int dataType) {
  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(dataType, CXString(path.c_str())));
  auto* std = dynamic_cast<CIStdOutputDevice*>(device.get());
  // ASSERT macros need a function returning void, so the failure is added by hand and the function
  // returns.
  if (!std) {
    ADD_FAILURE() << "not a standard output device";
    return path;
  }
  const int width = static_cast<int>(rows[0].size());
  EXPECT_EQ(1, std->Open(CString(), 300, 0)) << "open: error " << std->GetLastError();
  // The four result pointers are null: the call hands the device the width and height and takes
  // nothing back.
  std->GetScaling(width, static_cast<int>(rows.size()), nullptr, nullptr, nullptr, nullptr);
  // Declared after device, so it is destroyed first and its device pointer stays valid for its
  // whole life.
  CIWritePipe pipe(device.get(), nullptr);
  pipe.Open(CIImageData::GetMaxBufferSize(dataType, width));
  for (size_t y = 0; y < rows.size(); ++y) {
    // A named buffer, so the bytes outlive the Write call that uses the line built on them.
    Bytes bytes = LineBytes(rows[y], dataType);
    CIImageData line(bytes.data(), width, dataType == CI_DT_RGB ? 3 : 1, dataType);
    if (pipe.Write(&line) != 1) {
      ADD_FAILURE() << "line " << y << ": error " << pipe.GetLastError();
      // Stops at the first refused line, but the flush and close below still run and report their
      // own failures.
      break;
    }
  }
  // Flushed before Close, so that whatever the pipe still holds reaches an open device.
  EXPECT_EQ(1, pipe.Flush());
  EXPECT_EQ(1, device->Close()) << "close: error " << device->GetLastError();
  return path;
}

// The image read through the format's own input device.
ReadResult ReadThroughFormat(CIImageFormat& format, const std::string& path) {
  std::unique_ptr<CIInputDevice> device(format.CreateInputDevice(const_cast<char*>(path.c_str())));
  auto* std = dynamic_cast<CIStdInputDevice*>(device.get());
  if (!std) {
    ADD_FAILURE() << "not a standard input device";
    return {};
  }
  // The format's device has served for the type check and is destroyed before ReadImage, which
  // gets just the path, reads the file.
  device.reset();
  return ReadImage(path);
}

TEST_F(RasterFormats, RoundTripsThroughAWritePipeAndTheStandardInputDevice) {
  for (const Row& row : Rows()) {
    std::unique_ptr<CIImageFormat> format(row.make());
    for (int dataType : {CI_DT_PACKED, CI_DT_GREY, CI_DT_RGB}) {
      if (!format->Match(static_cast<unsigned>(dataType))) continue;
      SCOPED_TRACE(std::string(row.description) + " data type " + std::to_string(dataType));
      // 101 pixels fill 12 bytes and 5 bits of a 13th, so packed lines end in a partly used byte.
      const Pixels rows = dataType == CI_DT_PACKED ? BilevelImage(101, 13) : GreyImage(96, 13);
      // Both CALS rows use the same file name; the second overwrites a file that the first has
      // already read back.
      const std::string path =
          WriteThroughPipe(*format, Path("trip" + std::to_string(dataType) + "." + row.extension), rows, dataType);
      // For the CI_TYPE_RIF row the two types differ, so CanRead must give 0, yet the pixels are
      // still compared below.
      EXPECT_EQ(row.coreType == row.readType, format->CanRead(path.c_str()) != 0)
          << "the format knows the files of its core type";
      const ReadResult back = ReadThroughFormat(*format, path);
      // JPEG is lossy, so samples may differ by up to 24; the other formats must match exactly.
      if (row.coreType == CI_TYPE_JPEG) {
        EXPECT_EQ(13, back.height);
        EXPECT_LE(MaxDifference(rows, back.rows), 24);
      } else {
        EXPECT_TRUE(SamePixels(rows, back));
      }
    }
  }
}

TEST_F(RasterFormats, EachCalsFormatReadsTheKindItsCoreTypeNames) {
  CICalsImageFormat type1;
  CICalsImageFormat type2(CI_TYPE_RIF);
  const Pixels rows = BilevelImage(64, 10);
  // Writer and reader are crossed on purpose: type2 writes the file type1 must recognise, showing
  // that the kind written follows the store and not the constructor argument.
  const std::string first = WriteThroughPipe(type2, Path("first.cal"), rows, CI_DT_PACKED);
  // Has to stand between the two writes: first.cal is made with the default and second.cal with
  // this setting.
  SetRegistryText(kStore + "CALSOptions", "SubFormat", "34");
  const std::string second = WriteThroughPipe(type1, Path("second.cal"), rows, CI_DT_PACKED);
  EXPECT_NE(0, type1.CanRead(first.c_str()));
  EXPECT_EQ(0, type2.CanRead(first.c_str()));
  EXPECT_EQ(0, type1.CanRead(second.c_str()));
  EXPECT_NE(0, type2.CanRead(second.c_str()));
  EXPECT_TRUE(SamePixels(rows, ReadThroughFormat(type2, second)));
}

}  // namespace
