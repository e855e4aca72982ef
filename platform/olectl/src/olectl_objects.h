// What the module's two kinds of class list share: taking over an object a
// class's creator has just made, as a control for COM or as a page for the
// control's properties verb.
#pragma once

#include "pf/afxctl.h"

// A new control: the asked interface of its COM identity (one reference),
// which owns it from then on. Anything else (a page) is deleted:
// E_NOINTERFACE, pages are handed out through the module, never by COM.
// A null target (the creator failed) gives E_OUTOFMEMORY.
HRESULT PfOleQueryNewControl(CCmdTarget* target, REFIID riid, void** object);

// A new page, handed to the caller, who deletes it. Anything else is
// disposed of (a control through its COM identity) and null is returned.
COlePropertyPage* PfOleTakeNewPage(CCmdTarget* target);
