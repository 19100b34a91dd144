/*
 * Shows a camera unit's settings and writes them back through its setters. OnInitDialog fills the
 * controls from the setup and connects their change signals last. OnApply first checks the number
 * and the video size together, then stores. Values that a control cannot show exactly are compared
 * with what it showed at first, so an untouched control does not overwrite them.
 */
#include "units/data/ui/PageCamera.h"

#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "units/data/UnitCamera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>
#include <limits>

namespace {
QSpinBox* IntBox(const char* id, int low, int high, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(id);
    // The range has to be set before the value, because QSpinBox clamps a value to the range in
    // force, 0 to 99 by default. A stored byte value of 300 shows as 255, which is why OnApply
    // compares the box with the clamped value and not the stored one.
    box->setRange(low, high);
    box->setValue(value);
    return box;
}
// The full int range lets the number and video size boxes show any stored value unclamped; their
// real limits are checked in OnApply.
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
} // namespace

CPageCamera::CPageCamera(const SPageCameraSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Camera"), parent)
    , m_setup(setup)
{
    setObjectName("CPageCamera");
}

void CPageCamera::OnInitDialog()
{
    m_selection = new QComboBox(this);
    m_selection->setObjectName("9514");
    for (int i = 0; i < kSelections; ++i)
        m_selection->addItem(tr("Video input %1").arg(i + 1));
    // A stored selection outside the list shows as none, and OnApply then leaves it as it is.
    m_selection->setCurrentIndex(m_setup.selection >= 0 && m_setup.selection < kSelections ? m_setup.selection : -1);
    m_number = IntBox("9471", kIntMin, kIntMax, m_setup.number, this);
    m_colour = new CColorComboBox(this);
    m_colour->setObjectName("9571");
    m_colour->SetColorSource(m_setup.palette);
    m_colour->SetCurColor(m_setup.background);
    // The colour is read back from the box, not taken from the setup, so OnApply compares like
    // with like and stores a colour only after another was picked.
    m_shownColour = m_colour->GetCurColor();
    m_option = new QCheckBox(tr("&Option"), this);
    m_option->setObjectName("9572");
    m_option->setChecked(m_setup.option != 0);
    m_videoWidth = IntBox("9569", kIntMin, kIntMax, m_setup.videoWidth, this);
    m_videoHeight = IntBox("9425", kIntMin, kIntMax, m_setup.videoHeight, this);
    // The spin box refuses what lies outside 1 to 255.
    m_byteValue = IntBox("9570", 1, 255, m_setup.byteValue, this);

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Source:"), m_selection);
    form->addRow(tr("&Number:"), m_number);
    form->addRow(tr("&Background:"), m_colour);
    form->addRow(QString(), m_option);
    form->addRow(tr("Video &width:"), m_videoWidth);
    form->addRow(tr("Video &height:"), m_videoHeight);
    form->addRow(tr("&Value (1-255):"), m_byteValue);
    // One handler serves all controls; it is connected after the values are set, so that opening
    // the page does not count as an edit.
    auto modified = [this] { SetModified(); };
    connect(m_selection, &QComboBox::activated, this, modified);
    connect(m_colour, &QComboBox::activated, this, modified);
    connect(m_option, &QCheckBox::toggled, this, modified);
    for (QSpinBox* box : {m_number, m_videoWidth, m_videoHeight, m_byteValue})
        connect(box, &QSpinBox::valueChanged, this, modified);
}

bool CPageCamera::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* camera = sheet ? dynamic_cast<CUnitCamera*>(sheet->m_pUnit) : nullptr;
    // Without a camera unit, created controls or an edit, the page reports success and stores
    // nothing.
    if (!camera || !m_selection || !IsModified())
        return true;
    // The number goes to the panel in 16 bits, the video size in its value
    // width: one typed past them is refused and nothing is stored; one read
    // from a file stays as it came.
    const int number = m_number->value(), videoWidth = m_videoWidth->value(), videoHeight = m_videoHeight->value();
    // The checks stop at the first field refused, and all three come before the first setter, so a
    // refusal cannot leave the unit half changed.
    if (!PageFieldCheck::AcceptsChange(m_number, number, m_setup, &m_setup.number) ||
        !PageFieldCheck::AcceptsChange(m_videoWidth, videoWidth, m_setup, &m_setup.videoWidth) ||
        !PageFieldCheck::AcceptsChange(m_videoHeight, videoHeight, m_setup, &m_setup.videoHeight))
        return false;
    if (m_selection->currentIndex() >= 0)
        camera->SetSelection(m_selection->currentIndex());
    // The number and the video size are set even when unchanged; their boxes hold the stored value
    // exactly, so this writes the same value again.
    camera->SetNumber(number);
    // A check box shows any stored value but 0 as checked; such a value stays.
    if (m_option->isChecked() != (camera->GetOption() != 0))
        camera->SetOption(m_option->isChecked() ? 1 : 0);
    camera->SetVideoSize(QSize(videoWidth, videoHeight));
    // A stored value outside 1 to 255 stays until the user sets another.
    if (m_byteValue->value() != std::clamp(m_setup.byteValue, 1, 255))
        camera->SetByteValue(m_byteValue->value());
    if (m_colour->GetCurColor() != m_shownColour)
        camera->SetBackColor(m_colour->GetCurColor());
    return true;
}
