// One pass of the read thread: up to kLinesPerReadPass lines from the read
// pipe to the automatic pre-step's consumers, or to the preview and the
// output. While the machine waits for the first line of a prescan or scan,
// each line is first handed to the window as evLineRead (with its width) and
// the pass waits until the window has processed it, so the line meets the
// state that event set; no action ever runs on the read thread.
#pragma once

#include <memory>

#include "rastra_imagedata.h"
#include "scan_read_thread.h"
#include "x_state_machine.h"

// A line read from the read pipe: its buffer and its description, both new
// and freed with it.
struct ScanRoadLine {
  std::unique_ptr<unsigned char[]> buffer;
  std::unique_ptr<CIImageData> data;
};

// What the pass needs of the control.
class CScanReadPassOwner {
 public:
  virtual ~CScanReadPassOwner() = default;
  // The machine's current state (safe on any thread).
  virtual CXStateWord GetScanState() const = 0;
  // The next line from the read pipe, or null when none came.
  virtual std::unique_ptr<ScanRoadLine> ReadLine() = 0;
  // The pipe's input device reports the end of the data.
  virtual bool IsEndOfData() = 0;
  // evLineRead's parameter: 0 while the scan window is on, else the width.
  virtual WPARAM GetLineEventWidth(const CIImageData& line) = 0;
  // A line of an automatic pre-step: progress, scan panel, detectors (and
  // the preview for the black-and-white point step).
  virtual void FeedAutoStep(CIImageData& line) = 0;
  virtual void InsertIntoPreview(CIImageData& line) = 0;
  // The spy filter saw the end of the data: the preview is told; its answer.
  virtual int PreviewDataEnded() = 0;
  // Writes a scan line to the output device; false when that failed.
  virtual bool WriteLine(CIImageData& line) = 0;
};

class CScanReadPass {
 public:
  CScanReadPass(CScanReadPassOwner& owner, CScanReadThread& thread) : m_owner(owner), m_thread(thread) {}

  // Runs one pass on the read thread.
  ReadPassResult Run();

  // The read pipe's spy filter callback (user: the pass), on the read
  // thread: the line goes to the preview, announced as the first line of a
  // scan when the machine waits for one; end nonzero tells the preview
  // that the data ended.
  static void SpyLine(void* pass, CIImageData* line, int end);

 private:
  // Hands the line on by the state; false when writing it failed.
  bool Deliver(CIImageData& line);

  CScanReadPassOwner& m_owner;
  CScanReadThread& m_thread;
};
