/*
 * Chooses which alternative of an IF unit is shown and previews it on the page. The choice in the
 * list drives paintEvent at once, while the unit itself changes only when OnApply passes the setup
 * on. Both reach the unit through the property sheet that holds the page.
 */
#include "units/data/ui/PageIf.h"

#include "inhouse/ui/Property.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/ui/AlterPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

CPageIf::CPageIf(const SPageIfSetup& setup, QWidget* parent)
    : CPropertyPage(tr("IF"), parent)
    , m_setup(setup)
{
    setObjectName("CPageIf");
    setMinimumSize(360, 210);
}

void CPageIf::OnInitDialog()
{
    m_list = new QComboBox(this);
    m_list->setObjectName("1156");
    m_list->addItems({tr("True: first alternative"), tr("False: second alternative")});
    // A stored index other than 0 or 1 selects no entry; 2, for example, becomes -1.
    m_list->setCurrentIndex(m_setup.selected >= 0 && m_setup.selected < 2 ? m_setup.selected : -1);
    m_closed = new QCheckBox(tr("Take no more alternatives"), this);
    m_closed->setObjectName("1253");
    m_closed->setChecked(m_setup.closed != 0);
    // A new choice repaints the preview; connecting after setCurrentIndex keeps the initial fill
    // from marking the page modified.
    connect(m_list, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        update();
        SetModified();
    });
    connect(m_closed, &QCheckBox::clicked, this, [this] { SetModified(); });
    auto* column = new QVBoxLayout;
    column->addWidget(m_list);
    column->addWidget(m_closed);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column);
    layout->addStretch(1);
}

void CPageIf::paintEvent(QPaintEvent*)
{
    CProperty* sheet = CProperty::Of(this);
    CUnit* unit = sheet ? sheet->m_pUnit : nullptr;
    // The list's unapplied choice wins over the setup, which serves only until the list exists.
    const int index = m_list ? m_list->currentIndex() : m_setup.selected;
    if (!unit || index < 0 || index >= int(unit->m_subUnits.size()))
        return;
    QPainter painter(this);
    CAlterPreview::Paint(painter, *unit->m_subUnits[size_t(index)]);
}

bool CPageIf::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* unit = sheet ? dynamic_cast<CUnitAlterIf*>(sheet->m_pUnit) : nullptr;
    if (!unit || !m_list)
        return true;
    // No entry chosen leaves the shown alternative as it was.
    m_setup.selected = m_list->currentIndex();
    m_setup.closed = m_closed->isChecked() ? 1 : 0;
    UnitRecord::FromPage(*unit, CUnitAlterIf::Page(), m_setup);
    return true;
}
