#include "editor/DocTemplate.h"

#include "editor/PicDoc.h"

#include <algorithm>

CDocTemplate::~CDocTemplate()
{
    // Documents still open forget their template; their windows go with
    // the user interface that made them.
    for (CPicDoc* doc : m_documents)
        doc->m_pDocTemplate = nullptr;
}

CPicDoc* CDocTemplate::FindDocument(const CPic* screen) const
{
    for (CPicDoc* doc : m_documents)
        if (doc->m_pPic == screen)
            return doc;
    return nullptr;
}

void CDocTemplate::CloseAllDocuments()
{
    // Closing a window removes its document from the list.
    while (!m_documents.empty()) {
        const size_t before = m_documents.size();
        CloseDocument(m_documents.back());
        if (m_documents.size() == before)
            m_documents.pop_back(); // a window that would not close is forgotten
    }
}

void CDocTemplate::UpdateAllDocuments() const
{
    for (CPicDoc* doc : m_documents)
        doc->UpdateAllViews();
}

void CDocTemplate::AddDocument(CPicDoc* doc)
{
    if (std::find(m_documents.begin(), m_documents.end(), doc) == m_documents.end())
        m_documents.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CPicDoc* doc)
{
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), doc), m_documents.end());
}
