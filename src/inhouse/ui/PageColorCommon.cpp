/*
 * Shows one palette combo per colour and copies the chosen colours back when the page is applied.
 * Rows come first from the setup's plain colour pointers, then from the unit's items of kind 0,
 * and each row remembers which of the two it has to write to. OnApply walks the rows that
 * OnInitDialog built. A single check box stands for all the setup's flags together.
 */
#include "inhouse/ui/PageColorCommon.h"

#include "inhouse/ui/ColorComboBox.h"
#include "model/PanelSettings.h"
#include "model/Unit.h"
#include "platform/CodePage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

CPageColorCommon::CPageColorCommon(QWidget* parent)
    : CPropertyPage(tr("Colour"), parent)
{
    setObjectName("CPageColorCommon");
}

CPageColorCommon::CPageColorCommon(const SPageColorCommonSetup& setup, QWidget* parent)
    : CPageColorCommon(parent)
{
    m_setup = setup;
}

void CPageColorCommon::OnInitDialog()
{
    // The units name the open panel's ini file: its colour table is the one
    // the panel settings hold.
    const std::vector<uint32_t>& palette = PanelSettings().g_PanelPalette;

    auto* form = new QFormLayout;
    // Serves both sources: the row arrives with its target set and gets its combo here. The
    // control number is the count of rows so far, so skipped entries leave no gaps in the object
    // names.
    auto addRow = [&](const QString& name, uint32_t value, SRow row) {
        const int n = static_cast<int>(m_rows.size());
        row.combo = new CColorComboBox(this);
        row.combo->setObjectName(QString("ColorItem%1").arg(n));
        row.combo->SetColorSource(palette);
        // The colour is set before the signal is connected, so filling the combo does not mark the
        // page as modified.
        row.combo->SetCurColor(value);
        connect(row.combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
        auto* label = new QLabel(name, this);
        label->setObjectName(QString("ColorLabel%1").arg(n));
        label->setBuddy(row.combo);
        form->addRow(label, row.combo);
        m_rows.push_back(row);
    };
    for (const SPageColorCommonSetup::SItem& item : m_setup.items) {
        if (!item.color)
            continue;
        SRow row;
        row.field = item.color;
        addRow(item.name, *item.color, row);
    }
    if (CUnit* unit = m_setup.unit) {
        for (const auto& item : unit->m_items) {
            if (!item || item->kind != 0)
                continue;
            SRow row;
            row.item = item.get();
            addRow(CCodePage::ToQString(item->name), static_cast<uint32_t>(unit->GetItemValue(item.get())), row);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (!m_setup.checks.empty() || !m_setup.checkBoxText.isEmpty()) {
        m_check = new QCheckBox(m_setup.checkBoxText, this);
        m_check->setObjectName("ColorCheck");
        bool on = false;
        // One flag that is not 0 is enough to show the box ticked.
        for (const SPageColorCommonSetup::SCheck& check : m_setup.checks)
            on = on || (check.flag && *check.flag != 0);
        m_check->setChecked(on);
        connect(m_check, &QCheckBox::toggled, this, [this] { SetModified(); });
        layout->addWidget(m_check);
    }
    layout->addStretch(1);
}

bool CPageColorCommon::OnApply()
{
    CUnit* unit = m_setup.unit;
    // A row's item pointer dates from OnInitDialog, so the unit is asked whether it still has the
    // item before the value is set.
    for (const SRow& row : m_rows) {
        const uint32_t color = row.combo->GetCurColor();
        if (row.field)
            *row.field = color;
        else if (row.item && unit && unit->HasItem(row.item))
            unit->SetItemValue(row.item, static_cast<int>(color));
    }
    // Ticked, each flag takes the value of its own entry; unticked, they go to 0.
    if (m_check)
        for (const SPageColorCommonSetup::SCheck& check : m_setup.checks)
            if (check.flag)
                *check.flag = m_check->isChecked() ? check.value : 0;
    return true;
}
