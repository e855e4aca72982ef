// The read pipe: pulls lines from an input device through its filters and
// hands the finished lines to its caller (the scan control's read thread).
//
// Each line Read hands out is a new[] buffer and a new CIImageData that the
// caller deletes. The end of the device's data (a read failing with error CI_ERR_END_OF_DATA (8),
// or with error CI_ERR_NONE (0) as a file device ends) flushes the filters, so that the
// lines they held come out; after the last of them Read returns 0 with
// error CI_ERR_END_OF_DATA (8). A head filter that fails ends Read with its code; a device that
// fails otherwise ends it with the device's code.
#pragma once

#include "rastra_errorstatus.h"
#include "rastra_export.h"
#include "rastra_filtertails.h"
#include "rastra_inputdevice.h"
#include "rastra_pipe.h"

class RASTRA_API CIReadPipe : public CIPipe, public CIErrorStatus {
 public:
  // Over `input` (not owned); the tail is a queue. Closed until Open.
  CIReadPipe(CIInputDevice* input, CIPalette* palette);
  ~CIReadPipe() override;

  // Starts reading; the next line sizes the filters again. 1.
  int Open();
  // The next finished line into *line and *buffer (both null on failure).
  // 0 without error on a pipe that is not open (never opened or closed).
  int Read(unsigned char** buffer, CIImageData** line);
  // Aborts (cancelling the input device), flushes, deletes every queued
  // line; the pipe is closed. 1.
  int Close();
  // Cancels the input device, then the filters' abort. 1.
  int Abort() override;
  // The input device's largest line times the filters' factors.
  int GetMaxBufferSize(int width) override;
  CIInputDevice* GetInputDevice() const { return m_input; }

 protected:
  // Flushes and deletes every queued line without aborting.
  void Reset();

 private:
  // kFlushed: the device has ended; the filters are flushed step by step
  // as their lines are taken.
  enum State { kOpened = 0, kReading = 1, kFlushed = 2, kClosed = 3 };
  CIFilterDQTail* Queue() const { return static_cast<CIFilterDQTail*>(GetTail()); }
  int TakeLine(unsigned char** buffer, CIImageData** line);

  CIInputDevice* m_input;
  int m_state = kClosed;
  bool m_handedWhileFlushing = false;  // the flush running passed lines on
};
