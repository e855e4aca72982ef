// The read side of the scanning road as the control owns it: the read pipe
// with its detectors, the pass that carries the lines and the read thread
// that runs it. The thread is declared last, so it is stopped and joined
// before the pass and the pipe it uses are freed.
//
// The window thread opens, closes and replaces the pipe and the detectors
// only while the thread is paused (Pause returned).
#pragma once

#include <memory>

#include "scan_read_pass.h"
#include "scan_read_pipe.h"
#include "scan_read_thread.h"

// What the control does with the lines (on the read thread).
class CScanReadRoadOwner {
 public:
  virtual ~CScanReadRoadOwner() = default;
  virtual CXStateWord GetScanState() const = 0;
  virtual WPARAM GetLineEventWidth(const CIImageData& line) = 0;
  // A pre-step's line before it goes to the detectors: progress, the scan
  // panel's prescan (steps 1, 2), the preview (step 3).
  virtual void FeedAutoStep(CIImageData& line) = 0;
  virtual void InsertIntoPreview(CIImageData& line) = 0;
  // The end of the data the spy filter saw; the preview's answer.
  virtual int PreviewDataEnded() = 0;
  virtual bool WriteLine(CIImageData& line) = 0;
};

class CScanReadRoad : private CScanReadPassRunner, private CScanReadPassOwner {
 public:
  explicit CScanReadRoad(CScanReadRoadOwner& owner);
  ~CScanReadRoad() override;
  CScanReadRoad(const CScanReadRoad&) = delete;
  CScanReadRoad& operator=(const CScanReadRoad&) = delete;

  CScanReadThread& Thread() { return m_thread; }
  CScanReadPipe& Pipe() { return m_pipe; }

  // Opens the read pipe over the input device (opened by the caller, and
  // outliving the pipe) with the filters of the request; the spy filter
  // reports to the pass. False when it cannot be opened.
  bool OpenReadPipe(CFInputDevice& input, CIPalette* palette, int dataType, const ReadPipeRequest& request);
  // Closes the pipe; its close result, 0 when there was none.
  int CloseReadPipe();

 private:
  ReadPassResult RunReadPass() override;
  CXStateWord GetScanState() const override;
  std::unique_ptr<ScanRoadLine> ReadLine() override;
  bool IsEndOfData() override;
  WPARAM GetLineEventWidth(const CIImageData& line) override;
  void FeedAutoStep(CIImageData& line) override;
  void InsertIntoPreview(CIImageData& line) override;
  int PreviewDataEnded() override;
  bool WriteLine(CIImageData& line) override;

  CScanReadRoadOwner& m_owner;
  CScanReadPipe m_pipe;
  CFInputDevice* m_input = nullptr;
  std::unique_ptr<CScanReadPass> m_pass;
  CScanReadThread m_thread;
};
