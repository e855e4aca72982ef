/*
 * Passes colour read-outs on to bars that the main frame owns, and does nothing when there is no
 * main frame.
 */
#include "frame/color_readout.h"

#include "frame/main_frame.h"

BOOL SetColorInfoText(LPCSTR text) {
  CMainFrame* frame = QivMainFrame();
  if (!frame) return FALSE;
  frame->ViewStatusBar().SetPane2Text(text);
  return TRUE;
}

void SetSwatchColor(int red, int green, int blue) {
  if (CMainFrame* frame = QivMainFrame()) frame->FeatureBar().SetColor(red, green, blue);
}
