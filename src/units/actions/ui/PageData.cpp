#include "units/actions/ui/PageData.h"

#include "inhouse/ui/Property.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActData.h"
#include "units/actions/ui/FormatItems.h"
#include "units/actions/ui/OperandCheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

CPageData::CPageData(const SPageDataSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Data"), parent)
    , m_setup(setup)
{
    setObjectName("CPageData");
}

void CPageData::OnInitDialog()
{
    m_format = new QComboBox(this);
    m_format->setObjectName("9014");
    m_format->addItems(FormatItems());
    m_format->setCurrentIndex(ItemIndex(m_setup.format, m_format->count()));
    m_value = new QLineEdit(QString::fromStdString(m_setup.value), this);
    m_value->setObjectName("1000");
    connect(m_format, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
    connect(m_value, &QLineEdit::textEdited, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Format:"), m_format);
    form->addRow(tr("&Value:"), m_value);
}

bool CPageData::OnApply()
{
    CPropertyPage::OnApply();
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActData*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_format)
        return true;
    if (!OperandCheck::Accepts(m_value, m_format->currentIndex(), true, m_setup, m_setup.value))
        return false;
    m_setup.format = m_format->currentIndex();
    m_setup.value = m_value->text().toStdString();
    UnitRecord::FromPage(*action, CUnitActData::Page(), m_setup);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
