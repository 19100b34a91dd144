/*
 * Lets the user pick a fill from a list of icons and edit its values in one of six dialogs that
 * share the same place. OnInitDialog has ReadShape copy the shape's values into the dialog for its
 * style, builds the dialogs and selects the current entry. SelectStyle then swaps dialogs, and
 * OnApply writes back the selected one alone. What m_crFill, m_nFill2 and m_FillSlot mean depends
 * on the style, so ReadShape and OnApply must agree on it. List entry 0 means no fill, and entry n
 * stands for style n - 1.
 */
#include "units/shapes/ui/PageFill.h"

#include "inhouse/ui/ColorComboBox.h"
#include "model/UnitServices.h"
#include "platform/CodePage.h"
#include "units/shapes/HatchPatterns.h"
#include "units/shapes/UnitPaint.h"
#include "units/shapes/ui/PageFillCenterar.h"
#include "units/shapes/ui/PageFillDot.h"
#include "units/shapes/ui/PageFillHatch.h"
#include "units/shapes/ui/PageFillLinear.h"
#include "units/shapes/ui/PageFillMeek.h"
#include "units/shapes/ui/PageFillSolid.h"

#include <QGridLayout>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>

CPageFill::CPageFill(CUnitPaint* unit, QWidget* parent)
    : CPropertyPage(tr("Fill"), parent), m_solid(new CPageFillSolid(this)), m_dot(new CPageFillDot(this)),
      m_meek(new CPageFillMeek(this)), m_hatch(new CPageFillHatch(this)), m_linear(new CPageFillLinear(this)),
      m_center(new CPageFillCenterar(this)), m_unit(unit)
{
    setObjectName("CPageFill");
}

// The order is that of the fill styles: the dialog at index i belongs to style i and list entry i
// + 1. SelectStyle depends on this.
std::array<CFillDialog*, 6> CPageFill::Dialogs() const { return {m_solid, m_dot, m_meek, m_hatch, m_linear, m_center}; }

QImage CPageFill::StyleImage(int entry)
{
    QImage image(kIconSize, kIconSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // A pattern is eight bytes, one per row, with the leftmost pixel in the highest bit, repeated
    // every 8 pixels both ways. Pixel x = 10 tests 0x80 >> 2, which is 0x20.
    auto hatch = [&](int style) {
        const uint8_t* rows = HatchPattern(style);
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x)
                if (rows[y % 8] & (0x80 >> (x % 8)))
                    image.setPixel(x, y, qRgb(0, 0, 0));
    };
    switch (entry) {
    case 0:
        p.setPen(Qt::black);
        p.drawRect(0, 0, kIconSize - 1, kIconSize - 1);
        break;
    case 1: p.fillRect(image.rect(), QColor(255, 0, 0)); break;
    case 2: hatch(7); break; // ten percent
    case 3: p.fillRect(image.rect(), QColor(128, 0, 0)); break;
    case 4: hatch(5); break; // diagonal cross
    case 5: {
        QLinearGradient g(0, 0, kIconSize, 0);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::white);
        p.fillRect(image.rect(), g);
        break;
    }
    case 6: {
        QRadialGradient g(QPointF(kIconSize / 2.0, kIconSize / 2.0), kIconSize / 2.0);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(50, 50, 50));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(0, 0, kIconSize, kIconSize));
        break;
    }
    default: break;
    }
    return image;
}

// Fills just the dialog of the current style; the others keep their defaults, because the same
// members would mean something else to them. m_crFill, for one, is a colour for FillSolid but a
// density for FillDot. The caller makes sure m_unit is set.
void CPageFill::ReadShape()
{
    const CUnitPaint& u = *m_unit;
    switch (u.m_nFillStyle) {
    case FillSolid: m_solid->m_comboColor->SetCurColor(u.m_crFill); break;
    case FillDot: m_dot->m_nDensity = int(u.m_crFill); break;
    case FillMeek:
        m_meek->m_nPercent = int32_t(u.m_nFill2);
        m_meek->m_comboColor->SetCurColor(u.m_crFill);
        break;
    case FillHatch:
        m_hatch->m_comboFore->SetCurColor(u.m_crFill);
        m_hatch->m_comboBack->SetCurColor(u.m_nFill2);
        m_hatch->m_nOriginX = int32_t(u.m_FillSlot[1]);
        m_hatch->m_nOriginY = int32_t(u.m_FillSlot[2]);
        m_hatch->m_nHatchStyle = int32_t(u.m_FillSlot[0]);
        break;
    case FillLinear: {
        // The first slot is the start colour, the last used slot the end colour, and those between
        // are the middle ones. With 4 stops, slots 1 and 2 go to the middle combos and slot 3 to
        // the end.
        const int count = u.UsableStopCount();
        m_linear->m_nStopCount = count;
        m_linear->m_comboStart->SetCurColor(u.m_FillSlot[0]);
        for (int k = 0; k < count - 2; ++k)
            m_linear->m_comboMid[size_t(k)]->SetCurColor(u.m_FillSlot[size_t(k + 1)]);
        m_linear->m_comboEnd->SetCurColor(u.m_FillSlot[size_t(count - 1)]);
        m_linear->m_fStopPos = u.m_fStopPos;
        m_linear->m_nMode = u.m_nGradientMode;
        // A stored angle is drawn modulo a full turn; the page shows it so.
        if (u.m_nGradientMode == 4)
            m_linear->m_nAngle = u.m_nGradientAngle % 360;
        // For this style m_crFill holds the number of a preset, not a colour.
        m_linear->m_nPreset = int(u.m_crFill);
        m_linear->m_comboBase->SetCurColor(u.m_nFill2);
        break;
    }
    case FillCenter:
        m_center->m_comboCenter->SetCurColor(u.m_crFill);
        m_center->m_comboSurround->SetCurColor(u.m_nFill2);
        m_center->m_fCenterX = u.SlotFloat(0);
        m_center->m_fCenterY = u.SlotFloat(1);
        m_center->m_fFocusX = u.SlotFloat(2);
        m_center->m_fFocusY = u.SlotFloat(3);
        break;
    default: break;
    }
}

void CPageFill::OnInitDialog()
{
    m_listStyle = new QListWidget(this);
    m_listStyle->setObjectName("28000");
    m_listStyle->setViewMode(QListView::IconMode);
    m_listStyle->setIconSize(QSize(kIconSize, kIconSize));
    m_listStyle->setMovement(QListView::Static);
    m_listStyle->setResizeMode(QListView::Adjust);
    m_listStyle->setWrapping(false);
    m_listStyle->setFixedHeight(kIconSize * 3);
    const SUnitServices& services = UnitServices();
    for (int i = 0; i < kEntryCount; ++i)
        m_listStyle->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(StyleImage(i))),
                                                 CCodePage::ToQString(services.LoadString(kFirstEntryText + i))));

    if (m_unit)
        ReadShape();
    auto* area = new QWidget(this);
    area->setObjectName("FillDialogArea");
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    // Runs after ReadShape, because Create builds the controls from the fields set there. All
    // dialogs go into the same grid cell and start hidden, so that showing one replaces another in
    // place.
    for (CFillDialog* dialog : Dialogs()) {
        dialog->Create();
        dialog->setParent(area);
        stack->addWidget(dialog, 0, 0);
        dialog->hide();
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listStyle);
    layout->addWidget(area, 1);

    // A style the page does not know selects nothing, and Apply then
    // leaves the shape's fill as it is.
    int entry = -1;
    // A fill that is off comes before the style still stored: style 3 gives entry 0 when off and
    // entry 4 when on.
    if (m_unit) {
        if (!m_unit->m_bFillOn)
            entry = 0;
        else if (m_unit->m_nFillStyle >= 0 && m_unit->m_nFillStyle < kFillStyleCount)
            entry = m_unit->m_nFillStyle + 1;
    }
    if (entry >= 0) {
        // Called directly because the list's signal is connected further down; setCurrentRow then
        // only moves the highlight.
        SelectStyle(entry);
        m_listStyle->setCurrentRow(entry);
        m_listStyle->scrollToItem(m_listStyle->item(entry));
    }
    // The list reports row -1 when it has no current item, which leaves the selection alone.
    connect(m_listStyle, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            SelectStyle(row);
    });
}

bool CPageFill::SelectStyle(int entry)
{
    // Choosing the current entry again must not mark the page modified.
    if (entry == m_nCurItem)
        return true;
    if (entry < 0 || entry >= kEntryCount)
        return false;
    const auto dialogs = Dialogs();
    // Checked for all dialogs before any is shown or hidden, so a refusal leaves the page
    // unchanged.
    for (CFillDialog* dialog : dialogs)
        if (!dialog->IsCreated())
            return false;
    // Entry 0 matches no dialog, so the area stays empty for no fill.
    for (size_t i = 0; i < dialogs.size(); ++i)
        dialogs[i]->setVisible(int(i) + 1 == entry);
    m_nCurItem = entry;
    SetModified(true);
    return true;
}

bool CPageFill::OnApply()
{
    if (!m_unit || m_nCurItem < 0)
        return true;
    CUnitPaint& u = *m_unit;
    if (m_nCurItem == 0) {
        // The style and its values stay, so that choosing it again shows them.
        u.m_bFillOn = 0;
        return true;
    }
    u.m_bFillOn = 1;
    u.m_nFillStyle = m_nCurItem - 1;
    switch (u.m_nFillStyle) {
    case FillSolid: u.m_crFill = m_solid->m_comboColor->GetCurColor(); break;
    case FillDot: u.m_crFill = uint32_t(m_dot->m_nDensity); break;
    case FillMeek:
        u.m_nFill2 = uint32_t(m_meek->m_nPercent);
        u.m_crFill = m_meek->m_comboColor->GetCurColor();
        break;
    case FillHatch:
        m_hatch->SaveData();
        u.m_crFill = m_hatch->m_comboFore->GetCurColor();
        u.m_nFill2 = m_hatch->m_comboBack->GetCurColor();
        // The casts keep the bits of a negative origin: -3 is stored as 4294967293, and the
        // int32_t cast in ReadShape turns it back into -3.
        u.m_FillSlot[1] = uint32_t(m_hatch->m_nOriginX);
        u.m_FillSlot[2] = uint32_t(m_hatch->m_nOriginY);
        u.m_FillSlot[0] = uint32_t(m_hatch->m_nHatchStyle);
        u.m_bCacheStale = 1;
        break;
    case FillLinear: {
        // At least 2 keeps a start and an end; at most 5 limits the middle combos to three and the
        // last slot to index 4.
        const int count = std::clamp(m_linear->m_nStopCount, 2, 5);
        u.m_nStopCount = uint8_t(count);
        u.m_nGradientMode = uint8_t(m_linear->m_nMode);
        // The record keeps the angle unsigned: a negative one is stored as
        // the same direction from 0 to 359 (-30 as 330).
        if (m_linear->m_nMode == 4)
            u.m_nGradientAngle = uint16_t((m_linear->m_nAngle % 360 + 360) % 360);
        u.m_fStopPos = m_linear->m_fStopPos;
        // Stops beyond the count keep their colours for a later, longer gradient.
        u.m_FillSlot[0] = m_linear->m_comboStart->GetCurColor();
        // With 3 stops, slot 1 takes the first middle colour and slot 2 the end colour. Slots 3
        // and 4 are not written.
        for (int k = 0; k < count - 2; ++k)
            u.m_FillSlot[size_t(k + 1)] = m_linear->m_comboMid[size_t(k)]->GetCurColor();
        u.m_FillSlot[size_t(count - 1)] = m_linear->m_comboEnd->GetCurColor();
        u.m_nFill2 = m_linear->m_comboBase->GetCurColor();
        // The member is unsigned, so a negative preset is stored as 0 instead of wrapping to a
        // huge number.
        u.m_crFill = uint32_t(std::max(m_linear->m_nPreset, 0));
        u.m_bCacheStale = 1;
        break;
    }
    case FillCenter:
        u.m_crFill = m_center->m_comboCenter->GetCurColor();
        u.m_nFill2 = m_center->m_comboSurround->GetCurColor();
        // Slots 0 to 3 take centre x, centre y, focus x and focus y, the order in which ReadShape
        // fetches them.
        u.SetSlotFloat(0, m_center->m_fCenterX);
        u.SetSlotFloat(1, m_center->m_fCenterY);
        u.SetSlotFloat(2, m_center->m_fFocusX);
        u.SetSlotFloat(3, m_center->m_fFocusY);
        u.m_bCacheStale = 1;
        break;
    default: break;
    }
    return true;
}
