// The pipes: the order of the chain, the line buffer size the filters get,
// the read pipe's fetch loop with its end and failures, the write and
// read-write pipes, closing, aborting, the queue's ownership of its lines,
// and the filter bag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pf/win_errors.h"
#include "pipe_test_util.h"
#include "raster_test_util.h"
#include "rastra_filterbag.h"
#include "rastra_filtertails.h"
#include "rastra_readpipe.h"
#include "rastra_readwritepipe.h"
#include "rastra_stdinputdevice.h"
#include "rastra_writepipe.h"

using namespace pipetest;

namespace {

// A pass-through filter that records its name in a shared log for each
// line, and what it was given.
class Tagging : public CIFilter {
 public:
  Tagging(std::string name, std::vector<std::string>* log, double factor = 1.0)
      : m_name(std::move(name)), m_log(log), m_factor(factor) {}
  int Put(CIImageData* line) override {
    if (m_log) m_log->push_back(m_name);
    return PutNext(line);
  }
  double GetHorizScalingFactor(int width) override {
    lastWidthAsked = width;
    return m_factor;
  }
  int GetOutputDataType(int type) override {
    if (m_log) m_log->push_back(m_name + ":" + std::to_string(type));
    return type == CI_DT_GREY ? CI_DT_PACKED : type;
  }
  int Open() override {
    ++opens;
    return 1;
  }
  int lastWidthAsked = -1;
  int opens = 0;

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
  double m_factor;
};

// Holds one line back and passes it on with the next one or at the flush,
// as delay-line filters do. Its held line lies in its own line buffer.
class HoldOne : public CIFilter {
 public:
  int Put(CIImageData* line) override {
    int result = 1;
    if (m_held) {
      CIImageData out = m_line;
      Bytes previous(GetLineBuffer(), GetLineBuffer() + m_length);
      out.SetBuffer(previous.data(), 0);
      result = PutNext(&out);
    }
    m_line = *line;
    m_length = line->GetBufferLength();
    std::copy(line->GetBuffer(), line->GetBuffer() + m_length, GetLineBuffer());
    m_held = true;
    return m_firstHeld++ == 0 ? HoldBack() : result;
  }
  int Process() override {
    if (!m_held) return 0;
    m_held = false;
    CIImageData out = m_line;
    out.SetBuffer(GetLineBuffer(), 0);
    PutNext(&out);
    return 1;
  }

 private:
  bool m_held = false;
  int m_firstHeld = 0;
  int m_length = 0;
  CIImageData m_line;
};

// Holds every line until the flush, as a rotation does, and passes them on
// one a Process call, counting what it still holds.
class HoldAll : public CIFilter {
 public:
  int Put(CIImageData* line) override {
    m_held.push_back(Capture(*line));
    return 1;
  }
  int Process() override {
    if (m_held.empty()) return 0;
    CapturedLine first = std::move(m_held.front());
    m_held.erase(m_held.begin());
    CIImageData out(first.bytes.data(), first.width, first.distance, first.dataType);
    PutNext(&out);
    return 1;
  }
  std::size_t Held() const { return m_held.size(); }

 private:
  std::vector<CapturedLine> m_held;
};

// Fails its `n`-th Put (1-based) with `code`, passes the others on.
class FailAt : public CIFilter {
 public:
  FailAt(int n, CIErrorCode code) : m_n(n), m_code(code) {}
  int Put(CIImageData* line) override { return ++m_puts == m_n ? Fail(m_code) : PutNext(line); }

 private:
  int m_n;
  CIErrorCode m_code;
  int m_puts = 0;
};

// Takes every line a read pipe gives until it returns 0; deletes them as
// their new owner must.
struct Drained {
  std::vector<CapturedLine> lines;
  int result = -1;
};
template <typename Pipe>
Drained ReadAll(Pipe& pipe, int limit = 100000) {
  Drained d;
  for (int i = 0; i < limit; ++i) {
    unsigned char* buffer = nullptr;
    CIImageData* line = nullptr;
    if (!pipe.Read(&buffer, &line)) {
      EXPECT_EQ(nullptr, line);
      EXPECT_EQ(nullptr, buffer);
      d.result = 0;
      return d;
    }
    EXPECT_EQ(buffer, line->GetBuffer());
    d.lines.push_back(Capture(*line));
    delete[] buffer;
    delete line;
  }
  ADD_FAILURE() << "the pipe still gave lines after " << limit << " reads";
  return d;
}

Bytes Fill(int n, int value) { return Bytes(static_cast<std::size_t>(n), static_cast<uint8_t>(value)); }

TEST(Pipe, FiltersAddedAThenBThenCRunCThenBThenAThenTheTail) {
  std::vector<std::string> log;
  CIReadWritePipe pipe(nullptr);
  CIFilter* tail = pipe.GetTail();
  auto* a = new Tagging("A", &log);
  auto* b = new Tagging("B", &log);
  auto* c = new Tagging("C", &log);
  pipe.AddFilter(a);
  pipe.AddFilter(b);
  pipe.AddFilter(c);
  EXPECT_EQ(0, pipe.AddFilter(nullptr));
  EXPECT_EQ(3, pipe.GetFilterCount());
  EXPECT_EQ(c, pipe.GetHead());
  EXPECT_EQ(nullptr, c->GetPrevious());
  EXPECT_EQ(b, c->GetNext());
  EXPECT_EQ(c, b->GetPrevious());
  EXPECT_EQ(a, b->GetNext());
  EXPECT_EQ(tail, a->GetNext());
  EXPECT_EQ(a, tail->GetPrevious());

  ASSERT_EQ(1, pipe.Open(16));
  Bytes grey = Fill(8, 5);
  CIImageData line = LineOver(grey, CI_DT_GREY, 8);
  ASSERT_EQ(1, pipe.Write(&line));
  EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), log);
  EXPECT_EQ(1, pipe.LinesReady());

  log.clear();
  EXPECT_EQ(CI_DT_PACKED, pipe.GetOutputDataType(CI_DT_GREY));
  EXPECT_EQ((std::vector<std::string>{"C:256", "B:2", "A:2"}), log);
}

// The size every filter's Initialize gets, for the three pipes.
TEST(Pipe, LineBufferSizeIsTheBaseSizeTimesTheWideningFactors) {
  // A read-write pipe with a 200 % filter on 1000-byte lines: (1000 + 10) x 2.
  {
    CIReadWritePipe pipe(nullptr);
    auto* scale = new Tagging("scale", nullptr, 2.0);
    pipe.AddFilter(scale);
    pipe.Open(1000);
    EXPECT_EQ(2020, pipe.GetMaxBufferSize(1000));
    Bytes grey = Fill(1000, 1);
    CIImageData line = LineOver(grey, CI_DT_GREY, 1000);
    ASSERT_EQ(1, pipe.Write(&line));
    EXPECT_EQ(2020, pipe.GetLineBufferSize());
    EXPECT_EQ(2020, scale->GetLineBufferSize());
    EXPECT_EQ(2020, pipe.GetTail()->GetLineBufferSize());
    EXPECT_EQ(1000, scale->lastWidthAsked);
  }
  struct Case {
    const char* name;
    std::vector<double> factors;
    int expected;  // for a write pipe opened with 1000
  };
  for (const Case& c : {Case{"none", {}, 1000}, Case{"narrowing counts as 1", {0.5, 0.25}, 1000},
                        Case{"factors multiply", {1.5, 2.0}, 3000}, Case{"rounded", {1.0005}, 1001},
                        Case{"not a number counts as 1", {std::nan(""), 2.0}, 2000},
                        Case{"kept to the largest buffer", {1e9, 1e9}, CIPipe::kMaxLineBufferSize}}) {
    SCOPED_TRACE(c.name);
    CaptureOutputDevice out;
    CIWritePipe pipe(&out, nullptr);
    std::vector<Tagging*> filters;
    for (double f : c.factors) {
      filters.push_back(new Tagging("f", nullptr, f));
      pipe.AddFilter(filters.back());
    }
    pipe.Open(1000);
    EXPECT_EQ(c.expected, pipe.GetMaxBufferSize(100));
  }
  // A read pipe: the device's largest line times the factors.
  MemoryInputDevice device(CI_DT_GREY, 100, 1);
  CIReadPipe pipe(&device, nullptr);
  pipe.AddFilter(new Tagging("x3", nullptr, 3.0));
  EXPECT_EQ(3 * device.GetMaxBufferSize(), pipe.GetMaxBufferSize(100));
  EXPECT_EQ(-1, static_cast<CIPipe&>(pipe).CIPipe::GetMaxBufferSize(100));
}

TEST(Pipe, FiltersWithoutAPaletteGetThePipesWhenSized) {
  CIPalette pipePalette(0, 255);
  CIPalette own(0, 15);
  CIReadWritePipe pipe(&pipePalette);
  auto* bare = new Tagging("bare", nullptr);
  auto* withOwn = new Tagging("own", nullptr);
  withOwn->SetPalette(&own);
  pipe.AddFilter(bare);
  pipe.AddFilter(withOwn);
  pipe.Open(10);
  Bytes grey = Fill(4, 1);
  CIImageData line = LineOver(grey, CI_DT_GREY, 4);
  ASSERT_EQ(1, pipe.Write(&line));
  EXPECT_EQ(&pipePalette, bare->GetPalette());
  EXPECT_EQ(&own, withOwn->GetPalette());
}

// ---- read pipe ----

TEST(ReadPipe, ANeverOpenedOrClosedPipeGivesNothingAndSetsNoError) {
  MemoryInputDevice device(CI_DT_GREY, 4, 3);
  CIReadPipe pipe(&device, nullptr);
  unsigned char* buffer = reinterpret_cast<unsigned char*>(&device);
  CIImageData* line = reinterpret_cast<CIImageData*>(&device);
  EXPECT_EQ(0, pipe.Read(&buffer, &line));
  EXPECT_EQ(CI_ERR_NONE, pipe.GetLastError());
  EXPECT_EQ(nullptr, buffer);
  EXPECT_EQ(nullptr, line);
  EXPECT_EQ(0, device.reads);

  pipe.Open();
  ASSERT_EQ(1, pipe.Read(&buffer, &line));
  delete[] buffer;
  delete line;
  pipe.Close();
  EXPECT_EQ(0, pipe.Read(&buffer, &line));
  EXPECT_EQ(CI_ERR_NONE, pipe.GetLastError());
}

// Three lines and the end, through a filter that holds one line back: the
// last line comes from the flush at the end, whether the device ends with
// error 8 or, as a file device does, with error 0; then 0 with error 8,
// on every later read too.
TEST(ReadPipe, TheEndOfTheDataFlushesTheHeldLinesThenReportsEndOfData) {
  for (auto end : {MemoryInputDevice::End::kError8, MemoryInputDevice::End::kError0}) {
    SCOPED_TRACE(end == MemoryInputDevice::End::kError8 ? "device ends with 8" : "device ends with 0");
    MemoryInputDevice device(CI_DT_GREY, 6, 3, end);
    ASSERT_EQ(1, device.Open(0));
    CIReadPipe pipe(&device, nullptr);
    pipe.AddFilter(new HoldOne);
    ASSERT_EQ(1, pipe.Open());
    for (int i = 0; i < 3; ++i) {
      unsigned char* buffer = nullptr;
      CIImageData* line = nullptr;
      ASSERT_EQ(1, pipe.Read(&buffer, &line)) << "line " << i << " error " << pipe.GetLastError();
      EXPECT_EQ(Fill(6, i + 1), Capture(*line).bytes);
      EXPECT_EQ(6, line->GetWidth());
      delete[] buffer;
      delete line;
    }
    for (int again = 0; again < 2; ++again) {
      unsigned char* buffer = nullptr;
      CIImageData* line = nullptr;
      EXPECT_EQ(0, pipe.Read(&buffer, &line));
      EXPECT_EQ(CI_ERR_END_OF_DATA, pipe.GetLastError());
    }
    pipe.Close();
  }
}

// A filter that holds the whole image until the end of the data hands it
// out as the lines are taken: each read after the end flushes only until a
// line is queued, so the image never lies in the queue a second time. The
// lines, their order, the end and the device's reads are those of a flush
// made at once.
TEST(ReadPipe, TheFlushAtTheEndGoesAsFarAsTheLineTakenNeeds) {
  MemoryInputDevice device(CI_DT_GREY, 5, 4);
  ASSERT_EQ(1, device.Open(0));
  CIReadPipe pipe(&device, nullptr);
  auto* hold = new HoldAll;
  pipe.AddFilter(hold);
  pipe.AddFilter(new HoldOne);
  ASSERT_EQ(1, pipe.Open());
  for (int i = 0; i < 4; ++i) {
    unsigned char* buffer = nullptr;
    CIImageData* line = nullptr;
    ASSERT_EQ(1, pipe.Read(&buffer, &line)) << "line " << i << " error " << pipe.GetLastError();
    EXPECT_EQ(Fill(5, i + 1), Capture(*line).bytes);
    // The first read took the device's lines and its end; the last line
    // left the hold-one filter, then the held lines come one a read.
    EXPECT_EQ(hold->Held(), static_cast<std::size_t>(3 - i)) << "after line " << i;
    delete[] buffer;
    delete line;
  }
  const int readsAtTheEnd = device.reads;
  const Drained rest = ReadAll(pipe);
  EXPECT_TRUE(rest.lines.empty());
  EXPECT_EQ(CI_ERR_END_OF_DATA, pipe.GetLastError());
  EXPECT_EQ(device.reads, readsAtTheEnd + 1) << "the device is asked again once the flushed lines are out";
  pipe.Close();
}

TEST(ReadPipe, WithoutFiltersEveryLineComesThroughAsANewCopy) {
  const Bytes rl = RunLength({1, 0, 0, 1, 1, 1, 0});
  MemoryInputDevice device(CI_DT_RUNLENGTH, 7, {rl, rl, rl});
  CIReadPipe pipe(&device, nullptr);
  pipe.Open();
  const Drained d = ReadAll(pipe);
  ASSERT_EQ(3u, d.lines.size());
  for (const CapturedLine& l : d.lines) {
    EXPECT_EQ(rl, l.bytes);
    EXPECT_EQ(7, l.width);
    EXPECT_EQ(CI_DT_RUNLENGTH, l.dataType);
  }
  EXPECT_EQ(CI_ERR_END_OF_DATA, pipe.GetLastError());

  // A device that keeps its lines in its own storage: the lines handed out
  // are copies all the same, so the device may reuse its storage.
  MemoryInputDevice own(CI_DT_RGB, 2, {Bytes{1, 2, 3, 4, 5, 6}, Bytes{7, 8, 9, 10, 11, 12}});
  own.UseOwnBuffer(true);
  CIReadPipe ownPipe(&own, nullptr);
  ownPipe.Open();
  const Drained o = ReadAll(ownPipe);
  ASSERT_EQ(2u, o.lines.size());
  EXPECT_EQ((Bytes{7, 8, 9, 10, 11, 12}), o.lines[1].bytes);
  EXPECT_EQ(3, o.lines[1].distance);
}

class ReadPipeOverFile : public rastra_test::CoreTest {};

TEST_F(ReadPipeOverFile, AStandardInputDeviceEndingWithoutAnErrorStillGivesTheHeldLines) {
  const std::string path = Path("three.tif");
  std::vector<rastra_test::Bytes> rows;
  for (int y = 0; y < 3; ++y) rows.push_back(rastra_test::Bytes(10, static_cast<uint8_t>(50 * (y + 1))));
  ASSERT_EQ(0, raster_test::WriteImage(path, CI_TYPE_TIFF, rastra_test::Desc(CI_KIND_GREY), rows));
  CIStdInputDevice device(CXString(path.c_str()));
  ASSERT_EQ(1, device.Open()) << device.GetLastError();
  CIReadPipe pipe(&device, nullptr);
  pipe.AddFilter(new HoldOne);
  pipe.Open();
  const Drained d = ReadAll(pipe);
  ASSERT_EQ(3u, d.lines.size());
  for (int y = 0; y < 3; ++y) EXPECT_EQ(Fill(10, 50 * (y + 1)), d.lines[static_cast<std::size_t>(y)].bytes);
  EXPECT_EQ(CI_ERR_END_OF_DATA, pipe.GetLastError());
  pipe.Close();
  device.Close();
}

TEST(ReadPipe, ADeviceFailureEndsReadWithTheDevicesCode) {
  MemoryInputDevice device(CI_DT_GREY, 4, 5);
  device.FailFrom(2, CI_ERR_READ);
  CIReadPipe pipe(&device, nullptr);
  pipe.Open();
  const Drained d = ReadAll(pipe);
  EXPECT_EQ(2u, d.lines.size());
  EXPECT_EQ(CI_ERR_READ, pipe.GetLastError());

  // A device that fails at once: the filters are never sized.
  MemoryInputDevice broken(CI_DT_GREY, 4, 5);
  broken.FailFrom(0, CI_ERR_READ_TIMEOUT);
  CIReadPipe first(&broken, nullptr);
  auto* filter = new Tagging("t", nullptr);
  first.AddFilter(filter);
  first.Open();
  EXPECT_EQ(0u, ReadAll(first).lines.size());
  EXPECT_EQ(CI_ERR_READ_TIMEOUT, first.GetLastError());
  EXPECT_EQ(0, filter->opens);
}

// A head filter that fails with a code ends Read with that code; the lines
// before it were handed out and reading may go on after it.
TEST(ReadPipe, AFilterFailureEndsReadWithTheFiltersCode) {
  MemoryInputDevice device(CI_DT_GREY, 4, 4);
  CIReadPipe pipe(&device, nullptr);
  pipe.AddFilter(new FailAt(2, CI_ERR_DATA_TYPE));
  pipe.Open();
  Drained d = ReadAll(pipe);
  ASSERT_EQ(1u, d.lines.size());
  EXPECT_EQ(CI_ERR_DATA_TYPE, pipe.GetLastError());
  d = ReadAll(pipe);
  ASSERT_EQ(2u, d.lines.size());
  EXPECT_EQ(Fill(4, 3), d.lines[0].bytes);
  EXPECT_EQ(CI_ERR_END_OF_DATA, pipe.GetLastError());
}

TEST(ReadPipe, OpenAfterCloseSizesTheFiltersAgain) {
  MemoryInputDevice device(CI_DT_GREY, 4, 2);
  CIReadPipe pipe(&device, nullptr);
  auto* filter = new Tagging("t", nullptr);
  pipe.AddFilter(filter);
  pipe.Open();
  EXPECT_EQ(2u, ReadAll(pipe).lines.size());
  EXPECT_EQ(1, filter->opens);
  pipe.Close();
  EXPECT_GE(device.cancels, 1);
  device.Rewind();
  pipe.Open();
  EXPECT_EQ(2u, ReadAll(pipe).lines.size());
  EXPECT_EQ(2, filter->opens);
}

// Close aborts (cancelling the device), flushes and deletes what is queued
// (ASan reports a leak otherwise); deleting a pipe deletes its queue too.
TEST(ReadPipe, CloseAndDeletionFreeQueuedLines) {
  MemoryInputDevice device(CI_DT_GREY, 8, 5);
  CIReadPipe pipe(&device, nullptr);
  pipe.AddFilter(new HoldOne);
  pipe.Open();
  unsigned char* buffer = nullptr;
  CIImageData* line = nullptr;
  ASSERT_EQ(1, pipe.Read(&buffer, &line));
  delete[] buffer;
  delete line;
  EXPECT_EQ(1, pipe.Close());
  EXPECT_EQ(1, device.cancels);
  EXPECT_EQ(0, pipe.Read(&buffer, &line));

  auto* left = new CIReadPipe(&device, nullptr);
  device.Rewind();
  left->AddFilter(new HoldOne);
  left->Open();
  ASSERT_EQ(1, left->Read(&buffer, &line));
  delete[] buffer;
  delete line;
  delete left;
}

// ---- write pipe ----

TEST(WritePipe, LinesGoThroughTheFiltersIntoTheDeviceAndStayTheWriters) {
  CaptureOutputDevice out;
  CIWritePipe pipe(&out, nullptr);
  pipe.AddFilter(new HoldOne);
  pipe.Open(16);
  Bytes grey = Fill(8, 1);
  CIImageData line = LineOver(grey, CI_DT_GREY, 8);
  // The held line was taken: 1, no error.
  EXPECT_EQ(1, pipe.Write(&line));
  EXPECT_EQ(CI_ERR_NONE, pipe.GetLastError());
  EXPECT_EQ(0u, out.lines.size());
  grey.assign(8, 2);
  EXPECT_EQ(1, pipe.Write(&line));
  EXPECT_EQ(Fill(8, 2), grey);  // never changed in place
  pipe.Flush();
  ASSERT_EQ(2u, out.lines.size());
  EXPECT_EQ(Fill(8, 1), out.lines[0].bytes);
  EXPECT_EQ(Fill(8, 2), out.lines[1].bytes);
}

TEST(WritePipe, ARefusedWriteReturnsZeroWithTheDevicesCode) {
  CaptureOutputDevice out;
  out.FailFromLine(1);
  CIWritePipe pipe(&out, nullptr);
  pipe.Open(8);
  Bytes grey = Fill(8, 1);
  CIImageData line = LineOver(grey, CI_DT_GREY, 8);
  EXPECT_EQ(0, pipe.Write(&line));
  EXPECT_EQ(CI_ERR_WRITE, pipe.GetLastError());
  EXPECT_EQ(CI_ERR_WRITE, pipe.GetTail()->GetLastError());
}

// A disk that fills at line 50 under a chain of filters: the code travels
// back through each of them to the pipe.
TEST(WritePipe, ADiskFullUnderAChainReachesThePipe) {
  CaptureOutputDevice out;
  out.FailFromLine(50);
  CIWritePipe pipe(&out, nullptr);
  auto* widen = new Tagging("widen", nullptr, 2.0);
  auto* turn = new Tagging("turn", nullptr);
  pipe.AddFilter(turn);
  pipe.AddFilter(widen);
  pipe.Open(100);
  Bytes grey = Fill(100, 7);
  CIImageData line = LineOver(grey, CI_DT_GREY, 100);
  int written = 0;
  while (written < 100 && pipe.Write(&line)) ++written;
  EXPECT_EQ(49, written);
  EXPECT_EQ(CI_ERR_WRITE, pipe.GetLastError());
  EXPECT_EQ(CI_ERR_WRITE, widen->GetLastError());
  EXPECT_EQ(CI_ERR_WRITE, turn->GetLastError());
  EXPECT_EQ(49u, out.lines.size());
}

TEST(WritePipe, AbortCancelsTheOutputDevice) {
  for (bool written : {false, true}) {
    CaptureOutputDevice out;
    CIWritePipe pipe(&out, nullptr);
    pipe.AddFilter(new HoldOne);
    pipe.Open(8);
    Bytes grey = Fill(8, 1);
    CIImageData line = LineOver(grey, CI_DT_GREY, 8);
    if (written) pipe.Write(&line);
    EXPECT_EQ(1, pipe.Abort());
    EXPECT_EQ(1, out.cancels);
  }
}

// ---- read-write pipe ----

TEST(ReadWritePipe, ReadingAnEmptyPipeGivesNothingAndSetsNothing) {
  CIReadWritePipe pipe(nullptr);
  pipe.Open(10);
  unsigned char* buffer = nullptr;
  CIImageData* line = nullptr;
  EXPECT_EQ(0, pipe.Read(&buffer, &line));
  EXPECT_EQ(CI_ERR_NONE, pipe.GetLastError());
  EXPECT_EQ(0, pipe.LinesReady());
}

// Closing with 5 queued lines frees them all (ASan reports a leak
// otherwise); the pipe is empty afterwards.
TEST(ReadWritePipe, ClosingWithQueuedLinesFreesThem) {
  CIReadWritePipe pipe(nullptr);
  pipe.AddFilter(new HoldOne);
  pipe.Open(100);
  Bytes rgb = Fill(30, 9);
  CIImageData line = LineOver(rgb, CI_DT_RGB, 10);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(1, pipe.Write(&line));
  EXPECT_EQ(5, pipe.LinesReady());
  EXPECT_EQ(1, pipe.Close());
  EXPECT_EQ(0, pipe.LinesReady());
}

// Every data type comes back as it went in, in a buffer of its own; the
// colour planes of type 4096 are kept one after the other.
TEST(ReadWritePipe, EveryDataTypeIsQueuedAsACopy) {
  struct Case {
    int type;
    int width;
    Bytes bytes;
  };
  const Bytes rl = RunLength({0, 0, 1, 1, 1});
  for (const Case& c : {Case{CI_DT_RUNLENGTH, 5, rl}, Case{CI_DT_PACKED, 10, {0xf0, 0xc0}},
                        Case{CI_DT_RGB, 2, {1, 2, 3, 4, 5, 6}}, Case{CI_DT_BGR, 2, {1, 2, 3, 4, 5, 6}},
                        Case{CI_DT_PAL16_RGB, 3, {0x12, 0x30}}, Case{CI_DT_PAL256_BGR, 1, {7}},
                        Case{CI_DT_GREY, 0, {}}}) {
    SCOPED_TRACE(c.type);
    CIReadWritePipe pipe(nullptr);
    pipe.Open(64);
    Bytes source = c.bytes;
    source.resize(std::max<std::size_t>(source.size(), 3));
    CIImageData line = LineOver(source, c.type, c.width);
    ASSERT_EQ(1, pipe.Write(&line));
    std::fill(source.begin(), source.end(), 0xAA);
    const Drained d = ReadAll(pipe);
    ASSERT_EQ(1u, d.lines.size());
    EXPECT_EQ(c.bytes, d.lines[0].bytes);
    EXPECT_EQ(c.width, d.lines[0].width);
    EXPECT_EQ(c.type, d.lines[0].dataType);
  }
  Bytes r = {1, 2}, g = {3, 4}, b = {5, 6};
  CIImageData planes(r.data(), g.data(), b.data(), 2, 1, CI_DT_PLANES);
  CIReadWritePipe pipe(nullptr);
  pipe.Open(8);
  ASSERT_EQ(1, pipe.Write(&planes));
  const Drained d = ReadAll(pipe);
  ASSERT_EQ(1u, d.lines.size());
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6}), d.lines[0].bytes);
}

TEST(ReadWritePipe, AFilterFailureReturnsZeroWithItsCode) {
  CIReadWritePipe pipe(nullptr);
  pipe.AddFilter(new FailAt(1, CI_ERR_DATA_TYPE));
  pipe.Open(8);
  Bytes grey = Fill(8, 1);
  CIImageData line = LineOver(grey, CI_DT_GREY, 8);
  EXPECT_EQ(0, pipe.Write(&line));
  EXPECT_EQ(CI_ERR_DATA_TYPE, pipe.GetLastError());
  EXPECT_EQ(1, pipe.Write(&line));
}

// ---- filter bag ----

TEST(FilterBag, LinesGoInAtTheHeadAndComeOutOfTheTailWithTheThreadsLastError) {
  CIFilterBag bag;
  bag.AddFilter(new FailAt(2, CI_ERR_DATA_TYPE));
  bag.AddFilter(new HoldOne);
  Bytes grey = Fill(8, 4);
  CIImageData line = LineOver(grey, CI_DT_GREY, 8);
  ::SetLastError(99);
  EXPECT_EQ(0, bag.Put(&line));  // held
  EXPECT_EQ(0u, ::GetLastError());
  EXPECT_EQ(1, bag.Put(&line));
  EXPECT_EQ(0u, ::GetLastError());
  EXPECT_EQ(0, bag.Put(&line));  // the held line fails below
  EXPECT_EQ(static_cast<DWORD>(CI_ERR_DATA_TYPE), ::GetLastError());
  EXPECT_EQ(1, bag.LinesReady());
  unsigned char* buffer = nullptr;
  CIImageData* out = nullptr;
  ASSERT_EQ(1, bag.Get(&buffer, &out));
  EXPECT_EQ(Fill(8, 4), Capture(*out).bytes);
  delete[] buffer;
  delete out;
  EXPECT_EQ(0, bag.Get(&buffer, &out));
  EXPECT_EQ(static_cast<DWORD>(CI_ERR_END_OF_DATA), ::GetLastError());
}

// ---- tails ----

TEST(FilterTails, TheQueueTailGivesEndOfDataWhenEmptyAndTheOutputTailNeedsADevice) {
  CIFilterDQTail queue;
  CIImageData* line = nullptr;
  unsigned char* buffer = nullptr;
  EXPECT_EQ(0, queue.Get(&line, &buffer));
  EXPECT_EQ(CI_ERR_END_OF_DATA, queue.GetLastError());
  EXPECT_EQ(0, queue.Put(nullptr));
  EXPECT_EQ(CI_ERR_PIPE, queue.GetLastError());

  CIFilterODTail nowhere(nullptr);
  Bytes grey = Fill(2, 1);
  CIImageData l = LineOver(grey, CI_DT_GREY, 2);
  EXPECT_EQ(0, nowhere.Put(&l));
  EXPECT_EQ(CI_ERR_PIPE, nowhere.GetLastError());
  EXPECT_EQ(1, nowhere.Abort());

  CaptureOutputDevice out;
  CIPalette bw(0, 1);
  out.SetPalette(&bw);
  CIFilterODTail tail(&out);
  EXPECT_EQ(out.GetPalette(), tail.GetPalette());
}

// The queue keeps a copy of each line, its bytes in a buffer of its own:
// planes one after the other, and at least the three bytes a line points
// its colours at, those past a shorter line's bytes cleared.
TEST(FilterTails, TheQueueKeepsACopyOfEachLine) {
  Bytes grey = Fill(5, 7), one = {0xAB}, r = {1, 2}, g = {3, 4}, b = {5, 6};
  CIImageData planes(r.data(), g.data(), b.data(), 2, 1, CI_DT_PLANES);
  struct Case {
    const char* name;
    CIImageData line;
    Bytes stored;
  };
  const Case cases[] = {
      {"grey", LineOver(grey, CI_DT_GREY, 5), grey},
      {"a line of one byte", LineOver(one, CI_DT_GREY, 1), {0xAB, 0, 0}},
      {"planes", planes, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CIFilterDQTail queue;
    CIImageData line = c.line;
    ASSERT_EQ(1, queue.Put(&line));
    CIImageData* copy = nullptr;
    unsigned char* buffer = nullptr;
    ASSERT_EQ(1, queue.Get(&copy, &buffer));
    EXPECT_NE(buffer, line.GetBuffer());
    EXPECT_EQ(Bytes(buffer, buffer + c.stored.size()), c.stored);
    EXPECT_EQ(copy->GetWidth(), line.GetWidth());
    delete[] buffer;
    delete copy;
  }
}

}  // namespace
