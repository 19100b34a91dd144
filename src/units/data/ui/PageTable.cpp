/*
 * Edits a table's counts, settings and checks on a private copy of its setup. OnKillActive and
 * OnApply share SaveData, which validates the edits and updates the copy; leaving the page
 * therefore keeps the input without touching the unit. Only OnApply goes on to write the copy into
 * the CUnitTable.
 */
#include "units/data/ui/PageTable.h"

#include "inhouse/ui/Property.h"
#include "units/data/UnitTable.h"
#include "units/data/ui/PageNumberInput.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>


using namespace PageNumberInput;

CPageTable::CPageTable(const SPageTableSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Table"), parent), m_setup(setup)
{
    setObjectName("CPageTable");
}

void CPageTable::OnInitDialog()
{
    m_columns = Edit(this, "9328", m_setup.columnCount);
    m_rows = Edit(this, "4008", m_setup.rowCount);
    m_setting1 = Edit(this, "4007", m_setup.setting1);
    m_setting2 = Edit(this, "9333", m_setup.setting2);
    m_setting3 = Edit(this, "9334", m_setup.setting3);
    m_check4 = Check(this, "9330", tr("Use setting 4"), m_setup.check4);
    m_setting4 = Edit(this, "9335", m_setup.setting4);
    m_check5 = Check(this, "9331", tr("Use setting 5"), m_setup.check5);
    m_setting5 = Edit(this, "9336", m_setup.setting5);
    m_check3 = Check(this, "9332", tr("Option 3"), m_setup.check3);
    // Any non-zero check counts as on, so the two edits start out matching their boxes; the click
    // handlers below keep them in step.
    m_setting4->setEnabled(m_setup.check4 != 0);
    m_setting5->setEnabled(m_setup.check5 != 0);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Columns:"), m_columns);
    form->addRow(tr("Rows:"), m_rows);
    form->addRow(tr("Setting 1:"), m_setting1);
    form->addRow(tr("Setting 2:"), m_setting2);
    form->addRow(tr("Setting 3:"), m_setting3);
    form->addRow(m_check4, m_setting4);
    form->addRow(m_check5, m_setting5);
    form->addRow(m_check3);

    connect(m_check5, &QCheckBox::clicked, this, [this](bool on) {
        m_setting5->setEnabled(on);
        SetModified();
    });
    connect(m_check4, &QCheckBox::clicked, this, [this](bool on) {
        m_setting4->setEnabled(on);
        SetModified();
    });
    connect(m_check3, &QCheckBox::clicked, this, [this] { SetModified(); });
    for (QLineEdit* e : {m_setting1, m_rows, m_columns, m_setting2, m_setting3, m_setting4})
        connect(e, &QLineEdit::textChanged, this, [this] { SetModified(); });
}

bool CPageTable::SaveData()
{
    // Before OnInitDialog there are no controls to read, so the setup stands as it is.
    if (!m_columns)
        return true;
    // Reads go into a copy that replaces m_setup only once all have passed. If the columns read as
    // 12 and the rows are then refused, m_setup keeps its old column count. The chain stops at the
    // first refused field.
    SPageTableSetup v = m_setup;
    // The rows and settings in the widths the table's download holds them in.
    if (!ReadEdit(m_columns, v.columnCount, 0, CUnitTable::kMaxColumns) || !ReadEdit(m_rows, v.rowCount, v) ||
        !ReadEdit(m_setting1, v.setting1, v) || !ReadEdit(m_setting2, v.setting2, v) ||
        !ReadEdit(m_setting3, v.setting3, v) || !ReadEdit(m_setting4, v.setting4, v) ||
        !ReadEdit(m_setting5, v.setting5, v))
        return false;
    // A box knows only on and off, so a stored check of 7 becomes 1 in the copy.
    v.check3 = m_check3->isChecked() ? 1 : 0;
    v.check4 = m_check4->isChecked() ? 1 : 0;
    v.check5 = m_check5->isChecked() ? 1 : 0;
    m_setup = v;
    return true;
}

bool CPageTable::OnKillActive() { return SaveData(); }

bool CPageTable::OnApply()
{
    // Saves first, so a refused field stops the apply before the unit is reached.
    if (!SaveData())
        return false;
    CProperty* sheet = CProperty::Of(this);
    auto* table = sheet ? dynamic_cast<CUnitTable*>(sheet->m_pUnit) : nullptr;
    if (!table)
        return true;
    // A check read from a file as another non-zero byte stays as it was.
    UnitRecord::FromPage(*table, CUnitTable::Page(), m_setup);
    return true;
}
