#include "editor/ui/ChildFrame.h"

#include "editor/PicDoc.h"
#include "editor/ui/PicView.h"
#include "platform/CodePage.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

CChildFrame::CChildFrame(std::unique_ptr<CPicDoc> doc, QWidget* parent)
    : QMdiSubWindow(parent),
      m_doc(std::move(doc))
{
    setObjectName("ChildFrame");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ScreenIcon());
    if (m_doc) {
        m_doc->titleChanged = [this](const std::string& title) { setWindowTitle(CCodePage::ToQString(title)); };
        setWindowTitle(CCodePage::ToQString(m_doc->GetTitle()));
    }
}

QIcon CChildFrame::ScreenIcon()
{
    // A panel screen: a dark bezel around a lit display.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(40, 40, 48));
    p.setBrush(QColor(70, 72, 84));
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 12), 2, 2);
    p.fillRect(QRect(2, 3, 12, 9), QColor(96, 160, 220));
    p.fillRect(QRect(5, 14, 6, 2), QColor(70, 72, 84));
    p.end();
    return QIcon(pixmap);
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
