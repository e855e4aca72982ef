// The scan control's scan input device: the meeting point of the scanner
// library and the image library on the scanning road. The scanner interface
// tells it the image format and hands it the ring of scan data; a read pipe
// of the image library reads lines from it, which it takes block by block
// out of the ring into its line buffer and hands out one at a time.
//
// Read states: kReadStarting (a scan started, no block taken yet),
// kReadNoData (the end block was met, or no scan has started), kReadReading.
// The scanner thread sets the state and the ring; the control's read thread
// reads. The state is atomic and the ring with the line buffer sit under one
// lock, so a ring handed over while a read runs waits for that read.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "plexor_buffer.h"
#include "plexor_interface.h"
#include "rastra_inputdevice.h"

enum ScanReadState : int {
  kReadStarting = 0,
  kReadNoData = 1,
  kReadReading = 2,
};

class CScanInputDevice : public CIInputDevice, public CSIScanInputDevice {
 public:
  // Read state kReadNoData, no ring, no line buffer.
  CScanInputDevice();
  ~CScanInputDevice() override;

  // ---- What the scanner interface calls.
  // Nothing.
  void OnOptionSetApplied(int width, int length, eDataType type) override;
  // The image format of the coming scan: data type, width and height, the
  // maximum line size; bilevel types get the palette black (0), white (1),
  // grey the 256-step ramp, other types keep theirs. The read state becomes
  // kReadNoData.
  void OnModeChanged(int width, int height, eDataType type) override;
  // The real line width; the maximum line size follows it.
  void SetActualLineWidth(int pixels) override;
  // Keeps the ring. The line buffer is made with the block size the first
  // time and made anew whenever a larger block size comes, so a block is
  // never cut.
  void SetScanDataBuffer(CSScanDataBuffer* buffer, int blockSize) override;
  // The read state (the scanner interface gives kReadStarting when a scan,
  // prescan or halt scan starts).
  void SetReadPipeState(eReadPipeState state) override;

  ScanReadState GetReadState() const { return static_cast<ScanReadState>(m_readState.load()); }
  // The line buffer's size in bytes; 0 before the first ring.
  int GetLineBufferSize() const;

 protected:
  int DevOpen(int mode) override;
  int DevClose() override;
  // The next line of the scan into `line` (pointing into the line buffer):
  // 1, or 0 with CI_ERR_END_OF_DATA (no scan, or its end block),
  // CI_ERR_READ_TIMEOUT (no block came in time).
  int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) override;
  // Seeking is never possible: 0 with CI_ERR_SEEK.
  int DevSeek(LONG line, int whence) override;
  int DevHasOwnBuffer() override;
  int DevGetMaxBufferSize() override;
  CIDeviceOptions* DevGetDeviceOptions() override;

 private:
  // Takes the next block out of the ring (under m_lock): 1 a data block,
  // -1 the end block, 0 nothing in time or no ring.
  int FillLineBuffer();
  // The next line of the line buffer into `line`; 0 when it is used up.
  int TakeLine(CIImageData* line);

  std::atomic<int> m_readState{kReadNoData};
  mutable std::mutex m_lock;  // guards the ring and the line buffer
  CSScanDataBuffer* m_ring = nullptr;
  std::unique_ptr<CSLineBuffer> m_lineBuffer;
};
