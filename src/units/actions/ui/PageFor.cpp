#include "units/actions/ui/PageFor.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActFor.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

// A text that is not a decimal number leaves the number as it was.
void ReadDecimal(const QLineEdit* edit, int32_t& into)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (ok)
        into = value;
}

} // namespace

CPageFor::CPageFor(const SPageForSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Loop"), parent)
    , m_setup(setup)
{
    setObjectName("CPageFor");
}

void CPageFor::OnInitDialog()
{
    auto makeEdit = [this](int value, const char* id) {
        auto* edit = new QLineEdit(QString::number(value), this);
        edit->setObjectName(id);
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
        return edit;
    };
    m_first = makeEdit(m_setup.first, "9022");
    m_second = makeEdit(m_setup.second, "9021");
    m_third = makeEdit(m_setup.third, "1323");
    auto* form = new QFormLayout(this);
    form->addRow(tr("&From:"), m_first);
    form->addRow(tr("&To:"), m_second);
    form->addRow(tr("&Step:"), m_third);
}

bool CPageFor::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActFor*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_first)
        return true;
    ReadDecimal(m_first, action->m_operand);
    ReadDecimal(m_second, action->m_second);
    ReadDecimal(m_third, action->m_third);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
