#include "units/data/ui/PageLog.h"

#include "inhouse/ui/Property.h"
#include "platform/CodePage.h"
#include "units/data/UnitLog.h"

#include <QFormLayout>
#include <QLineEdit>

CPageLog::CPageLog(const SPageLogSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Log"), parent)
    , m_setup(setup)
{
    setObjectName("CPageLog");
}

void CPageLog::OnInitDialog()
{
    m_text = new QLineEdit(this);
    m_text->setObjectName("9024");
    m_text->setMaxLength(int(CUnitLog::kMaxTextBytes));
    m_text->setText(CCodePage::ToQString(m_setup.text));
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Message:"), m_text);
    connect(m_text, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

bool CPageLog::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* log = sheet ? dynamic_cast<CUnitLog*>(sheet->m_pUnit) : nullptr;
    if (!log || !m_text || !IsModified())
        return true;
    // Cut at a character so that the bytes fit the record's length field.
    QString text = m_text->text();
    std::string bytes = CCodePage::FromQString(text);
    while (bytes.size() > CUnitLog::kMaxTextBytes && !text.isEmpty()) {
        text.chop(1);
        bytes = CCodePage::FromQString(text);
    }
    m_setup.text = std::move(bytes);
    UnitRecord::FromPage(*log, CUnitLog::Page(), m_setup);
    return true;
}
