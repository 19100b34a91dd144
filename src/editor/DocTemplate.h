#pragma once

#include <memory>
#include <vector>

class CPic;
class CPicDoc;
class CPicView;

// The screen document template: makes a window (frame and view) for each
// screen that is opened in the editor and knows every open screen document.
// The windows are widgets, so the making is left to the user interface's
// template; the list of documents and the walks over it live here.
class CDocTemplate
{
public:
    CDocTemplate() = default;
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // The open documents in the order they were opened.
    const std::vector<CPicDoc*>& Documents() const { return m_documents; }
    bool HasDocuments() const { return !m_documents.empty(); }
    // The document showing the screen, or null.
    CPicDoc* FindDocument(const CPic* screen) const;

    // Makes the frame and the view of a new document; the frame takes the
    // document over. The view is returned; null when no window could be
    // made (the document is then gone).
    virtual CPicView* CreateEditor(std::unique_ptr<CPicDoc> doc) = 0;
    // The document of the editor showing the screen, opening one when needed;
    // null when the new document cannot be initialised.
    CPicDoc* OpenEditor(CPic* screen, void* treeItem);
    // Closes the document's window at once, which destroys the document.
    virtual void CloseDocument(CPicDoc* doc) = 0;
    // Brings the document's window forward.
    virtual void ActivateDocument(CPicDoc* doc) = 0;
    // Closes every open screen window (the project closes).
    void CloseAllDocuments();
    // Redraws every view of every open document.
    void UpdateAllDocuments() const;

    // Documents register themselves while they exist.
    void AddDocument(CPicDoc* doc);
    void RemoveDocument(CPicDoc* doc);

private:
    std::vector<CPicDoc*> m_documents;
};
