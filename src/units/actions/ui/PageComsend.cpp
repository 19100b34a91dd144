/*
 * Edits which COM port a send action uses and the text it sends. OnInitDialog fills the controls
 * from the m_setup copy; OnApply moves them back into it and hands it to UnitRecord::FromPage,
 * calling the base OnApply last, after the text has been read successfully.
 */
#include "units/actions/ui/PageComsend.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActComsend.h"
#include "units/actions/ui/PageFile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

CPageComsend::CPageComsend(const SPageComsendSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Send to Port"), parent)
    , m_setup(setup)
{
    setObjectName("CPageComsend");
}

void CPageComsend::OnInitDialog()
{
    m_port = new QComboBox(this);
    m_port->setObjectName("9078");
    for (int i = 1; i <= kPorts; ++i)
        m_port->addItem(QString("COM%1").arg(i));
    // The stored port counts from 0 while the names count from 1, so 2 shows COM3. A value outside
    // 0 to 15 selects nothing, which OnApply recognises by the index -1.
    m_port->setCurrentIndex(m_setup.port >= 0 && m_setup.port < kPorts ? m_setup.port : -1);
    connect(m_port, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    m_text = ByteTextEdit(this, "9024", m_setup.text);
    auto* note = new QLabel(tr("Items separated by commas; 0x41 sends one byte, any other item its characters."), this);
    note->setWordWrap(true);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Port:"), m_port);
    form->addRow(tr("&Send:"), m_text);
    form->addRow(note);
}

bool CPageComsend::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActComsend*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_port)
        return CPropertyPage::OnApply();
    // No port chosen (a stored index beyond the list) keeps the port.
    if (m_port->currentIndex() >= 0)
        m_setup.port = m_port->currentIndex();
    // A text that cannot be read ends the apply here; m_setup may already hold the new port, but
    // the action has not been changed.
    if (!ReadByteText(m_text, m_setup.text, CUnitActComsend::kMaxText))
        return false;
    UnitRecord::FromPage(*action, CUnitActComsend::Page(), m_setup);
    return CPropertyPage::OnApply();
}
