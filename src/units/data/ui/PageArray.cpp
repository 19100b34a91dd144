#include "units/data/ui/PageArray.h"

#include "inhouse/ui/Property.h"
#include "model/UnitServices.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "units/data/UnitArrayBase.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

CPageArray::CPageArray(const SPageArraySetup& setup, QWidget* parent)
    : CPropertyPage(tr("Array"), parent)
    , m_setup(setup)
{
    setObjectName("CPageArray");
}

void CPageArray::OnInitDialog()
{
    m_kind = new QComboBox(this);
    m_kind->setObjectName("9014");
    for (const char* name : CUnitArrayBase::kKindNames)
        m_kind->addItem(QString::fromLatin1(name));
    m_kind->setCurrentIndex(m_setup.kind >= 0 && m_setup.kind < CUnitArrayBase::KindCount ? m_setup.kind : -1);
    m_index = new QLineEdit(QString::number(m_setup.index), this);
    m_index->setObjectName("1164");
    m_count = new QLineEdit(QString::number(m_setup.count), this);
    m_count->setObjectName("1323");
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Kind:"), m_kind);
    form->addRow(tr("&Index:"), m_index);
    form->addRow(tr("&Count:"), m_count);
    connect(m_kind, QOverload<int>::of(&QComboBox::activated), this, [this] { SetModified(); });
    connect(m_count, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_index, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

bool CPageArray::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* array = sheet ? dynamic_cast<CUnitArrayBase*>(sheet->m_pUnit) : nullptr;
    if (!array || !m_kind || !IsModified())
        return true;
    bool indexOk = false, countOk = false;
    const int index = m_index->text().trimmed().toInt(&indexOk);
    const int count = m_count->text().trimmed().toInt(&countOk);
    if (!indexOk || !countOk || index < 0 || count <= index || count > CUnitArrayBase::kMaxCount) {
        const QString text = CCodePage::ToQString(UnitServices().LoadString(57689));
        const QString caption = CCodePage::ToQString(UnitServices().LoadString(57690));
        CMessageService::MessageBox(text.isEmpty() ? tr("The index must lie below the number of elements.") : text,
                                    MB_OK | MB_ICONERROR, caption);
        m_index->setFocus();
        return false;
    }
    const int kind = m_kind->currentIndex() >= 0 ? m_kind->currentIndex() : array->m_elementKind;
    array->Resize(count, kind);
    array->m_arrayIndex = index;
    if (QWidget* owner = sheet->m_pOwnerWnd)
        owner->update();
    return true;
}
