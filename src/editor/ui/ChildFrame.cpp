#include "editor/ui/ChildFrame.h"

#include "editor/PicDoc.h"
#include "editor/ui/PicView.h"
#include "platform/CodePage.h"

CChildFrame::CChildFrame(std::unique_ptr<CPicDoc> doc, QWidget* parent)
    : QMdiSubWindow(parent),
      m_doc(std::move(doc))
{
    setObjectName("ChildFrame");
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_doc) {
        m_doc->titleChanged = [this](const std::string& title) { setWindowTitle(CCodePage::ToQString(title)); };
        setWindowTitle(CCodePage::ToQString(m_doc->GetTitle()));
    }
}

CChildFrame::~CChildFrame()
{
    // The view goes before the document it shows, then the document (which
    // tells the screen and the template it is gone).
    if (m_view) {
        setWidget(nullptr);
        delete m_view;
        m_view = nullptr;
    }
    if (m_doc)
        m_doc->titleChanged = nullptr;
    m_doc.reset();
    if (closed)
        closed();
}

void CChildFrame::SetView(CPicView* view)
{
    m_view = view;
    setWidget(view);
}
