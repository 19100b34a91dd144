/*
 * Edits the extents, number and opening direction of a window unit in a small form. OnInitDialog
 * builds the fields from m_setup and then connects their change signals to the modified mark.
 * OnApply does nothing without that mark; otherwise it checks both extents before it touches
 * m_setup, and only then passes the whole setup to the unit.
 */
#include "units/data/ui/PageWinpos.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "units/data/UnitWindow.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>

#include <limits>

namespace {
QSpinBox* IntBox(const char* id, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(id);
    // The range has to come before the value: a new QSpinBox covers 0 to 99 and clamps, so a
    // stored 250 would show as 99.
    box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    box->setValue(value);
    return box;
}
} // namespace

CPageWinpos::CPageWinpos(const SPageWinposSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Window position"), parent)
    , m_setup(setup)
{
    setObjectName("CPageWinpos");
}

void CPageWinpos::OnInitDialog()
{
    m_area = IntBox("1000", m_setup.areaExtent, this);
    m_window = IntBox("1323", m_setup.windowExtent, this);
    m_number = IntBox("9471", m_setup.windowNumber, this);
    m_anchor = new QButtonGroup(this);
    auto* anchors = new QHBoxLayout;
    const QString labels[] = {tr("&Horizontal"), tr("&Vertical")};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(labels[i], this);
        radio->setObjectName(QString::number(9056 + i));
        // The explicit ids 0 and 1 are the anchor values themselves, which lets OnApply store
        // checkedId directly.
        m_anchor->addButton(radio, i);
        anchors->addWidget(radio);
    }
    // A negative anchor leaves both buttons clear. A value other than 0 shows as vertical, so 5
    // checks button 1.
    if (m_setup.anchor >= 0)
        m_anchor->button(m_setup.anchor == 0 ? 0 : 1)->setChecked(true);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Area extent:"), m_area);
    form->addRow(tr("&Window extent:"), m_window);
    form->addRow(tr("Opens:"), anchors);
    form->addRow(tr("Window &number:"), m_number);
    // Connected after the boxes have their values, so that filling the form does not mark it
    // modified.
    for (QSpinBox* box : {m_area, m_window, m_number})
        connect(box, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    connect(m_anchor, &QButtonGroup::idClicked, this, [this] { SetModified(); });
}

bool CPageWinpos::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* unit = sheet ? dynamic_cast<CUnitWindow*>(sheet->m_pUnit) : nullptr;
    if (!unit || !m_area || !IsModified())
        return true;
    // The extents go to the panel in its value width: one typed past it is
    // refused and nothing is stored; one read from a file stays as it came.
    const int window = m_window->value(), area = m_area->value();
    // Both checks compare with the old values in m_setup, so they must precede the assignments
    // below. A refusal of either extent leaves m_setup and the unit unchanged.
    if (!PageFieldCheck::AcceptsChange(m_area, area, m_setup, &m_setup.areaExtent) ||
        !PageFieldCheck::AcceptsChange(m_window, window, m_setup, &m_setup.windowExtent))
        return false;
    // An anchor the radio group shows as it is stays as stored.
    m_setup.anchor = m_anchor->checkedId();
    m_setup.windowExtent = window;
    m_setup.areaExtent = area;
    m_setup.windowNumber = m_number->value();
    UnitRecord::FromPage(*unit, CUnitWindow::Page(), m_setup);
    return true;
}
