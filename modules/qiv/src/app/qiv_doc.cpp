/*
 * Lets the document close only when neither the image view nor the feature view refuses, and
 * defines the template that joins document, child frame and view under one server name.
 */
#include "app/qiv_doc.h"

#include "frame/child_frame.h"
#include "frame/main_frame.h"
#include "views/ocx_histogram.h"
#include "views/ocx_view.h"

IMPLEMENT_DYNCREATE(CQivDoc, COleDocument)

CQivDoc::CQivDoc() = default;

CQivDoc::~CQivDoc() = default;

void CQivDoc::OnCloseDocument() {
  if (CMainFrame* frame = QivMainFrame()) {
    COcxView* image = frame->ImageView();
    // The image is asked first; its refusal returns before the LUT question and before the base
    // class closes anything.
    if (image && image->IsCreated() && image->IsControlActive() && !image->CanCloseImage(kImageCloseAsk)) return;
    COcxHistogram* feature = frame->FeatureView();
    if (feature && feature->IsCreated() && feature->IsSavePromptArmed() && !feature->CanCloseLut()) return;
  }
  COleDocument::OnCloseDocument();
}

CQivDocTemplate::CQivDocTemplate(UINT id, CRuntimeClass* viewClass)
    : CMultiDocTemplate(id, RUNTIME_CLASS(CQivDoc), RUNTIME_CLASS(CChildFrame), viewClass) {}

CString CQivDocTemplate::OleProgId() const { return "QIVW.Document"; }

CString CQivDocTemplate::OleTypeName() const { return "QIVW Document"; }
