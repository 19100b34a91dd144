/*
 * Edits a key's kind, size and panel key code. Panel keys are chosen by name, and OnInitDialog and
 * OnApply translate between a name and its position in m_keyNames, which is the key code. The kind
 * and the no-key check decide which controls are enabled, through ApplyKindRule and
 * ApplyNoKeyRule. OnApply goes by m_changed rather than IsModified, because building the page
 * already calls SetModified.
 */
#include "units/data/ui/PageKey.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "model/AppServices.h"
#include "platform/CodePage.h"
#include "units/data/KeyNameSource.h"
#include "units/data/UnitKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

CPageKey::CPageKey(const SPageKeySetup& setup, QWidget* parent)
    : CPropertyPage(tr("Key"), parent)
    , m_setup(setup)
{
    setObjectName("CPageKey");
}

void CPageKey::OnInitDialog()
{
    m_kind = new QComboBox(this);
    m_kind->setObjectName("1174");
    m_kind->addItems({tr("Touch area"), tr("Panel key")});
    m_width = new QLineEdit(QString::number(m_setup.width), this);
    m_width->setObjectName("1233");
    m_height = new QLineEdit(QString::number(m_setup.height), this);
    m_height->setObjectName("1234");
    m_noKey = new QCheckBox(tr("No key"), this);
    m_noKey->setObjectName("1253");
    m_noKey->setChecked(m_setup.keyCode == CUnitKey::kNoKey);
    m_names = new QComboBox(this);
    m_names->setObjectName("1007");

    // Both loaders are optional: without the first the combo stays empty, and without the second
    // no code can be turned into a name.
    const SKeyNameSource& source = KeyNameSource();
    std::vector<std::string> offered;
    if (source.loadKeyComboBox && source.loadKeyComboBox(AppServices().GetPanelIniPath(), offered))
        for (const std::string& name : offered)
            m_names->addItem(CCodePage::ToQString(name));
    if (source.loadAllKeyCodes)
        source.loadAllKeyCodes(m_keyNames);
    // The stored code indexes the full name list, and the name found there is then looked up in
    // the combo; a name the combo does not offer gives findText's -1 and so no selection.
    if (!m_noKey->isChecked() && m_setup.keyCode >= 0 && size_t(m_setup.keyCode) < m_keyNames.size())
        m_names->setCurrentIndex(
            m_names->findText(CCodePage::ToQString(m_keyNames[size_t(m_setup.keyCode)]), Qt::MatchExactly | Qt::MatchCaseSensitive));
    else
        m_names->setCurrentIndex(-1);
    m_kind->setCurrentIndex(m_setup.kind == 1 ? 1 : 0);

    connect(m_kind, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        m_changed = true;
        ApplyKindRule();
    });
    connect(m_noKey, &QCheckBox::clicked, this, [this] {
        m_changed = true;
        ApplyNoKeyRule();
    });
    for (QLineEdit* edit : {m_width, m_height})
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_changed = true;
            SetModified();
        });
    connect(m_names, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        m_changed = true;
        SetModified();
    });

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Kind:"), m_kind);
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("&Height:"), m_height);
    form->addRow(QString(), m_noKey);
    form->addRow(tr("Panel &key:"), m_names);
    // Sets the first enabled state. It also calls SetModified, but m_changed stays false until the
    // user acts.
    ApplyKindRule();
}

void CPageKey::ApplyKindRule()
{
    const bool panelKey = m_kind->currentIndex() == 1;
    m_width->setEnabled(!panelKey);
    m_height->setEnabled(!panelKey);
    m_noKey->setEnabled(panelKey);
    m_names->setEnabled(panelKey);
    // Runs after the lines above because they enable the name list for any panel key, and a
    // checked no-key box must disable it again.
    if (panelKey)
        ApplyNoKeyRule();
    SetModified();
}

void CPageKey::ApplyNoKeyRule()
{
    m_names->setEnabled(!m_noKey->isChecked());
    SetModified();
}

bool CPageKey::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* key = sheet ? dynamic_cast<CUnitKey*>(sheet->m_pUnit) : nullptr;
    // Nothing changed on the page: the key stays exactly as it was (a touch
    // area keeps the key code it carries).
    if (!key || !m_kind || !m_changed)
        return true;
    const int kind = m_kind->currentIndex();
    // The size as typed, within what the record and the panel hold, or
    // refused with nothing stored.
    if (!PageFieldCheck::ReadDecimal(m_width, m_setup.width, m_setup) ||
        !PageFieldCheck::ReadDecimal(m_height, m_setup.height, m_setup))
        return false;
    m_setup.kind = kind;
    // Stays in force for a touch area, for a checked no-key box and when no name is chosen.
    int32_t code = CUnitKey::kNoKey;
    const int s = m_names->currentIndex();
    if (kind != 0 && !m_noKey->isChecked() && m_names->count() > 0 && s >= 0 && size_t(s) < m_keyNames.size()) {
        const std::string name = CCodePage::FromQString(m_names->itemText(s));
        size_t position = 0;
        // The combo may offer fewer names or another order than m_keyNames, so the code comes from
        // a search by name: an entry in combo row 2 whose name stands at position 17 gives code
        // 17.
        while (position < m_keyNames.size() && m_keyNames[position] != name)
            ++position;
        code = int32_t(position & 0xFF);
    }
    m_setup.keyCode = code;
    UnitRecord::FromPage(*key, CUnitKey::Page(), m_setup);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
