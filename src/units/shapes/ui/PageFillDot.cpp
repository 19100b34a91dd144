/*
 * Keeps a density number, its slider and its label in step: OnInitDialog fills the controls from
 * m_nDensity, and slider moves then come back through OnHScroll.
 */
#include "units/shapes/ui/PageFillDot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

CPageFillDot::CPageFillDot(CPropertyPage* page) : CFillDialog(page, "CPageFillDot") {}

void CPageFillDot::OnInitDialog()
{
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName("9064");
    m_slider->setRange(1, 8);
    // The range is set first because setValue clamps to it: a stored 12 becomes 8.
    m_slider->setValue(m_nDensity);
    // A stored density outside the range shows and keeps the slider's value.
    m_nDensity = m_slider->value();
    m_text = new QLabel(QString::number(m_nDensity), this);
    m_text->setObjectName("9062");
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_slider, 1);
    row->addWidget(m_text);
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) { OnHScroll(v); });
}

void CPageFillDot::OnHScroll(int position)
{
    m_nDensity = position;
    m_text->setText(QString::number(position));
    Changed();
}
