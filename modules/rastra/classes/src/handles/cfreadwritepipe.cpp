/*
 * Extends CFPipe for a pipe that is both written to and read from: lines go in through Write and
 * come out through Read, with LinesReady and Flush forwarded alongside.
 */
#include "rastra_cfreadwritepipe.h"

#include "rastra_readwritepipe.h"

CFReadWritePipe::CFReadWritePipe(void* pipe) : CFPipe(static_cast<CIReadWritePipe*>(pipe)) {}

// CFPipe does not delete the pipe, so this handle must do it, through the derived type.
CFReadWritePipe::~CFReadWritePipe() { delete Object(); }

// The downcast is unchecked but holds, because the constructor stores only a CIReadWritePipe.
CIReadWritePipe* CFReadWritePipe::Object() const { return static_cast<CIReadWritePipe*>(Pipe()); }

int CFReadWritePipe::GetLastError() { return Object()->GetLastError(); }
int CFReadWritePipe::GetWarning(int restart) { return Object()->GetWarning(restart); }
int CFReadWritePipe::CheckForWarning(int code) {
  return Object()->CheckForWarning(static_cast<CIErrorCode>(code));
}
void CFReadWritePipe::InvokeErrorMessage(int code) { Object()->InvokeErrorMessage(code); }

int CFReadWritePipe::Read(unsigned char** buffer, CIImageData** line) { return Object()->Read(buffer, line); }
int CFReadWritePipe::Write(CIImageData* line) { return Object()->Write(line); }
int CFReadWritePipe::Flush() { return Object()->Flush(); }
int CFReadWritePipe::LinesReady() { return Object()->LinesReady(); }
int CFReadWritePipe::Open(int size) { return Object()->Open(size); }
int CFReadWritePipe::Close() { return Object()->Close(); }
int CFReadWritePipe::Abort() { return Object()->Abort(); }
