/*
 * Edits a linear gradient's stops, direction and colours, either control by control or from a
 * preset. The handlers keep m_nMode, m_nAngle, m_nStopCount and m_fStopPos in line with the
 * widgets, while the colours live in the combos themselves. Inner stops form a chain: check box k
 * can be used only while the ones before it are ticked, so the stop count alone tells which are
 * on. A preset is applied by going back to two stops and then running the same handler a click
 * would.
 */
#include "units/shapes/ui/PageFillLinear.h"

#include "inhouse/ui/ColorComboBox.h"
#include "model/AppServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// What a preset makes of the base colour: the mode and which stops take the
// base (the others are white); `inner` presets have a stop at 0.5.
struct SPreset
{
    int mode;
    bool startIsBase;
    bool inner;
};
// The position in this table is the item index in the preset combo. With a red base, entry 0 runs
// from red to white in mode 0, and entry 8 runs red, white, red in the same mode.
constexpr SPreset kPresets[CPageFillLinear::kPresetCount] = {
    {0, true, false},  {0, false, false}, {1, true, false}, {1, false, false},
    {2, true, false},  {3, true, false},  {3, false, false}, {2, false, false},
    {0, true, true},   {0, false, true},  {1, true, true},  {1, false, true},
};

const char* const kModeIds[5] = {"9056", "1196", "1304", "9052", "25004"};
const char* const kCheckIds[3] = {"23017", "23022", "23015"};

} // namespace

CPageFillLinear::CPageFillLinear(CPropertyPage* page)
    : CFillDialog(page, "CPageFillLinear"), m_comboStart(NewColorCombo("9164")),
      m_comboMid{NewColorCombo("17011"), NewColorCombo("1266"), NewColorCombo("17012")},
      m_comboEnd(NewColorCombo("9166")), m_comboBase(NewColorCombo("2004"))
{
    // The panel's first two colours, black and white without a table.
    const std::vector<uint32_t> palette = AppServices().GetPalette();
    m_comboStart->SetCurColor(palette.size() > 0 ? palette[0] : 0);
    m_comboEnd->SetCurColor(palette.size() > 1 ? palette[1] : kWhite);
    m_comboBase->SetCurColor(0);
}

void CPageFillLinear::OnInitDialog()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_comboStart, 0, 0);
    for (int k = 0; k < 3; ++k) {
        m_checks[size_t(k)] = new QCheckBox(tr("Stop %1").arg(k + 2), this);
        m_checks[size_t(k)]->setObjectName(kCheckIds[k]);
        grid->addWidget(m_checks[size_t(k)], 1, k);
        grid->addWidget(m_comboMid[size_t(k)], 2, k);
        // The clicked signal comes from the user and not from setChecked, so code that ticks a box
        // must call OnInnerStopClicked itself.
        connect(m_checks[size_t(k)], &QCheckBox::clicked, this, [this, k] { OnInnerStopClicked(k); });
    }
    grid->addWidget(m_comboEnd, 0, 2);

    m_modes = new QButtonGroup(this);
    const QString modeNames[5] = {tr("Horizontal"), tr("Vertical"), tr("Forward diagonal"), tr("Backward diagonal"),
                                  tr("Angle")};
    for (int mode = 0; mode < 5; ++mode) {
        auto* radio = new QRadioButton(modeNames[mode], this);
        radio->setObjectName(kModeIds[mode]);
        // The button's id is its mode number, which lets the mode be looked up as a button here
        // and in OnSelChangePreset.
        m_modes->addButton(radio, mode);
        grid->addWidget(radio, 3 + mode, 0);
        if (mode < 4)
            connect(radio, &QRadioButton::clicked, this, [this, mode] { OnModeClicked(mode); });
        else
            connect(radio, &QRadioButton::clicked, this, [this] { OnAngleModeClicked(); });
    }
    if (QAbstractButton* current = m_modes->button(m_nMode))
        current->setChecked(true);
    m_angle = new QLineEdit(this);
    m_angle->setObjectName("9024");
    grid->addWidget(m_angle, 7, 1);
    m_angle->setEnabled(m_nMode == 4);
    // The edit shows the low 16 bits as a signed number, so a stored 65446 appears as -90.
    if (m_nMode == 4)
        m_angle->setText(QString::number(int16_t(m_nAngle)));
    connect(m_angle, &QLineEdit::textEdited, this, [this] { OnChangeAngle(); });

    m_presets = new QComboBox(this);
    m_presets->setObjectName("9228");
    for (int i = 0; i < kPresetCount; ++i)
        m_presets->addItem(tr("Preset %1").arg(i + 1));
    m_presets->setCurrentIndex(m_nPreset >= 0 && m_nPreset < kPresetCount ? m_nPreset : -1);
    auto* form = new QFormLayout;
    form->addRow(tr("Preset"), m_presets);
    form->addRow(tr("Base colour"), m_comboBase);
    grid->addLayout(form, 8, 0, 1, 3);
    // Unlike currentIndexChanged, activated also fires when the current item is picked again, so a
    // preset can be reapplied after its colours were edited.
    connect(m_presets, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { OnSelChangePreset(i); });
    connect(m_comboBase, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { OnSelChangeBaseColor(); });

    // Only the first check box starts enabled; each stop there is enables
    // its colour and the next check box.
    for (int k = 0; k < 3; ++k) {
        m_checks[size_t(k)]->setEnabled(k == 0);
        m_comboMid[size_t(k)]->setEnabled(false);
    }
    // Stop i of the gradient belongs to check box i - 2. A count of 4 ticks boxes 0 and 1 and
    // enables box 2; the limit of 5 keeps k within the three-element arrays.
    for (int i = 2; i < m_nStopCount && i < 5; ++i) {
        const int k = i - 2;
        m_checks[size_t(k)]->setChecked(true);
        m_comboMid[size_t(k)]->setEnabled(true);
        if (k + 1 < 3)
            m_checks[size_t(k + 1)]->setEnabled(true);
    }
    for (CColorComboBox* combo : {m_comboStart, m_comboMid[0], m_comboMid[1], m_comboMid[2], m_comboEnd})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Changed(); });
}

void CPageFillLinear::SetChecked(int k, bool on)
{
    if (m_checks[size_t(k)])
        m_checks[size_t(k)]->setChecked(on);
}

void CPageFillLinear::OnModeClicked(int mode)
{
    m_nMode = mode;
    m_nAngle = 0;
    if (m_angle) {
        m_angle->clear();
        m_angle->setEnabled(false);
    }
    Changed();
}

void CPageFillLinear::OnAngleModeClicked()
{
    m_nMode = 4;
    m_nAngle = 0;
    if (m_angle) {
        // Setting the text from code does not emit textEdited, so OnChangeAngle is not entered
        // from here.
        m_angle->setText("0");
        m_angle->setEnabled(true);
    }
    Changed();
}

void CPageFillLinear::OnChangeAngle()
{
    bool ok = false;
    const int value = m_angle ? m_angle->text().trimmed().toInt(&ok) : 0;
    // Text that is no integer counts as 0 and is left in the edit, so "-45" can be typed: the lone
    // minus gives 0, then come -4 and -45.
    m_nAngle = ok ? value : 0;
    Changed();
}

void CPageFillLinear::OnInnerStopClicked(int k)
{
    const bool on = m_checks[size_t(k)] && m_checks[size_t(k)]->isChecked();
    if (on) {
        m_comboMid[size_t(k)]->setEnabled(true);
        if (k + 1 < 3)
            m_checks[size_t(k + 1)]->setEnabled(true);
        // Two end stops plus inner stops 0 to k make k + 3. Ticking the boxes in turn with no
        // other position changes places them at 0.5, 0.75 and 0.875.
        m_nStopCount = k + 3;
        // A new stop starts halfway between its left neighbour and the end.
        m_fStopPos[size_t(k)] = k == 0 ? 0.5f : (m_fStopPos[size_t(k - 1)] + 1) / 2;
    } else {
        // Switching a stop off takes the later ones with it, because the count cannot express a
        // gap. Unticking box 1 of three leaves box 0 on and a count of 3.
        for (int j = k + 1; j < 3; ++j) {
            SetChecked(j, false);
            m_checks[size_t(j)]->setEnabled(false);
        }
        for (int j = k; j < 3; ++j)
            m_comboMid[size_t(j)]->setEnabled(false);
        m_nStopCount = k + 2;
    }
    Changed();
}

void CPageFillLinear::OnSelChangePreset(int preset)
{
    if (preset < 0 || preset >= kPresetCount)
        return;
    m_nPreset = preset;
    // Back to two stops first.
    SetChecked(0, false);
    // SetChecked emits no clicked signal, so the handler is called by hand to reset the count and
    // disable the later boxes and the inner colours.
    OnInnerStopClicked(0);
    const uint32_t base = m_comboBase->GetCurColor();
    const SPreset& p = kPresets[preset];
    m_nMode = p.mode;
    if (QAbstractButton* radio = m_modes ? m_modes->button(p.mode) : nullptr)
        radio->setChecked(true);
    if (m_angle)
        m_angle->setEnabled(false);
    // In a preset with an inner stop both ends share one colour and the middle takes the other: a
    // base at the start means base, white, base; otherwise white, base, white.
    const uint32_t ends = p.inner ? (p.startIsBase ? base : kWhite) : 0;
    if (!p.inner) {
        m_comboStart->SetCurColor(p.startIsBase ? base : kWhite);
        m_comboEnd->SetCurColor(p.startIsBase ? kWhite : base);
    } else {
        m_comboStart->SetCurColor(ends);
        m_comboEnd->SetCurColor(ends);
        m_comboMid[0]->SetCurColor(p.startIsBase ? kWhite : base);
        SetChecked(0, true);
        // Brings the count to 3 and puts the middle stop back at 0.5, wherever it was before.
        OnInnerStopClicked(0);
    }
    Changed();
}

// Recolours just the stops that the chosen preset takes from the base; the others keep their
// colours, including ones the user picked. With no preset chosen, the new base has no effect until
// one is.
void CPageFillLinear::OnSelChangeBaseColor()
{
    if (m_nPreset < 0 || m_nPreset >= kPresetCount)
        return;
    const uint32_t base = m_comboBase->GetCurColor();
    const SPreset& p = kPresets[m_nPreset];
    if (p.inner && !p.startIsBase) {
        m_comboMid[0]->SetCurColor(base);
    } else if (p.inner) {
        m_comboEnd->SetCurColor(base);
        m_comboStart->SetCurColor(base);
    } else if (p.startIsBase) {
        m_comboStart->SetCurColor(base);
    } else {
        m_comboEnd->SetCurColor(base);
    }
    Changed();
}
