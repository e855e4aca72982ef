/*
 * Joins the read thread, the read pass and the read pipe into one road from the input device to
 * the owner. The thread calls RunReadPass, the pass asks back for state and lines, and this class
 * answers from the pipe or forwards to the owner. The owner's line handlers are therefore called
 * on the read thread.
 */
#include "scan_read_road.h"

#include "rastra_errorstatus.h"

// m_pass has to be built before m_thread, whose constructor starts the thread that reaches the
// pass through RunReadPass.
CScanReadRoad::CScanReadRoad(CScanReadRoadOwner& owner)
    : m_owner(owner),
      m_pass(std::make_unique<CScanReadPass>(static_cast<CScanReadPassOwner&>(*this), m_thread)),
      m_thread(static_cast<CScanReadPassRunner&>(*this)) {}

CScanReadRoad::~CScanReadRoad() {
  // The thread leaves before what it reads from goes.
  m_thread.Stop();
  m_pipe.DeleteDetectors();
  m_pipe.Close();
}

bool CScanReadRoad::OpenReadPipe(CFInputDevice& input, CIPalette* palette, int dataType,
                                 const ReadPipeRequest& request) {
  m_input = &input;
  // The spy gets the pass itself as its user pointer, which is what SpyLine casts back to.
  const ReadPipeSpy spy{m_pass.get(), &CScanReadPass::SpyLine};
  return m_pipe.Open(input, palette, PlanReadPipeFilters(request), FitFillOf(palette, dataType), spy);
}

int CScanReadRoad::CloseReadPipe() {
  const int result = m_pipe.Close();
  m_input = nullptr;
  return result;
}

ReadPassResult CScanReadRoad::RunReadPass() { return m_pass->Run(); }

CXStateWord CScanReadRoad::GetScanState() const { return m_owner.GetScanState(); }

std::unique_ptr<ScanRoadLine> CScanReadRoad::ReadLine() { return m_pipe.Read(); }

// False once the pipe is closed, because CloseReadPipe clears the input pointer.
bool CScanReadRoad::IsEndOfData() { return m_input && m_input->GetLastError() == CI_ERR_END_OF_DATA; }

WPARAM CScanReadRoad::GetLineEventWidth(const CIImageData& line) { return m_owner.GetLineEventWidth(line); }

void CScanReadRoad::FeedAutoStep(CIImageData& line) {
  m_owner.FeedAutoStep(line);
  m_pipe.PutIntoDetectors(line);
}

void CScanReadRoad::InsertIntoPreview(CIImageData& line) { m_owner.InsertIntoPreview(line); }

int CScanReadRoad::PreviewDataEnded() { return m_owner.PreviewDataEnded(); }

bool CScanReadRoad::WriteLine(CIImageData& line) { return m_owner.WriteLine(line); }
