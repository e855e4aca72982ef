// The filter base: passing lines on and the codes that travel back, the
// line buffer, the base flush and abort, the pixel width of a line; and the
// shared pipe fixtures the filter tests stand on.
#include <gtest/gtest.h>

#include <string>

#include "pf/debug_output.h"
#include "pipe_test_util.h"
#include "rastra_ci.h"
#include "rastra_filter.h"

using namespace pipetest;

namespace {

// Holds one line back: the first Put is kept (0, error 0), each later one
// passes the held line on and keeps the new one; Process passes the held
// line on once.
class HoldOne : public CIFilter {
 public:
  // Returns 0 with error 0 for the first line, which tells the caller "held back" and not
  // "failed"; afterwards it returns whatever the next filter answers for the line before.
  int Put(CIImageData* line) override {
    // The bytes are copied at once, because the line's buffer belongs to the caller and may be
    // reused after this call.
    Bytes incoming = Capture(*line).bytes;
    const CIImageData in = *line;
    if (!m_held) {
      Keep(in, incoming);
      return HoldBack();
    }
    CIImageData out = m_line;
    Bytes pending = m_bytes;
    // The copied line still points at its former owner's buffer, so it is turned to the local copy
    // of the bytes before it is sent on.
    out.SetBuffer(pending.data(), 0);
    // The new line is stored before the old one is passed on, so it is kept even if the next
    // filter fails. This is why the old bytes were first copied to `pending`: Keep overwrites
    // m_bytes.
    Keep(in, incoming);
    return PutNext(&out);
  }
  // Returns 1 when a line was passed on and 0 when none is held, so it can be called again until
  // it gives 0. The result says nothing about whether the next filter accepted the line.
  int Process() override {
    if (!m_held) return 0;
    m_held = false;
    CIImageData out = m_line;
    out.SetBuffer(m_bytes.data(), 0);
    PutNext(&out);
    return 1;
  }

 private:
  // Stores the description and the bytes apart; the pointer inside m_line is not valid for later
  // use until SetBuffer replaces it.
  void Keep(const CIImageData& line, Bytes bytes) {
    m_line = line;
    m_bytes = std::move(bytes);
    m_held = true;
  }
  bool m_held = false;
  CIImageData m_line;
  Bytes m_bytes;
};

// Exposes the protected helpers.
class Probe : public CIFilter {
 public:
  // Counts the calls of Open, so that a test can see Initialize reach it each time.
  int opens = 0;
  int Open() override {
    ++opens;
    return 1;
  }
  using CIFilter::Fail;
  using CIFilter::FailFromCore;
  using CIFilter::GetLineBuffer;
  using CIFilter::GetPixelWidth;
  using CIFilter::HoldBack;
  using CIFilter::PutNext;
};

// With no next filter there is nowhere to send the line, so both the public Put and the protected
// PutNext must answer 0 and set the pipe error.
TEST(FilterBase, PutWithoutNextFilterFailsWithIllegalPipeOperation) {
  Probe lonely;
  lonely.Initialize(16);
  Bytes grey(4, 9);
  CIImageData line = LineOver(grey, CI_DT_GREY, 4);
  EXPECT_EQ(0, lonely.Put(&line));
  EXPECT_EQ(CI_ERR_PIPE, lonely.GetLastError());
  EXPECT_EQ(0, lonely.PutNext(&line));
  EXPECT_EQ(CI_ERR_PIPE, lonely.GetLastError());
}

TEST(FilterBase, BasePutPassesTheLineUnchangedAndClearsNothingOnSuccess) {
  Probe filter;
  CaptureTail tail;
  Attach(filter, tail, 32);
  // Six bytes at three to a pixel make two pixels, hence the width 2 and distance 3 expected
  // below.
  Bytes rgb = {1, 2, 3, 4, 5, 6};
  CIImageData line = LineOver(rgb, CI_DT_RGB, 2);
  line.SetDirection(CI_DIR_BACKWARD);
  EXPECT_EQ(1, filter.Put(&line));
  ASSERT_EQ(1u, tail.lines.size());
  EXPECT_EQ(rgb, tail.lines[0].bytes);
  EXPECT_EQ(CI_DT_RGB, tail.lines[0].dataType);
  EXPECT_EQ(2, tail.lines[0].width);
  EXPECT_EQ(3, tail.lines[0].distance);
  EXPECT_EQ(CI_DIR_BACKWARD, tail.lines[0].direction);
}

// A failure at the end of the chain reaches the head with the failing
// object's code; a held line reaches it as 0 with error 0.
TEST(FilterBase, CodesTravelBackThroughEveryFilter) {
  struct Case {
    const char* name;
    CIErrorCode code;
  };
  for (const Case& c : {Case{"full disk", CI_ERR_WRITE}, Case{"aborted", CI_ERR_ABORTED},
                        Case{"wrong type", CI_ERR_DATA_TYPE}}) {
    SCOPED_TRACE(c.name);
    Probe head, middle;
    CaptureTail tail;
    // Lines are counted from 1 here: the first Put passes and the second fails with the given
    // code.
    tail.FailFromLine(2, c.code);
    head.SetNext(&middle);
    middle.SetNext(&tail);
    for (CIFilter* f : {static_cast<CIFilter*>(&head), static_cast<CIFilter*>(&middle), static_cast<CIFilter*>(&tail)})
      f->Initialize(16);
    Bytes grey(8, 1);
    CIImageData line = LineOver(grey, CI_DT_GREY, 8);
    EXPECT_EQ(1, head.Put(&line));
    EXPECT_EQ(0, head.Put(&line));
    // The code is set at the tail, yet each filter before it must report the same one, since a
    // caller asks just the head.
    EXPECT_EQ(c.code, head.GetLastError());
    EXPECT_EQ(c.code, middle.GetLastError());
  }

  Probe head;
  HoldOne holder;
  CaptureTail tail;
  head.SetNext(&holder);
  holder.SetNext(&tail);
  Bytes grey(8, 1);
  CIImageData line = LineOver(grey, CI_DT_GREY, 8);
  head.Fail(CI_ERR_READ);  // a stale code must not survive a held line
  EXPECT_EQ(0, head.Put(&line));
  EXPECT_EQ(CI_ERR_NONE, head.GetLastError());
  // The second Put sends the first line to the tail, whose 1 travels back through the holder to
  // the head.
  EXPECT_EQ(1, head.Put(&line));
}

TEST(FilterBase, LinksAreSetBothWays) {
  Probe a, b;
  // One call sets both links: a's next and b's previous. The head keeps a null previous.
  a.SetNext(&b);
  EXPECT_EQ(&b, a.GetNext());
  EXPECT_EQ(&a, b.GetPrevious());
  EXPECT_EQ(nullptr, a.GetPrevious());
  b.ClearPrevious();
  EXPECT_EQ(nullptr, b.GetPrevious());
}

TEST(FilterBase, InitializeReplacesTheLineBufferAndEndsInOpen) {
  Probe filter;
  EXPECT_EQ(0, filter.GetLineBufferSize());
  EXPECT_EQ(nullptr, filter.GetLineBuffer());
  filter.Initialize(2020);
  EXPECT_EQ(2020, filter.GetLineBufferSize());
  ASSERT_NE(nullptr, filter.GetLineBuffer());
  filter.GetLineBuffer()[2019] = 7;  // the whole size is there (ASan)
  EXPECT_EQ(1, filter.opens);
  filter.Initialize(10);
  EXPECT_EQ(10, filter.GetLineBufferSize());
  EXPECT_EQ(2, filter.opens);
  // A negative size is taken as 0 and must not reach the allocation as a huge unsigned number.
  filter.Initialize(-5);
  EXPECT_EQ(0, filter.GetLineBufferSize());
}

TEST(FilterBase, BaseAbortDrainsHeldLinesThenReportsDone) {
  HoldOne holder;
  CaptureTail tail;
  Attach(holder, tail, 16);
  Bytes grey(4, 3);
  CIImageData line = LineOver(grey, CI_DT_GREY, 4);
  EXPECT_EQ(0, holder.Put(&line));
  EXPECT_EQ(CI_ERR_NONE, holder.GetLastError());
  // Abort answers 0 while there was still a held line to pass on and 1 once nothing is left, so a
  // caller has to repeat it until it gives 1.
  EXPECT_EQ(0, holder.Abort());  // passed the held line on
  EXPECT_EQ(1u, tail.lines.size());
  EXPECT_EQ(1, holder.Abort());
  EXPECT_EQ(0, holder.Process());
  EXPECT_EQ(0, Drain(holder));
  CIFilter plain;
  EXPECT_EQ(0, plain.Process());
  // A filter that holds nothing is done at the first call.
  EXPECT_EQ(1, plain.Abort());
}

TEST(FilterBase, DefaultsOfFactorTypeAndPalette) {
  CIPalette grey(0, 255);
  // The filter keeps the pointer it is given, as the comparison of addresses shows, so the palette
  // must outlive its use there.
  CIFilter filter(&grey);
  EXPECT_EQ(&grey, filter.GetPalette());
  filter.SetPalette(nullptr);
  EXPECT_EQ(nullptr, filter.GetPalette());
  // A plain filter changes neither size nor type: the factor is 1 at a width of 1000, and each
  // data type in the list below comes back as it went in.
  EXPECT_DOUBLE_EQ(1.0, filter.GetHorizScalingFactor(1000));
  for (int type : {1, 2, 16, 32, 64, 128, 256, 512, 1024, 4096}) EXPECT_EQ(type, filter.GetOutputDataType(type));
}

TEST(FilterBase, PixelWidthByDataType) {
  struct Case {
    int length, type, distance, width;
  };
  Probe filter;
  filter.Initialize(16);
  // Packed lines hold 8 pixels to a byte, so 10 bytes give 80; the 16-colour types hold 2, giving
  // 20. The others divide the length by the distance and round down: 31 / 3 is 10. A distance of 0
  // gives 0 and must not lead to a division by zero.
  for (const Case& c : {Case{10, CI_DT_PACKED, 1, 80}, Case{10, CI_DT_PAL16_RGB, 1, 20}, Case{10, CI_DT_PAL16_BGR, 1, 20},
                        Case{30, CI_DT_RGB, 3, 10}, Case{31, CI_DT_BGR, 3, 10}, Case{10, CI_DT_GREY, 1, 10},
                        Case{10, CI_DT_PAL256_RGB, 1, 10}, Case{10, CI_DT_GREY, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " length " << c.length);
    EXPECT_EQ(c.width, filter.GetPixelWidth(c.length, c.type, c.distance));
  }
  // Run-length: the runs in the filter's own buffer; the length is ignored.
  const Bytes runs = RunLength(std::vector<int>(300, 1));
  // 300 equal pixels are split into runs of 127, 127 and 46 with an end byte, so they fit well
  // within the 16 bytes of the line buffer.
  std::copy(runs.begin(), runs.end(), filter.GetLineBuffer());
  EXPECT_EQ(300, filter.GetPixelWidth(0, CI_DT_RUNLENGTH, 1));
  // A buffer full of runs without an end byte stops at the buffer's end.
  std::fill(filter.GetLineBuffer(), filter.GetLineBuffer() + 16, 0x85);
  // The byte 0x85 is a run of 5, the top bit being the colour. Sixteen of them give 80 pixels, and
  // without an end byte the buffer's size is what stops the count.
  EXPECT_EQ(16 * 5, filter.GetPixelWidth(0, CI_DT_RUNLENGTH, 1));
}

TEST(FilterBase, CoreFailuresBecomeWriteOrLibraryErrorsWithTheCoreText) {
  Probe filter;
  // The capture has to exist before the failures below, since their texts go to the debug output
  // and not into the filter.
  PfDebugOutputCapture debug;
  EXPECT_EQ(0, filter.FailFromCore(ci_err(CI_E_DISK_FULL), "scale"));
  EXPECT_EQ(CI_ERR_WRITE, filter.GetLastError());
  // Of the two core errors tried, the full disk becomes a write error and the line limit becomes
  // the library error; the exact cause survives just in the debug text, after the name of the
  // step.
  EXPECT_EQ(0, filter.FailFromCore(ci_err(CI_E_MAX_LINES), "rotate"));
  EXPECT_EQ(CI_ERR_LIBC, filter.GetLastError());
  const std::string text = debug.Text();
  EXPECT_NE(std::string::npos, text.find("scale: ")) << text;
  EXPECT_NE(std::string::npos, text.find("Disk is Full")) << text;
  EXPECT_NE(std::string::npos, text.find("Exceed maximum of lines")) << text;
}

// ---- the fixtures themselves ----

TEST(PipeFixtures, MemoryDeviceDeliversItsLinesThenEndsAsTold) {
  // Both ways a device may end are covered: Read gives 0 either with the end-of-data code or with
  // no error at all.
  for (auto end : {MemoryInputDevice::End::kError8, MemoryInputDevice::End::kError0}) {
    MemoryInputDevice device(CI_DT_GREY, 5, 2, end);
    ASSERT_EQ(1, device.Open(0));
    EXPECT_EQ(2, device.GetHeight());
    EXPECT_EQ(5, device.GetWidth());
    EXPECT_GE(device.GetMaxBufferSize(), 5);
    CIImageData line;
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(1, device.Read(nullptr, 0, &line));
      // Line i is filled with the value i + 1, so the first line is all 1 and a line delivered
      // twice would be noticed.
      EXPECT_EQ(Bytes(5, static_cast<uint8_t>(i + 1)), Capture(line).bytes);
    }
    EXPECT_EQ(0, device.Read(nullptr, 0, &line));
    EXPECT_EQ(end == MemoryInputDevice::End::kError8 ? CI_ERR_END_OF_DATA : CI_ERR_NONE, device.GetLastError());
  }
}

TEST(PipeFixtures, MemoryDeviceKeepsAnyTypeAndFailsWhereTold) {
  // The runs are two, three and one pixels, which add up to the width of 6 given to the device.
  const Bytes rl = RunLength({1, 1, 0, 0, 0, 1});
  MemoryInputDevice bilevel(CI_DT_RUNLENGTH, 6, {rl, rl});
  bilevel.FailFrom(1, CI_ERR_READ);
  unsigned char buffer[64];
  CIImageData line;
  ASSERT_EQ(1, bilevel.Read(buffer, sizeof buffer, &line));
  EXPECT_EQ(6, line.GetWidth());
  EXPECT_EQ(rl, Capture(line).bytes);
  EXPECT_EQ(0, bilevel.Read(buffer, sizeof buffer, &line));
  EXPECT_EQ(CI_ERR_READ, bilevel.GetLastError());

  MemoryInputDevice rgb(CI_DT_RGB, 2, {Bytes{1, 2, 3, 4, 5, 6}});
  ASSERT_EQ(1, rgb.Read(nullptr, 0, &line));
  EXPECT_EQ(3, line.GetDistance());
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6}), Capture(line).bytes);
}

TEST(PipeFixtures, CaptureOutputRefusesFromTheGivenLineWithWriteError) {
  CaptureOutputDevice out;
  out.FailFromLine(3);
  Bytes grey(4, 1);
  CIImageData line = LineOver(grey, CI_DT_GREY, 4);
  EXPECT_EQ(1, out.Write(&line));
  EXPECT_EQ(1, out.Write(&line));
  EXPECT_EQ(0, out.Write(&line));
  EXPECT_EQ(CI_ERR_WRITE, out.GetLastError());
  EXPECT_EQ(0, out.Write(&line));
  EXPECT_EQ(2u, out.lines.size());
  // Refused calls count as writes too: four calls, but two stored lines.
  EXPECT_EQ(4, out.writes);
}

TEST(PipeFixtures, BilevelHelpersRoundTrip) {
  std::vector<int> bits(300, 0);
  // Every seventh pixel is set, giving runs of 1 and 6 that do not line up with byte borders.
  for (std::size_t i = 0; i < bits.size(); i += 7) bits[i] = 1;
  EXPECT_EQ(bits, RunLengthBits(RunLength(bits)));
  // 300 pixels need 38 bytes, which have room for 304, so the true width must be passed or four
  // padding bits would come back as pixels.
  EXPECT_EQ(bits, PackedBits(Packed(bits), 300));
  const Bytes longRun = RunLength(std::vector<int>(200, 1));
  // A run byte holds at most 127 pixels, so 200 becomes 127 + 73, each with the colour in the top
  // bit, and a zero byte ends the line.
  EXPECT_EQ((Bytes{0xff, 0x80 | 73, 0}), longRun);
}

}  // namespace
