/*
 * Shows one document's screen in a scrolling window and keeps its zoom, scroll extent and focus
 * state. Painting takes two steps: RenderImage draws the screen unscaled into an image, and
 * paintEvent maps that image onto the viewport, so the units are drawn without regard to the zoom.
 * Taking the focus makes a view the current one and loads the shared toolbar combos from it; their
 * handlers lead back to ApplyZoom or to the preview state. That state is global, so changing it
 * redraws the views of the other open documents too.
 */
#include "editor/ui/PicView.h"

#include "app/ShellState.h"
#include "editor/DocTemplate.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/EditorFrame.h"
#include "inhouse/LanguageLibrary.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/PreviewState.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Template types whose units show the on/off preview state.
constexpr std::array<int, 32> kPreviewTypes = {2,  3,  4,  14, 22, 25, 28, 29, 63, 71, 82, 83, 84, 89, 90, 91,
                                               92, 93, 94, 95, 97, 98, 102, 105, 106, 107, 108, 109, 110, 111, 124, 125};
// Flag of a template unit that only stands in for its data (drawn as an outline).
constexpr int32_t kFlagPlaceholder = 8;
constexpr uint32_t kBackdrop = 0x808080;
// Stands in for the combo's list when there is no zoom combo. The zoom steps search it in order,
// so it must stay ascending.
const char* const kZoomEntries[] = {"25%", "50%", "75%", "100%", "125%", "150%", "200%", "350%", "500%"};

// Reads the leading number and stops at the first other character: "75%" gives 75, and text
// without a number gives 0.
int Atoi(const QString& text) { return std::atoi(text.toLatin1().constData()); }

double Atof(const QString& text) { return std::atof(text.toLatin1().constData()); }

// The fraction is cut off, not rounded: a zoom of 1.255 shows as 125%.
QString PercentText(double zoom) { return QString::asprintf("%d%%", static_cast<int>(zoom * 100)); }

} // namespace

CPicView::CPicView(CPicDoc* doc, SEditorFrame* frame, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_pDocument(doc),
      m_frame(frame),
      m_dZoom(EditorSettings().g_ViewRatio / 100.0)
{
    setObjectName("PicView");
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before painting, so paintEvent has to cover all of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    if (m_pDocument)
        m_pDocument->AddView(this);
}

CPicView::~CPicView()
{
    // Whichever view was current, none is now.
    EditorState().g_pCurPicView = nullptr;
    // Only a view that still holds the focus clears the bit; otherwise it may by now belong to
    // another view.
    if (m_hasFocus)
        ShellState().g_FocusOwner &= ~1;
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CPic* CPicView::Screen() const { return m_pDocument ? m_pDocument->m_pPic : nullptr; }

void CPicView::OnInitialUpdate()
{
    const SPanelSettings& panel = PanelSettings();
    // The first extent comes from the panel's size, not the screen's: a panel 800 wide at zoom 0.5
    // gives 400.
    SetScrollSizes(QSize(static_cast<int>(panel.g_PanelWidth * m_dZoom), static_cast<int>(panel.g_PanelHeight * m_dZoom)));
}

// ---- the window's side of the units' editing ------------------------------------------

QPoint CPicView::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRect CPicView::ScreenBounds() const
{
    const CPic* screen = Screen();
    return screen ? QRect(0, 0, screen->m_width, screen->m_height) : QRect();
}

void CPicView::Invalidate(bool) { viewport()->update(); }

void CPicView::InvalidateRect(const QRect& client, bool) { viewport()->update(GdiRect::Normalized(client)); }

void CPicView::SetCursor(int cursorId)
{
    // An id not listed below shows the arrow.
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (cursorId) {
    case kCursorSizeNWSE: shape = Qt::SizeFDiagCursor; break;
    case kCursorSizeNESW: shape = Qt::SizeBDiagCursor; break;
    case kCursorSizeWE: shape = Qt::SizeHorCursor; break;
    case kCursorSizeNS: shape = Qt::SizeVerCursor; break;
    case kCursorSizeAll: shape = Qt::SizeAllCursor; break;
    case kCursorCross: shape = Qt::CrossCursor; break;
    default: break;
    }
    viewport()->setCursor(shape);
}

// ---- scrolling ------------------------------------------------------------------------------

void CPicView::SetScrollSizes(QSize size)
{
    m_scrollSize = size;
    UpdateScrollBars();
    viewport()->update();
}

void CPicView::UpdateScrollBars()
{
    const QSize view = viewport()->size();
    // The range is what does not fit: an extent of 800 in a viewport of 300 scrolls from 0 to 500,
    // with a page of 300 and a step of 30. When everything fits, the range is 0.
    horizontalScrollBar()->setRange(0, std::max(0, m_scrollSize.width() - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, m_scrollSize.height() - view.height()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, view.width() / 10));
    verticalScrollBar()->setSingleStep(std::max(1, view.height() / 10));
}

void CPicView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the viewport's size, so they are worked out again after each resize.
    UpdateScrollBars();
}

// Replaces the base class's handling with a full repaint, as the picture is placed by the scroll
// position when painted.
void CPicView::scrollContentsBy(int, int) { viewport()->update(); }

// ---- drawing --------------------------------------------------------------------------------

bool CPicView::PreviewStateApplies(int templateType)
{
    return std::find(kPreviewTypes.begin(), kPreviewTypes.end(), templateType) != kPreviewTypes.end();
}

uint32_t CPicView::GridDotColor(uint32_t background)
{
    const int r = GetRValue(background), g = GetGValue(background), b = GetBValue(background);
    // The weights add up to 100, so 12800 stands for a brightness of 128. Gray 128 gives exactly
    // 12800 and gets black dots; pure green gives 255 * 50 = 12750 and gets white ones.
    return r * 33 + g * 50 + b * 17 < 12800 ? 0xFFFFFFu : 0u;
}

int CPicView::GetScreenKind(const CPic* screen)
{
    if (!screen)
        return -1;
    const SProjectNodes& nodes = ProjectNodes();
    const CTreeNode* folders[] = {nodes.ScreenFolder.get(), nodes.SystemScreenFolder.get(), nodes.WindowFolder.get(),
                                  nodes.SystemWindowFolder.get(), nodes.AlarmWindowFolder.get()};
    // The index of the first folder holding the screen is the result, so the order of the array is
    // part of the meaning: RenderImage relies on 0 being the screen folder. A missing folder is
    // skipped.
    for (int i = 0; i < 5; ++i)
        if (folders[i] && screen->IsInTree(folders[i]))
            return i;
    return -1;
}

void CPicView::DrawUnit(CDC* dc, CUnit* unit)
{
    if (!dc || !unit)
        return;
    // The low 16 bits of the template code are the type.
    const int type = unit->m_templateCode & 0xFFFF;
    if (unit->m_templateCode != CUnit::kNoTemplate && (unit->m_flags & kFlagPlaceholder)) {
        const CPen oldPen = dc->SelectObject(CPen(PS_DASH, 1, 0));
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const int x = unit->m_x, y = unit->m_y, r = unit->m_x + unit->m_width, b = unit->m_y + unit->m_height;
        // Five points, the last equal to the first, close the outline. The old pen and background
        // mode are put back below because the same DC goes on to the next unit.
        dc->Polyline({QPoint(x, y), QPoint(x, b), QPoint(r, b), QPoint(r, y), QPoint(x, y)});
        QString caption;
        switch (type) {
        case 30: caption = CLanguageLibrary::LoadString(7); break;
        case 59: caption = CLanguageLibrary::LoadString(8); break;
        case 146:
        case 154: caption = CLanguageLibrary::LoadString(58054); break;
        case 162: caption = "DATA LOGGER"; break;
        default: break;
        }
        if (!caption.isEmpty())
            dc->TextOut(x, y, caption);
        dc->SelectObject(oldPen);
        dc->SetBkMode(oldMode);
        return;
    }
    // Set anew before each Draw, so that one unit's value does not carry over to the next.
    PreviewState().g_PreviewStateApplies =
        unit->m_templateCode != CUnit::kNoTemplate && PreviewStateApplies(type) ? 1 : 0;
    unit->Draw(dc, true);
}

QImage CPicView::RenderImage() const
{
    const CPic* screen = Screen();
    const int w = screen ? screen->m_width : 0;
    const int h = screen ? screen->m_height : 0;
    const QRect client = ClientRectToLogical(QRect(QPoint(0, 0), viewport()->size()));
    // The image covers the visible area as well as the screen: a visible area reaching to 500 by
    // 200 and a screen of 320 by 240 give 500 by 240. The 1 keeps it from being empty when both
    // are zero, as nothing can be painted on an image without size.
    const int right = std::max({GdiRect::Right(client), w, 1});
    const int bottom = std::max({GdiRect::Bottom(client), h, 1});
    QImage image(right, bottom, QImage::Format_RGB32);
    CDC dc(&image);
    dc.FillSolidRect(QRect(0, 0, right, bottom), kBackdrop);
    if (!screen)
        return image;
    dc.FillSolidRect(QRect(0, 0, w, h), screen->m_background);
    const SEditorSettings& settings = EditorSettings();
    // A spacing of 0 would keep the loops below from ever advancing.
    if (settings.g_ShowGrid && settings.g_GridDotSpacing > 0) {
        const uint32_t dot = GridDotColor(screen->m_background);
        for (int x = 0; x < w; x += settings.g_GridDotSpacing)
            for (int y = 0; y < h; y += settings.g_GridDotSpacing)
                dc.SetPixel(x, y, dot);
    }
    // The common layer lies beneath the screen's own units, and only for screens in the screen
    // folder. The common screen itself is left out, or its units would be drawn twice.
    if (GetScreenKind(screen) == 0)
        if (const CPic* common = ProjectNodes().CommonLayerScreen(); common && common != screen)
            for (const auto& unit : common->m_units)
                DrawUnit(&dc, unit.get());
    // Later units cover earlier ones. Hidden units appear only in user mode.
    for (const auto& unit : screen->m_units)
        if (unit && (!(unit->m_flags & CUnit::kFlagHidden) || settings.g_UserMode))
            DrawUnit(&dc, unit.get());
    // The document cannot be null here, because the screen was reached through it. Handles come
    // after all units so that none is covered.
    for (CUnit* unit : m_pDocument->m_selection)
        unit->DrawHandles(&dc, m_hasFocus);

    // The outline of a unit being placed and the size box of a sized tool,
    // inverted as the units' own rubber band is.
    auto invertedBox = [&dc](int x, int y, int cx, int cy) {
        // R2_NOT inverts the pixels beneath whatever the pen's colour, and the old mode is
        // restored for later drawing.
        const int old = dc.SetROP2(R2_NOT);
        dc.MoveTo(x, y);
        dc.LineTo(x + cx, y);
        dc.LineTo(x + cx, y + cy);
        dc.LineTo(x, y + cy);
        dc.LineTo(x, y);
        dc.SetROP2(old);
    };
    if (m_nDragMode == kPlacing && m_pDocument->m_pNewUnit &&
        m_pDocument->m_pNewUnit->m_templateCode == CUnit::kNoTemplate) {
        const CUnit& u = *m_pDocument->m_pNewUnit;
        invertedBox(u.m_x, u.m_y, u.m_width, u.m_height);
    }
    if (m_templateDrag && m_pDocument->m_pNewUnit)
        if (const QRect r = TemplateDragRect(); !r.isEmpty())
            invertedBox(r.x(), r.y(), r.width(), r.height());
    // The point (-1, -1) means that there is no press position, and then no box.
    if (m_showToolBox && m_pDocument->m_ptDown != QPoint(-1, -1))
        invertedBox(m_pDocument->m_ptDown.x(), m_pDocument->m_ptDown.y(), m_pDocument->m_sizeTool.width(),
                    m_pDocument->m_sizeTool.height());
    return image;
}

void CPicView::paintEvent(QPaintEvent*)
{
    const QImage image = RenderImage();
    QPainter painter(viewport());
    CDC map;
    PrepareDC(map);
    // This DC has no image and serves only for its mapping, which turns the image's logical
    // rectangle into the viewport's pixels.
    const QRect target = GdiRect::Normalized(map.LPtoDP(QRect(0, 0, image.width(), image.height())));
    // Everything right of and below the image is backdrop too.
    painter.fillRect(viewport()->rect(), QColor(128, 128, 128));
    painter.drawImage(target, image);
    // Drawn after the scaling and in viewport pixels, so the band's line stays one pixel wide at
    // any zoom.
    if (m_bandActive) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(m_bandStart, m_bandEnd).normalized());
    }
}

// ---- focus --------------------------------------------------------------------------------

void CPicView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_hasFocus = true;
    ShellState().g_FocusOwner |= 1;
    // Losing the focus does not reset this. The zoom combo takes the focus when typed in, and its
    // Return still has to find this view.
    EditorState().g_pCurPicView = this;
    if (m_frame) {
        if (m_frame->zoomCombo) {
            m_frame->zoomCombo->setEnabled(true);
            m_frame->zoomCombo->setEditText(PercentText(m_dZoom));
        }
        if (m_frame->stateCombo) {
            m_frame->stateCombo->setEnabled(true);
            // Keeps the index within the states 0 to 31 even if the global holds another number.
            m_frame->stateCombo->setCurrentIndex(std::clamp(PreviewState().g_PreviewStateIndex, 0, 31));
        }
        if (m_frame->selectTreeItem && m_pDocument)
            m_frame->selectTreeItem(m_pDocument->m_hTreeItem);
    }
    Invalidate();
}

void CPicView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A menu that opens takes the focus only while it is open: its commands
    // (Cut, Copy, Paste) still act on this view.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason)
        return;
    m_hasFocus = false;
    // Only this bit is cleared; the others in the mask are kept.
    ShellState().g_FocusOwner &= ~1;
    Invalidate();
}

// ---- zoom and preview state -------------------------------------------------------------

void CPicView::ApplyZoom(double zoom)
{
    m_dZoom = zoom;
    // The extent follows the zoom: 800 by 480 at 1.5 scrolls over 1200 by 720. Without a screen
    // the old extent stays.
    if (const CPic* screen = Screen())
        SetScrollSizes(QSize(static_cast<int>(screen->m_width * zoom), static_cast<int>(screen->m_height * zoom)));
    Invalidate();
}

void CPicView::ShowZoomText()
{
    if (m_frame && m_frame->zoomCombo)
        m_frame->zoomCombo->setEditText(PercentText(m_dZoom));
}

void CPicView::SetZoomText(const QString& text)
{
    QString t = text;
    if (t.endsWith('%'))
        t.chop(1);
    double v = Atof(t);
    // Text without a positive number changes nothing, and the field shows the zoom in force again.
    if (v <= 0) {
        ShowZoomText();
        return;
    }
    // Up to 5 the number is the factor itself ("2" is 200 %).
    if (v > 5)
        v /= 100.0;
    ApplyZoom(v);
    ShowZoomText();
}

void CPicView::OnZoomIn()
{
    QStringList entries;
    QComboBox* combo = m_frame ? m_frame->zoomCombo : nullptr;
    if (combo) {
        combo->setEnabled(true);
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
    } else {
        for (const char* e : kZoomEntries)
            entries << e;
    }
    if (entries.isEmpty())
        return;
    QString current = combo ? combo->currentText() : PercentText(m_dZoom);
    current.chop(1);
    const int percent = Atoi(current);
    // Used when no entry is larger, so at or beyond the last entry the zoom becomes that entry.
    int chosen = static_cast<int>(entries.size()) - 1;
    for (int i = 0; i < entries.size(); ++i) {
        QString e = entries[i];
        e.chop(1);
        // The first larger entry wins, which needs an ascending list: from 110 the step goes to
        // 125.
        if (Atoi(e) > percent) {
            chosen = i;
            break;
        }
    }
    QString value = entries[chosen];
    if (combo) {
        combo->setCurrentIndex(chosen);
        combo->setEditText(value);
    }
    value.chop(1);
    // Applied directly and not through SetZoomText, so an entry's number is read as a percentage
    // even when it is 5 or less.
    ApplyZoom(Atoi(value) / 100.0);
}

void CPicView::OnZoomOut()
{
    QStringList entries;
    QComboBox* combo = m_frame ? m_frame->zoomCombo : nullptr;
    if (combo) {
        combo->setEnabled(true);
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
    } else {
        for (const char* e : kZoomEntries)
            entries << e;
    }
    if (entries.isEmpty())
        return;
    QString current = combo ? combo->currentText() : PercentText(m_dZoom);
    current.chop(1);
    const int percent = Atoi(current);
    int chosen = 0;
    // Searched from the largest down, so the first smaller entry is the nearest: from 110 the step
    // goes to 100. If none is smaller, the first entry is taken.
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
        QString e = entries[i];
        e.chop(1);
        if (Atoi(e) < percent) {
            chosen = i;
            break;
        }
    }
    QString value = entries[chosen];
    if (combo) {
        combo->setCurrentIndex(chosen);
        combo->setEditText(value);
    }
    value.chop(1);
    ApplyZoom(Atoi(value) / 100.0);
}

void CPicView::OnZoomComboEnter()
{
    if (m_frame && m_frame->zoomCombo)
        SetZoomText(m_frame->zoomCombo->currentText());
}

void CPicView::OnZoomComboSelChange()
{
    // Takes the chosen entry's text rather than the edit field's. Without a choice the text is
    // empty, and SetZoomText keeps the zoom.
    if (m_frame && m_frame->zoomCombo)
        SetZoomText(m_frame->zoomCombo->itemText(m_frame->zoomCombo->currentIndex()));
}

void CPicView::RedrawAllScreenViews()
{
    CDocTemplate* docTemplate = EditorState().g_pDocTemplate;
    // Without a template there is no list of documents, so only this view can be redrawn.
    if (!docTemplate) {
        Invalidate();
        return;
    }
    for (CPicDoc* doc : docTemplate->Documents())
        if (CWnd* view = doc->FirstView())
            view->Invalidate();
}

void CPicView::ForgetInOtherWindows(const std::vector<CUnit*>& units)
{
    // The view's own document is passed over; without a template nothing happens.
    if (const CDocTemplate* docTemplate = EditorState().g_pDocTemplate)
        for (CPicDoc* doc : docTemplate->Documents())
            if (doc != m_pDocument)
                doc->ForgetUnits(units);
}

void CPicView::OnStateComboEnter()
{
    QComboBox* combo = m_frame ? m_frame->stateCombo : nullptr;
    if (!combo)
        return;
    // A typed 40 becomes 31, and text that is no number becomes 0.
    const int state = std::clamp(Atoi(combo->currentText()), 0, 31);
    combo->setCurrentIndex(state);
    PreviewState().g_PreviewStateIndex = state;
    RedrawAllScreenViews();
}

void CPicView::OnStateComboSelChange()
{
    QComboBox* combo = m_frame ? m_frame->stateCombo : nullptr;
    if (!combo)
        return;
    // With nothing chosen the combo's index is -1, which counts as state 0.
    PreviewState().g_PreviewStateIndex = std::max(0, combo->currentIndex());
    RedrawAllScreenViews();
}

void CPicView::SetPositionText(QPoint p)
{
    // Each number is padded to four places to keep the text's length steady: 12 and 345 give "X:
    // 12,Y: 345".
    if (m_frame && m_frame->positionPane)
        m_frame->positionPane->setText(QString::asprintf("X:%4d,Y:%4d", p.x(), p.y()));
}
