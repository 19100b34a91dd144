#include "units/shapes/ui/PageFillCenterar.h"

#include "inhouse/ui/ColorComboBox.h"

#include <QDoubleSpinBox>
#include <QFormLayout>

#include <cmath>

CPageFillCenterar::CPageFillCenterar(CPropertyPage* page)
    : CFillDialog(page, "CPageFillCenterar"), m_comboCenter(NewColorCombo("9059")),
      m_comboSurround(NewColorCombo("9061"))
{
    m_comboCenter->SetCurColor(0xFFFFFF);
    m_comboSurround->SetCurColor(0);
}

QDoubleSpinBox* CPageFillCenterar::NewFraction(const char* name, float* field)
{
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(name);
    box->setRange(0.0, 1.0);
    box->setDecimals(3);
    box->setSingleStep(0.05);
    // A damaged record's value is shown within the range, and kept until
    // the user changes it.
    box->setValue(std::isfinite(*field) ? double(*field) : 0.0);
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, field](double v) {
        *field = float(v);
        Changed();
    });
    return box;
}

void CPageFillCenterar::OnInitDialog()
{
    auto* form = new QFormLayout(this);
    form->addRow(tr("Centre colour"), m_comboCenter);
    form->addRow(tr("Surround colour"), m_comboSurround);
    form->addRow(tr("Centre x"), NewFraction("CenterX", &m_fCenterX));
    form->addRow(tr("Centre y"), NewFraction("CenterY", &m_fCenterY));
    form->addRow(tr("Focus x"), NewFraction("FocusX", &m_fFocusX));
    form->addRow(tr("Focus y"), NewFraction("FocusY", &m_fFocusY));
    for (CColorComboBox* combo : {m_comboCenter, m_comboSurround})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Changed(); });
}
