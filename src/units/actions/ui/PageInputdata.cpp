/*
 * Edits a data-input action's two numbers, two radio choices and two list choices. OnInitDialog
 * builds the controls from the page's copy of the setup, and OnApply collects them into that copy
 * before handing it to the action. The numbers are the only fields that can be refused; the
 * choices read before them then stay in the copy, but the action is not changed.
 */
#include "units/actions/ui/PageInputdata.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActInputdata.h"
#include "units/actions/ui/DecimalEdit.h"
#include "units/actions/ui/FormatItems.h"
#include "units/actions/ui/RadioRow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {
// Entries of list 2; a stored index past them adds numbered entries, so no
// stored value is lost by opening the page.
constexpr int kList2Entries = 8;
} // namespace

CPageInputdata::CPageInputdata(const SPageInputdataSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Data Input"), parent)
    , m_setup(setup)
{
    setObjectName("CPageInputdata");
}

void CPageInputdata::OnInitDialog()
{
    m_number1 = DecimalEdit(this, "9029", m_setup.number1);
    m_number2 = DecimalEdit(this, "9030", m_setup.number2);
    QHBoxLayout* modes = RadioRow(this, m_mode, {{"9027", tr("&Short")}, {"9028", tr("&Long")}}, m_setup.mode);
    // value() gives an empty label for an index past the end of the format list, where plain
    // indexing would be out of range.
    QHBoxLayout* choices = RadioRow(this, m_choice,
                                    {{"9003", FormatItems().value(0)}, {"9004", FormatItems().value(1)},
                                     {"9005", FormatItems().value(2)}, {"9011", FormatItems().value(3)}},
                                    m_setup.choice);
    // RadioRow has set both group pointers by now, so the connections must follow the two calls
    // above.
    for (QButtonGroup* group : {m_mode, m_choice})
        connect(group, &QButtonGroup::buttonClicked, this, [this] { SetModified(); });
    m_list1 = new QComboBox(this);
    m_list1->setObjectName("1191");
    m_list1->addItems({tr("Off"), tr("On")});
    // Any index but 0 shows as On, so a stored 5 becomes 1 when the page is applied.
    m_list1->setCurrentIndex(m_setup.list1 != 0 ? 1 : 0);
    connect(m_list1, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    m_list2 = new QComboBox(this);
    m_list2->setObjectName("1307");
    // A stored 11 gives max(8, 12) = 12 entries, 0 to 11, so that index 11 can be selected below;
    // a stored 3 leaves the usual 8. Each entry's text is its own index.
    for (int i = 0; i < std::max(kList2Entries, m_setup.list2 + 1); ++i)
        m_list2->addItem(QString::number(i));
    m_list2->setCurrentIndex(m_setup.list2);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Number &1:"), m_number1);
    form->addRow(tr("Number &2:"), m_number2);
    form->addRow(tr("Mode:"), modes);
    form->addRow(tr("Format:"), choices);
    form->addRow(tr("&Keypad:"), m_list1);
    form->addRow(tr("&Entry:"), m_list2);
}

bool CPageInputdata::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActInputdata*>(sheet->m_pUnit) : nullptr;
    if (action && m_number1) {
        m_setup.list1 = m_list1->currentIndex();
        m_setup.mode = m_mode->checkedId();
        m_setup.choice = m_choice->checkedId();
        if (!ReadDecimal(m_number1, m_setup.number1, m_setup))
            return false;
        if (!ReadDecimal(m_number2, m_setup.number2, m_setup))
            return false;
        m_setup.list2 = m_list2->currentIndex();
        UnitRecord::FromPage(*action, CUnitActInputdata::Page(), m_setup);
    }
    return CPropertyPage::OnApply();
}
