/*
 * Opens, finds, activates and closes the editor windows of screens, with m_frames leading from a
 * document to its window. OpenScreen either brings an open screen forward or has a new window
 * built, which ends in CreateEditor; the window then owns the document, and its closed callback
 * removes the map entry. The constructor also hangs functions into the global editor and screen
 * state. They capture this object, so the destructor has to take them out again.
 */
#include "editor/ui/PicDocTemplate.h"

#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/ChildFrame.h"
#include "editor/ui/PicView.h"
#include "model/Pic.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMimeData>

#include <algorithm>

namespace {

constexpr unsigned kScreenMenu = 371;
constexpr unsigned kProjectMenu = 129;

} // namespace

CPicDocTemplate::CPicDocTemplate(QMdiArea* client, const SEditorFrame& frame)
    : m_client(client),
      m_frame(frame)
{
    SEditorState& state = EditorState();
    state.g_pDocTemplate = this;
    state.setUnitCopy = [](const std::vector<uint8_t>& bytes) {
        // The clipboard takes ownership of the data object, so it is not deleted here.
        auto* data = new QMimeData;
        data->setData(kUnitCopyMime, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    };
    state.getUnitCopy = [](std::vector<uint8_t>& bytes) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // Without data in the unit format the caller's bytes stay as they were.
        if (!data || !data->hasFormat(kUnitCopyMime))
            return false;
        const QByteArray raw = data->data(kUnitCopyMime);
        bytes.assign(raw.begin(), raw.end());
        return true;
    };
    SScreenEnvironment& screens = ScreenEnvironment();
    screens.closeEditor = [this](CPic& screen) {
        if (CPicDoc* doc = FindDocument(&screen))
            CloseDocument(doc);
    };
    // The extent becomes the screen's new size as it stands, whatever the zoom.
    screens.editorScreenResized = [this](CPic& screen) {
        if (CPicDoc* doc = FindDocument(&screen))
            if (CChildFrame* frame = FrameOf(doc); frame && frame->View())
                frame->View()->SetScrollSizes(QSize(screen.m_width, screen.m_height));
    };
    screens.releaseEditorSelection = [this](CPic& screen) {
        if (CPicDoc* doc = FindDocument(&screen)) {
            doc->m_selection.clear();
            doc->m_pFocusUnit = nullptr;
            doc->UpdateAllViews();
        }
    };
}

CPicDocTemplate::~CPicDocTemplate()
{
    // Comes first because the closed callbacks of the windows still use m_frames and m_frame.
    CloseAllDocuments();
    SEditorState& state = EditorState();
    // A template created later may have registered itself in the meantime; its entries are then
    // left alone.
    if (state.g_pDocTemplate == this) {
        state.g_pDocTemplate = nullptr;
        state.setUnitCopy = nullptr;
        state.getUnitCopy = nullptr;
    }
    ScreenEnvironment().closeEditor = nullptr;
    ScreenEnvironment().releaseEditorSelection = nullptr;
    ScreenEnvironment().editorScreenResized = nullptr;
}

CPicView* CPicDocTemplate::CreateEditor(std::unique_ptr<CPicDoc> doc)
{
    if (!doc || !m_client)
        return nullptr;
    // Taken before the document moves into the frame. From here on the pointer serves the view and
    // is the key in m_frames.
    CPicDoc* raw = doc.get();
    AddDocument(raw);
    auto* frame = new CChildFrame(std::move(doc));
    auto* view = new CPicView(raw, &m_frame, frame);
    frame->SetView(view);
    m_frames[raw] = frame;
    // The document pointer is used here only as a key and is not followed, so the callback does
    // not depend on the document still being alive. With the last document gone, the project menu
    // returns.
    frame->closed = [this, raw] {
        m_frames.erase(raw);
        if (!HasDocuments()) {
            if (m_frame.setMenu)
                m_frame.setMenu(kProjectMenu);
            ClearFrameControls();
        }
    };
    // Beside a maximized window the new one opens maximized too (the client
    // area shows one window at a time then) and keeps the area's size.
    const QList<QMdiSubWindow*> others = m_client->subWindowList();
    // Has to be worked out before addSubWindow, or the new window would be among those asked.
    const bool maximized =
        std::any_of(others.begin(), others.end(), [](const QMdiSubWindow* w) { return w->isMaximized(); });
    m_client->addSubWindow(frame);
    view->OnInitialUpdate();
    if (m_frame.setMenu)
        m_frame.setMenu(kScreenMenu);
    if (maximized)
        frame->showMaximized();
    else
        frame->show();
    if (!frame->isMaximized()) {
        // A first size that shows the whole screen where the client area allows.
        const QSize decoration = frame->size() - view->viewport()->size();
        const QSize room = m_client->viewport() ? m_client->viewport()->size() : m_client->size();
        const QSize want = view->ScrollExtent() + decoration;
        // Extent plus decoration, cut to the room but never below 200 by 150. An extent of 640 by
        // 480 with a decoration of 20 by 40 wants 660 by 520; in a room of 600 by 800 it becomes
        // 600 by 520.
        frame->resize(std::max(std::min(want.width(), room.width()), 200),
                      std::max(std::min(want.height(), room.height()), 150));
        // The client area placed the window for its first size: moved back where
        // the grown window would reach past the client area's right or bottom.
        frame->move(std::max(0, std::min(frame->x(), room.width() - frame->width())),
                    std::max(0, std::min(frame->y(), room.height() - frame->height())));
    }
    // On receiving the focus, the view makes itself the current one and fills the toolbar combos.
    view->setFocus(Qt::OtherFocusReason);
    return view;
}

void CPicDocTemplate::ClearFrameControls()
{
    // As the program starts: the zoom at 100 % and off, no position.
    if (QComboBox* zoom = m_frame.zoomCombo) {
        // If the list has no such entry, findText gives -1 and the selection stays.
        if (const int full = zoom->findText("100%"); full >= 0)
            zoom->setCurrentIndex(full);
        zoom->setEditText(zoom->currentText());
        zoom->setEnabled(false);
    }
    if (m_frame.positionPane)
        m_frame.positionPane->clear();
}

CChildFrame* CPicDocTemplate::FrameOf(const CPicDoc* doc) const
{
    const auto it = m_frames.find(doc);
    return it == m_frames.end() ? nullptr : it->second;
}

void CPicDocTemplate::CloseDocument(CPicDoc* doc)
{
    // The frame was given the document, so the pointer passed in must not be used after this call.
    if (CChildFrame* frame = FrameOf(doc)) {
        // At once: the screen it shows may be on its way out.
        delete frame;
        return;
    }
    // A document without a window is only taken off the list; it is not deleted here.
    RemoveDocument(doc);
}

void CPicDocTemplate::ActivateDocument(CPicDoc* doc)
{
    CChildFrame* frame = FrameOf(doc);
    if (!frame)
        return;
    const QList<QMdiSubWindow*> windows = m_client->subWindowList();
    // As in CreateEditor, one maximized window means the activated one is shown maximized too.
    const bool maximized = std::any_of(windows.begin(), windows.end(), [](QMdiSubWindow* w) { return w->isMaximized(); });
    if (maximized)
        frame->showMaximized();
    else
        frame->showNormal();
    m_client->setActiveSubWindow(frame);
    if (frame->View())
        frame->View()->setFocus(Qt::OtherFocusReason);
}

CPicDoc* CPicDocTemplate::OpenScreen(CTreeNode& node, void* treeItem)
{
    CPic* screen = node.m_pic.get();
    if (!node.IsLeaf() || !screen)
        return nullptr;
    // A screen already marked open never gets a second editor. The result is null when no document
    // of this template shows it.
    if (screen->m_openView) {
        CPicDoc* doc = FindDocument(screen);
        if (doc)
            ActivateDocument(doc);
        return doc;
    }
    CPicDoc* doc = OpenEditor(screen, treeItem);
    if (!doc)
        return nullptr;
    // Titled as the tree shows the screen, its number first: screens and
    // windows of the same name stay apart.
    doc->SetTitle(CPicDoc::TitleOf(node));
    return doc;
}

CPicView* CPicDocTemplate::ActiveView() const
{
    if (!m_client)
        return nullptr;
    // The current window remains known while another application is active. The cast gives null
    // for no window or one of another kind.
    auto* frame = dynamic_cast<CChildFrame*>(m_client->currentSubWindow());
    return frame ? frame->View() : nullptr;
}
