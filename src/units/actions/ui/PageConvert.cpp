/*
 * Edits a conversion of a value from an input range to an output range, each side with its own
 * format. OnInitDialog builds the controls from m_setup, and OnApply checks the five texts, copies
 * them and the formats back and passes the result to UnitRecord::FromPage. CPageConvertEx builds
 * on both steps and shares m_setup and m_form, so the form has to exist when OnInitDialog returns.
 */
#include "units/actions/ui/PageConvert.h"

#include "inhouse/ui/Property.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActConvert.h"
#include "units/actions/ui/FormatItems.h"
#include "units/actions/ui/OperandCheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

CPageConvert::CPageConvert(const SPageConvertSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Convert"), parent)
    , m_setup(setup)
{
    setObjectName("CPageConvert");
}

void CPageConvert::OnInitDialog()
{
    // Builds one format list. The stored selection is set before the signal is connected, so
    // opening the page does not mark it modified.
    const auto combo = [this](const char* id, int selected) {
        auto* c = new QComboBox(this);
        c->setObjectName(id);
        c->addItems(FormatItems());
        c->setCurrentIndex(ItemIndex(selected, c->count()));
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
        return c;
    };
    // Builds one text field. textEdited fires for the user's typing, not for text set by code.
    const auto edit = [this](const char* id, const std::string& text) {
        auto* e = new QLineEdit(QString::fromStdString(text), this);
        e->setObjectName(id);
        connect(e, &QLineEdit::textEdited, this, [this] { SetModified(); });
        return e;
    };
    m_inFormat = combo("9015", m_setup.inFormat);
    m_outFormat = combo("9016", m_setup.outFormat);
    m_inMin = edit("21010", m_setup.inMin);
    m_inMax = edit("21009", m_setup.inMax);
    m_value = edit("1000", m_setup.value);
    m_outMin = edit("1018", m_setup.outMin);
    m_outMax = edit("1019", m_setup.outMax);
    // Kept as a member, unlike a layout used only here, because CPageConvertEx adds its percentage
    // row to it afterwards.
    m_form = new QFormLayout(this);
    m_form->addRow(tr("&Value:"), m_value);
    m_form->addRow(tr("&Input format:"), m_inFormat);
    m_form->addRow(tr("Input mi&nimum:"), m_inMin);
    m_form->addRow(tr("Input ma&ximum:"), m_inMax);
    m_form->addRow(tr("&Output format:"), m_outFormat);
    m_form->addRow(tr("Output minim&um:"), m_outMin);
    m_form->addRow(tr("Output maxi&mum:"), m_outMax);
}

bool CPageConvert::OnApply()
{
    CPropertyPage::OnApply();
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActConvert*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_value)
        return true;
    const int in = m_inFormat->currentIndex(), out = m_outFormat->currentIndex();
    // The value and the input limits are checked by the input format, the output limits by the
    // output format. The chain stops at the first refusal, and m_setup is assigned only after all
    // five pass, so a refused page leaves both the setup and the action as they were.
    if (!OperandCheck::Accepts(m_inMin, in, true, m_setup, m_setup.inMin) ||
        !OperandCheck::Accepts(m_inMax, in, true, m_setup, m_setup.inMax) ||
        !OperandCheck::Accepts(m_value, in, true, m_setup, m_setup.value) ||
        !OperandCheck::Accepts(m_outMin, out, true, m_setup, m_setup.outMin) ||
        !OperandCheck::Accepts(m_outMax, out, true, m_setup, m_setup.outMax))
        return false;
    m_setup.inFormat = m_inFormat->currentIndex();
    m_setup.inMax = m_inMax->text().toStdString();
    m_setup.inMin = m_inMin->text().toStdString();
    m_setup.value = m_value->text().toStdString();
    m_setup.outFormat = m_outFormat->currentIndex();
    m_setup.outMax = m_outMax->text().toStdString();
    m_setup.outMin = m_outMin->text().toStdString();
    UnitRecord::FromPage(*action, CUnitActConvert::Page(), m_setup);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
