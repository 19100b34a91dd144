/*
 * Edits an enumerate action's settings on the page's own copy of the setup. OnInitDialog builds
 * the controls from that copy; OnApply reads them back into it and passes it to the action in one
 * step. A refused text ends OnApply before that step, so the action keeps its settings, though the
 * copy may already hold the fields read earlier.
 */
#include "units/actions/ui/PageEnumerate.h"

#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "platform/CodePage.h"
#include "units/actions/UnitActEnumerate.h"
#include "units/actions/ui/DecimalEdit.h"
#include "units/actions/ui/PageFile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

// Index i belongs to parameter i + 1; the null at index 3 stands for parameter 4, which has a
// combo box instead of an edit.
constexpr const char* kParamIds[9] = {"9526", "1014", "1015", nullptr, "1013", "9472", "9471", "9548", "9425"};

} // namespace

CPageEnumerate::CPageEnumerate(const SPageEnumerateSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Enumerate"), parent)
    , m_setup(setup)
{
    setObjectName("CPageEnumerate");
}

void CPageEnumerate::OnInitDialog()
{
    m_path = ByteTextEdit(this, "1008", m_setup.path);
    m_filter = new QComboBox(this);
    m_filter->setObjectName("1009");
    m_filter->setEditable(true);
    m_filter->addItems({"doc", "cad", "mc", "*"});
    const QString filter = CCodePage::ToQString(m_setup.filter);
    const int at = m_filter->findText(filter, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Without a match this is -1, which clears the edit text, so the stored filter has to be put
    // in afterwards. A stored "DOC", for instance, does not match "doc" and shows as free text.
    m_filter->setCurrentIndex(at);
    if (at < 0)
        m_filter->setEditText(filter);
    m_param4 = new QComboBox(this);
    m_param4->setObjectName("1012");
    m_param4->addItems({tr("Mode 0"), tr("Mode 1"), tr("Mode 2"), tr("Mode 3")});
    // A stored 7 selects nothing here, and OnApply then leaves the 7 in place.
    m_param4->setCurrentIndex(m_setup.params[3] >= 0 && m_setup.params[3] < 4 ? m_setup.params[3] : -1);

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Folder:"), m_path);
    form->addRow(tr("&File type:"), m_filter);
    // m_params[3] stays null in this loop, which is why OnApply tests each pointer before reading.
    for (size_t i = 0; i < m_params.size(); ++i) {
        if (!kParamIds[i]) {
            form->addRow(tr("Parameter &4:"), m_param4);
            continue;
        }
        m_params[i] = DecimalEdit(this, kParamIds[i], m_setup.params[i]);
        form->addRow(tr("Parameter %1:").arg(i + 1), m_params[i]);
    }
}

bool CPageEnumerate::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActEnumerate*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_path)
        return CPropertyPage::OnApply();
    if (!ReadByteText(m_path, m_setup.path, CUnitActEnumerate::kMaxText) ||
        !PageTextCheck::Read(m_filter, m_setup.filter, CUnitActEnumerate::kMaxText))
        return false;
    // A parameter whose text does not read, or no entry chosen for
    // parameter 4, keeps the stored value.
    for (size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i])
            if (!ReadDecimal(m_params[i], m_setup.params[i], m_setup))
                return false;
    if (m_param4->currentIndex() >= 0)
        m_setup.params[3] = m_param4->currentIndex();
    UnitRecord::FromPage(*action, CUnitActEnumerate::Page(), m_setup);
    return CPropertyPage::OnApply();
}
