/*
 * Edits one corner size and hands it to the unit on apply, with SaveData as the single check
 * between the typed text and m_radius, both on leaving the page and on applying it.
 */
#include "units/shapes/ui/PageRoundRect.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "units/shapes/UnitPaintRectRound.h"

#include <QFormLayout>
#include <QLineEdit>

CPageRoundRect::CPageRoundRect(const SPageRoundRectSetup& setup, CUnitPaintRectRound* unit, QWidget* parent)
    : CPropertyPage(tr("Corners"), parent), m_radius(setup.radius), m_unit(unit)
{
    setObjectName("CPageRoundRect");
}

void CPageRoundRect::OnInitDialog()
{
    m_edit = new QLineEdit(QString::number(m_radius), this);
    m_edit->setObjectName("1000");
    connect(m_edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(tr("Corner size"), m_edit);
}

bool CPageRoundRect::SaveData()
{
    // Before OnInitDialog there is no field, and m_radius keeps the setup's value.
    if (!m_edit)
        return true;
    bool ok = false;
    const long long value = m_edit->text().trimmed().toLongLong(&ok, 10);
    // Text that is no whole number is refused like 0 or 101, and m_radius stays unchanged.
    if (!ok || value < kMinRadius || value > kMaxRadius) {
        return PageFieldCheck::RefuseTyped(m_edit, kMinRadius, kMaxRadius);
    }
    m_radius = int(value);
    return true;
}

bool CPageRoundRect::OnKillActive() { return SaveData(); }

bool CPageRoundRect::OnApply()
{
    // The check comes first so that refused text never reaches the unit.
    if (!SaveData())
        return false;
    if (m_unit)
        m_unit->m_nRadius = m_radius;
    return true;
}
