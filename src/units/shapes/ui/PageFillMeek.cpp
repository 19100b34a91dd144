/*
 * Edits the base colour and shade percent of a fill. Both the slider and the colour combo report
 * through Changed(), and the slider also keeps m_nPercent and the label beside it in step.
 */
#include "units/shapes/ui/PageFillMeek.h"

#include "inhouse/ui/ColorComboBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

CPageFillMeek::CPageFillMeek(CPropertyPage* page)
    : CFillDialog(page, "CPageFillMeek"), m_comboColor(NewColorCombo("9059"))
{
}

void CPageFillMeek::OnInitDialog()
{
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName("9064");
    m_slider->setRange(-100, 100);
    m_slider->setValue(m_nPercent);
    // The slider holds the value to its range, so reading it back limits m_nPercent too: 150
    // becomes 100.
    m_nPercent = m_slider->value();
    m_text = new QLabel(QString("%1%").arg(m_nPercent), this);
    m_text->setObjectName("9062");
    auto* row = new QHBoxLayout;
    row->addWidget(m_slider, 1);
    row->addWidget(m_text);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Colour"), m_comboColor);
    form->addRow(tr("Shade"), row);
    // Connected after setValue, so filling the dialog does not count as a change.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) { OnHScroll(v); });
    connect(m_comboColor, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Changed(); });
}

void CPageFillMeek::OnHScroll(int position)
{
    m_nPercent = position;
    m_text->setText(QString("%1%").arg(position));
    Changed();
}
