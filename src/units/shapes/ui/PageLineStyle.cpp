/*
 * Carries pen style, line width and shade percent from a setup through edit fields into a unit.
 * The members sit between the two: OnInitDialog fills the controls from them, SaveData parses the
 * edits back into them when the page is left or applied, and only OnApply writes to the unit. A
 * refused field makes SaveData return false, which stops OnApply before it touches the unit.
 */
#include "units/shapes/ui/PageLineStyle.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "model/UnitServices.h"
#include "platform/CodePage.h"
#include "units/shapes/UnitPaint.h"
#include "units/shapes/UnitPaintLine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// Language strings of the two pen styles.
constexpr int kSolidText = 57709, kDottedText = 57710;

// An integer as the class library reads an edit: optional sign and digits,
// blanks around them allowed.
bool ParseInt(const QString& text, long long& out)
{
    bool ok = false;
    // Empty text, stray characters and numbers past 64 bits all leave ok false.
    out = text.trimmed().toLongLong(&ok, 10);
    return ok;
}
} // namespace

CPageLineStyle::CPageLineStyle(const SPageLineStyleSetup& setup, CUnitPaint* unit, QWidget* parent)
    : CPropertyPage(tr("Line"), parent), m_lineWidth(setup.lineWidth), m_shadePercent(setup.shadePercent),
      m_penStyle(setup.penStyle), m_unit(unit)
{
    setObjectName("CPageLineStyle");
}

// False without a unit, so such a page hides the shade row.
bool CPageLineStyle::IsLine() const { return m_unit && m_unit->GetTypeKey() == kLineTypeKey; }

void CPageLineStyle::OnInitDialog()
{
    const SUnitServices& services = UnitServices();
    m_style = new QComboBox(this);
    m_style->setObjectName("1126");
    m_style->addItem(CCodePage::ToQString(services.LoadString(kSolidText)));
    m_style->addItem(CCodePage::ToQString(services.LoadString(kDottedText)));
    // Any pen style other than 0 shows as dotted; m_penStyle itself keeps its exact value for
    // OnApply.
    m_style->setCurrentIndex(m_penStyle == 0 ? 0 : 1);
    // Shown, not edited: the pen style goes back unchanged.
    m_style->setEnabled(false);

    m_width = new QLineEdit(QString::number(m_lineWidth), this);
    m_width->setObjectName("1323");
    m_shade = new QLineEdit(QString::number(m_shadePercent), this);
    m_shade->setObjectName("1097");
    m_shadeLabel = new QLabel(tr("Shade %"), this);
    m_shadeLabel->setObjectName("24004");
    connect(m_width, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_shade, &QLineEdit::textEdited, this, [this] { SetModified(); });

    auto* form = new QFormLayout(this);
    form->addRow(tr("Style"), m_style);
    form->addRow(tr("Width"), m_width);
    form->addRow(m_shadeLabel, m_shade);
    // Hidden, not left out: SaveData still reads the shade edit, which then holds the number it
    // was filled with.
    if (!IsLine()) {
        m_shade->hide();
        m_shadeLabel->hide();
    }
}

bool CPageLineStyle::SaveData()
{
    // Before OnInitDialog there are no edits to read; the members still hold the setup's values
    // and count as valid.
    if (!m_width)
        return true;
    long long width = 0;
    // The range is checked on the wide integer, since the cast below would turn 256 into 0.
    if (!ParseInt(m_width->text(), width) || width < 0 || width > 255) {
        return PageFieldCheck::RefuseTyped(m_width, 0, 255);
    }
    m_lineWidth = uint8_t(width);
    long long shade = 0;
    if (!ParseInt(m_shade->text(), shade) || shade < INT32_MIN || shade > INT32_MAX) {
        return PageFieldCheck::RefuseTyped(m_shade, INT32_MIN, INT32_MAX);
    }
    m_shadePercent = int(shade);
    return true;
}

bool CPageLineStyle::OnKillActive() { return SaveData(); }

bool CPageLineStyle::OnApply()
{
    if (!SaveData())
        return false;
    if (m_unit) {
        m_unit->m_nPenStyle = m_penStyle;
        m_unit->m_nLineWidth = m_lineWidth;
        // Only the straight line has a shade percent; the other shapes'
        // fill values stay untouched.
        if (auto* line = dynamic_cast<CUnitPaintLine*>(m_unit); line && IsLine())
            line->SetShadePercent(m_shadePercent);
    }
    return true;
}
