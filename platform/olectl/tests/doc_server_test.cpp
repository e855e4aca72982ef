// The template server as the frame layer's document server: documents of
// its template get an empty dispatch object for their life.
#include <gtest/gtest.h>

#include "olectl_test_support.h"
#include "pf/afxdisp.h"

namespace {

// Checks how COleTemplateServer serves documents once a template is connected to it. Connecting
// makes the server the one that COleDocument::GetServer returns. From then on a new document of
// that template gets a dispatch object, which is released when the document closes or the server
// is destroyed. The tests follow this through two counts, the documents served and the live
// objects, and through GetDocumentDispatch.
const CLSID CLSID_PfServedDocument = {0x6C1B7A30, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xC0, 0x02}};

// The program's kind of template: a frame-layer template that is also the
// interface the server is connected with.
class ServedTemplate : public CMultiDocTemplate, public IPfOleDocTemplate {
 public:
  // The document class is left to the test, so the same kind of template can make COleDocument or
  // plain CDocument objects.
  explicit ServedTemplate(CRuntimeClass* documentClass)
      : CMultiDocTemplate(1, documentClass, RUNTIME_CLASS(CFrameWnd), nullptr) {}
  CString OleProgId() const override { return "PFTEST.ServedDocument"; }
  CString OleTypeName() const override { return "Served Document"; }
};

class DocumentServer : public ::testing::Test {
 protected:
  void SetUp() override { AfxOleInit(); }
  // The server pointer is static and outlives a test, so it is reset to keep one test's server
  // from reaching the next.
  void TearDown() override { COleDocument::SetServer(nullptr); }

  // A new document of `docTemplate`, as OpenDocumentFile makes it.
  static CDocument* NewDocument(CDocTemplate& docTemplate) {
    // Creating and initialising are separate steps, and null comes back if either of them fails.
    CDocument* document = docTemplate.CreateNewDocument();
    if (document && !document->OnNewDocument()) return nullptr;
    return document;
  }
};

TEST_F(DocumentServer, ADocumentOfTheConnectedTemplateIsServedWhileItLives) {
  // Declared before the server, so the server is destroyed first and the template outlives the
  // connection to it.
  ServedTemplate served(RUNTIME_CLASS(COleDocument));
  COleTemplateServer server;
  EXPECT_EQ(COleDocument::GetServer(), nullptr) << "an unconnected server serves nothing";
  server.ConnectTemplate(CLSID_PfServedDocument, &served, FALSE);
  ASSERT_NE(COleDocument::GetServer(), nullptr) << "connecting joins the frame layer";

  // Counts are compared with this starting value, so objects that already exist do not matter.
  const LONG before = server.ObjectCount();
  auto* document = dynamic_cast<COleDocument*>(NewDocument(served));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(server.ServedDocumentCount(), 1);
  EXPECT_EQ(server.ObjectCount(), before + 1);

  PfComPtr<IDispatch> face;
  ASSERT_EQ(server.GetDocumentDispatch(document, reinterpret_cast<IDispatch**>(&face)), S_OK);
  ASSERT_NE(face.Get(), nullptr);
  DISPID id = 0;
  EXPECT_EQ(PfDispIdOfName(face.Get(), "Anything", &id), DISP_E_UNKNOWNNAME) << "the dispatch table is empty";
  EXPECT_EQ(PfDispInvoke(face.Get(), 1, DISPATCH_METHOD, nullptr, 0, nullptr), DISP_E_MEMBERNOTFOUND);

  // Closing lets go of the server's reference; the caller's keeps the object.
  document->OnCloseDocument();
  EXPECT_EQ(server.ServedDocumentCount(), 0);
  EXPECT_EQ(server.ObjectCount(), before + 1);
  face.Reset();
  EXPECT_EQ(server.ObjectCount(), before);
}

TEST_F(DocumentServer, DocumentsOfOtherTemplatesOrOtherClassesAreNotServed) {
  ServedTemplate served(RUNTIME_CLASS(COleDocument));
  // Makes the right class of document, but the template is not connected and lacks
  // IPfOleDocTemplate. The next one has the interface but makes plain documents.
  CMultiDocTemplate plainOle(2, RUNTIME_CLASS(COleDocument), RUNTIME_CLASS(CFrameWnd), nullptr);
  ServedTemplate plainDocument(RUNTIME_CLASS(CDocument));
  COleTemplateServer server;
  server.ConnectTemplate(CLSID_PfServedDocument, &served, FALSE);

  struct Case {
    const char* what;
    CDocTemplate* docTemplate;
  };
  for (const Case& c : {Case{"an OLE document of a template the server does not know", &plainOle},
                        Case{"a plain document of a template of the server's kind", &plainDocument}}) {
    SCOPED_TRACE(c.what);
    CDocument* document = NewDocument(*c.docTemplate);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(server.ServedDocumentCount(), 0);
    PfComPtr<IDispatch> face;
    // For the plain CDocument the cast gives null, so this also covers asking for the dispatch of
    // a null document.
    EXPECT_EQ(server.GetDocumentDispatch(dynamic_cast<COleDocument*>(document), reinterpret_cast<IDispatch**>(&face)),
              E_FAIL);
    document->OnCloseDocument();
  }
}

TEST_F(DocumentServer, AServerThatGoesReleasesItsDocumentsAndLeavesTheFrameLayer) {
  ServedTemplate served(RUNTIME_CLASS(COleDocument));
  // Read through a short-lived server, because the count must be known before the server under
  // test exists. `counter` reads it again afterwards.
  const LONG before = [] {
    COleTemplateServer probe;
    return probe.ObjectCount();
  }();
  COleDocument* document = nullptr;
  {
    // The inner scope destroys the server while the document is still open.
    COleTemplateServer server;
    server.ConnectTemplate(CLSID_PfServedDocument, &served, FALSE);
    document = dynamic_cast<COleDocument*>(NewDocument(served));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(server.ObjectCount(), before + 1);
  }
  EXPECT_EQ(COleDocument::GetServer(), nullptr) << "no dangling server in the frame layer";
  COleTemplateServer counter;
  EXPECT_EQ(counter.ObjectCount(), before) << "the server's objects went with it";
  document->OnCloseDocument();  // reaches no server
}

}  // namespace
