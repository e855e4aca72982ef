/*
 * Passes writing calls to a CIWritePipe whose pointer is kept in the CFPipe base.
 */
#include "rastra_cfwritepipe.h"

#include "rastra_writepipe.h"

CFWritePipe::CFWritePipe(void* pipe) : CFPipe(static_cast<CIWritePipe*>(pipe)) {}

// Object() still works here because the CFPipe base is destroyed only after this body has run.
CFWritePipe::~CFWritePipe() { delete Object(); }

// The unchecked downcast rests on the constructor having given CFPipe a CIWritePipe.
CIWritePipe* CFWritePipe::Object() const { return static_cast<CIWritePipe*>(Pipe()); }

int CFWritePipe::GetLastError() { return Object()->GetLastError(); }
int CFWritePipe::GetWarning(int restart) { return Object()->GetWarning(restart); }
int CFWritePipe::CheckForWarning(int code) { return Object()->CheckForWarning(static_cast<CIErrorCode>(code)); }
void CFWritePipe::InvokeErrorMessage(int code) { Object()->InvokeErrorMessage(code); }

int CFWritePipe::Write(CIImageData* line) { return Object()->Write(line); }
int CFWritePipe::Flush() { return Object()->Flush(); }
int CFWritePipe::Open(int size) { return Object()->Open(size); }
int CFWritePipe::Abort() { return Object()->Abort(); }
