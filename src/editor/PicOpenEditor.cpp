#include "editor/DocTemplate.h"

#include "editor/PicDoc.h"
#include "model/Pic.h"

#include <QDebug>

CPicDoc* CDocTemplate::OpenEditor(CPic* screen, void* treeItem)
{
    if (!screen)
        return nullptr;
    // An open screen answers with its document; bringing the window forward
    // is the caller's business.
    if (screen->m_openView)
        if (CPicDoc* doc = FindDocument(screen))
            return doc;
    auto doc = std::make_unique<CPicDoc>();
    doc->m_pPic = screen;
    doc->m_hTreeItem = treeItem;
    if (!doc->OnNewDocument()) {
        qDebug("%s", "CDocument::OnNewDocument returned FALSE.\n");
        return nullptr;
    }
    CPicDoc* raw = doc.get();
    CPicView* view = CreateEditor(std::move(doc));
    if (!view)
        return nullptr;
    screen->m_openView = view;
    return raw;
}
