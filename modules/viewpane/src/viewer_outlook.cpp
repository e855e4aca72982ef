// The Outlook command: an overview of the whole image through the outlook
// tool, which takes the place of the current tool in the one holder.
#include <new>

#include "method_vocabulary.h"
#include "tools/outlook_tool.h"
#include "viewer_ctrl.h"

bool CBxlViewerCtrl::Outlook() {
  // Needs an image, and no overview already running (it closes the gate).
  if (!MethodAvailable(kImageShown) || !m_holder) return FALSE;
  // The tool puts itself into the holder, which owns it from then on.
  return new (std::nothrow) COutlookTool(this, m_holder.get()) ? TRUE : FALSE;
}

