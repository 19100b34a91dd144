/*
 * Extends the conversion page with a percentage from 0 to 500. Each override leans on the base
 * class: its form must exist before the row is added, and its apply must succeed before the
 * percentage is stored.
 */
#include "units/actions/ui/PageConvertEx.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "units/actions/UnitActConvertEx.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>

namespace {

constexpr int kMaxPercent = 500;

} // namespace

CPageConvertEx::CPageConvertEx(const SPageConvertSetup& setup, QWidget* parent)
    : CPageConvert(setup, parent)
{
    setObjectName("CPageConvertEx");
}

void CPageConvertEx::OnInitDialog()
{
    CPageConvert::OnInitDialog();
    m_percent = new QLineEdit(QString::number(m_setup.percent), this);
    m_percent->setObjectName("1001");
    // The validator alone does not keep the range: while typing it lets through an empty field or
    // 700, which has as many digits as 500. OnKillActive therefore checks again.
    m_percent->setValidator(new QIntValidator(0, kMaxPercent, m_percent));
    connect(m_percent, &QLineEdit::textEdited, this, [this] { SetModified(); });
    m_form->addRow(tr("&Percentage (0 to 500):"), m_percent);
}

bool CPageConvertEx::Percent(int& out) const
{
    // An empty or non-numeric text leaves ok false, so it fails just as 501 does.
    bool ok = false;
    out = m_percent->text().trimmed().toInt(&ok);
    return ok && out >= 0 && out <= kMaxPercent;
}

bool CPageConvertEx::OnKillActive()
{
    int percent = 0;
    if (!m_percent || Percent(percent))
        return true;
    return PageFieldCheck::Refuse(m_percent, 0, kMaxPercent);
}

bool CPageConvertEx::OnApply()
{
    if (!CPageConvert::OnApply())
        return false;
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActConvertEx*>(sheet->m_pUnit) : nullptr;
    int percent = 0;
    if (action && m_percent && Percent(percent)) {
        m_setup.percent = percent;
        UnitRecord::FromPage(*action, CUnitActConvertEx::Page(), m_setup);
    }
    return true;
}
