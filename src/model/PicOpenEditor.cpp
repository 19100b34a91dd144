#include "model/Pic.h"

#include "editor/DocTemplate.h"
#include "editor/PicDoc.h"

#include <QDebug>

CPicDoc* CPic::OpenEditor(CDocTemplate* docTemplate, void* treeItem)
{
    if (!docTemplate)
        return nullptr;
    // An open screen answers with its document; bringing the window forward
    // is the caller's business.
    if (m_openView)
        if (CPicDoc* doc = docTemplate->FindDocument(this))
            return doc;
    auto doc = std::make_unique<CPicDoc>();
    doc->m_pPic = this;
    doc->m_hTreeItem = treeItem;
    if (!doc->OnNewDocument()) {
        qDebug("%s", "CDocument::OnNewDocument returned FALSE.\n");
        return nullptr;
    }
    CPicDoc* raw = doc.get();
    CPicView* view = docTemplate->CreateEditor(std::move(doc));
    if (!view)
        return nullptr;
    m_openView = view;
    return raw;
}
