/*
 * Adds reading, opening, closing and status calls to the filter building of CFPipe, for a pipe
 * that is read from.
 */
#include "rastra_cfreadpipe.h"

#include "rastra_readpipe.h"

CFReadPipe::CFReadPipe(void* pipe) : CFPipe(static_cast<CIReadPipe*>(pipe)) {}

// The base destructor leaves the pipe alone, so it is deleted here, while the base part that
// stores the pointer still exists.
CFReadPipe::~CFReadPipe() { delete Object(); }

CIReadPipe* CFReadPipe::Object() const { return static_cast<CIReadPipe*>(Pipe()); }

int CFReadPipe::GetLastError() { return Object()->GetLastError(); }
int CFReadPipe::GetWarning(int restart) { return Object()->GetWarning(restart); }
int CFReadPipe::CheckForWarning(int code) { return Object()->CheckForWarning(static_cast<CIErrorCode>(code)); }
void CFReadPipe::InvokeErrorMessage(int code) { Object()->InvokeErrorMessage(code); }

int CFReadPipe::Read(unsigned char** buffer, CIImageData** line) { return Object()->Read(buffer, line); }
int CFReadPipe::Open() { return Object()->Open(); }
int CFReadPipe::Close() { return Object()->Close(); }
int CFReadPipe::Abort() { return Object()->Abort(); }
