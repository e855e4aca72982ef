// The one document of qiv. It holds no data; it exists because the views
// need a document, and it makes the program the automation server
// "QIVW.Document" with an empty interface.
#pragma once

#include "pf/afxdisp.h"

class CQivDoc : public COleDocument {
 public:
  CQivDoc();
  ~CQivDoc() override;
  DECLARE_DYNCREATE(CQivDoc)

  // Asks the save questions of a changed image and LUT first; a refusal
  // keeps the document open.
  void OnCloseDocument() override;
  // The document stays when its last view goes: the program closes it.
  void KeepWithoutViews() { m_bAutoDelete = FALSE; }
};

// A document template of qiv: the framework's MDI template that the
// automation server knows as "QIVW.Document".
class CQivDocTemplate : public CMultiDocTemplate, public IPfOleDocTemplate {
 public:
  CQivDocTemplate(UINT id, CRuntimeClass* viewClass);
  CString OleProgId() const override;
  CString OleTypeName() const override;
};
