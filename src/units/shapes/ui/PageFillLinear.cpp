#include "units/shapes/ui/PageFillLinear.h"

#include "editor/ui/LinearCombobox.h"
#include "inhouse/ui/ColorComboBox.h"
#include "model/AppServices.h"
#include "units/shapes/UnitPaint.h"
#include "units/shapes/ui/GradientPreview.h"
#include "units/shapes/ui/PageFill.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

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
        connect(m_checks[size_t(k)], &QCheckBox::clicked, this, [this, k] { OnInnerStopClicked(k); });
    }
    grid->addWidget(m_comboEnd, 0, 2);

    m_modes = new QButtonGroup(this);
    const QString modeNames[5] = {tr("Horizontal"), tr("Vertical"), tr("Forward diagonal"), tr("Backward diagonal"),
                                  tr("Angle")};
    for (int mode = 0; mode < 5; ++mode) {
        auto* radio = new QRadioButton(modeNames[mode], this);
        radio->setObjectName(kModeIds[mode]);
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
    if (m_nMode == 4)
        m_angle->setText(QString::number(int16_t(m_nAngle)));
    connect(m_angle, &QLineEdit::textEdited, this, [this] { OnChangeAngle(); });

    m_presets = new CLinearCombobox(this);
    m_presets->setObjectName("9228");
    m_presets->setCurrentIndex(m_nPreset >= 0 && m_nPreset < kPresetCount ? m_nPreset : -1);
    auto* form = new QFormLayout;
    form->addRow(tr("Preset"), m_presets);
    form->addRow(tr("Base colour"), m_comboBase);
    grid->addLayout(form, 8, 0, 1, 3);
    connect(m_presets, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { OnSelChangePreset(i); });
    connect(m_comboBase, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { OnSelChangeBaseColor(); });

    // Only the first check box starts enabled; each stop there is enables
    // its colour and the next check box.
    for (int k = 0; k < 3; ++k) {
        m_checks[size_t(k)]->setEnabled(k == 0);
        m_comboMid[size_t(k)]->setEnabled(false);
    }
    for (int i = 2; i < m_nStopCount && i < 5; ++i) {
        const int k = i - 2;
        m_checks[size_t(k)]->setChecked(true);
        m_comboMid[size_t(k)]->setEnabled(true);
        if (k + 1 < 3)
            m_checks[size_t(k + 1)]->setEnabled(true);
    }
    for (CColorComboBox* combo : {m_comboStart, m_comboMid[0], m_comboMid[1], m_comboMid[2], m_comboEnd})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Modified(); });

    m_stopBar = new QWidget(this);
    m_stopBar->setObjectName("StopBar");
    m_stopBar->setFixedSize(kBarRight + kBarLeft, kBarBottom + kBarTop);
    m_stopBar->installEventFilter(this);
    grid->addWidget(m_stopBar, 9, 0, 1, 3);
    m_preview = new CGradientPreview(this);
    grid->addWidget(m_preview, 10, 0, 1, 3, Qt::AlignCenter);
    const auto* fill = dynamic_cast<const CPageFill*>(m_page);
    m_preview->SetShape(MakePreviewShape(fill ? fill->Unit() : nullptr));
    UpdatePreview();
}

void CPageFillLinear::Modified()
{
    Changed();
    UpdatePreview();
    if (m_stopBar)
        m_stopBar->update();
}

void CPageFillLinear::UpdatePreview()
{
    CUnitPaint* shape = m_preview ? m_preview->Shape() : nullptr;
    if (!shape)
        return;
    const int count = std::clamp(m_nStopCount, 2, 5);
    shape->m_bFillOn = 1;
    shape->m_nFillStyle = FillLinear;
    shape->m_nStopCount = uint8_t(count);
    shape->m_fStopPos = m_fStopPos;
    shape->m_nGradientMode = uint8_t(m_nMode);
    if (m_nMode == 4)
        shape->m_nGradientAngle = uint16_t((m_nAngle % 360 + 360) % 360);
    shape->m_FillSlot[0] = m_comboStart->GetCurColor();
    for (int k = 0; k < count - 2; ++k)
        shape->m_FillSlot[size_t(k + 1)] = m_comboMid[size_t(k)]->GetCurColor();
    shape->m_FillSlot[size_t(count - 1)] = m_comboEnd->GetCurColor();
    // The preview draws with its own colours, not bound ones.
    for (CUnitBinding& b : shape->m_bindFillColor)
        b = CUnitBinding();
    shape->m_bCacheStale = 1;
    m_preview->update();
}

int CPageFillLinear::StopPosToX(float position)
{
    return kBarLeft + 3 + int(std::trunc(double(position) * kBarSpan));
}

QRect CPageFillLinear::FitRect(const QRect& box, int width, int height) { return FitGradientRect(box, width, height); }

void CPageFillLinear::OnStopBarPress(QPoint at)
{
    for (int k = 0; k < m_nStopCount - 2 && k < 3; ++k) {
        const int x = StopPosToX(m_fStopPos[size_t(k)]);
        if (at.x() >= x - 3 && at.x() < x + 3 && at.y() >= kBarTop && at.y() < kBarBottom) {
            m_nDragStop = k;
            return;
        }
    }
}

void CPageFillLinear::OnStopBarMove(int x)
{
    const int k = m_nDragStop;
    if (k < 0)
        return;
    auto t = [](float p) { return int(std::trunc(double(p) * kBarSpan)); };
    if (k == 0) {
        x = std::max(x, kBarLeft + 6);
        x = std::min(x, m_nStopCount >= 4 ? kBarLeft + t(m_fStopPos[1]) - 6 : kBarRight - 6);
    } else if (k == 1) {
        x = std::max(x, kBarLeft + t(m_fStopPos[0]) + 6);
        x = std::min(x, m_nStopCount >= 5 ? kBarLeft + t(m_fStopPos[2]) - 6 : kBarRight - 6);
    } else {
        x = std::min(x, kBarRight - 6);
        x = std::max(x, kBarLeft + t(m_fStopPos[1]) + 6);
    }
    m_fStopPos[size_t(k)] = float(x - kBarLeft - 3) / float(kBarSpan);
    Modified();
}

void CPageFillLinear::OnStopBarRelease() { m_nDragStop = -1; }

bool CPageFillLinear::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stopBar) {
        switch (event->type()) {
        case QEvent::Paint: PaintStopBar(m_stopBar); return true;
        case QEvent::MouseButtonPress: OnStopBarPress(static_cast<QMouseEvent*>(event)->position().toPoint()); return true;
        case QEvent::MouseMove: OnStopBarMove(static_cast<QMouseEvent*>(event)->position().toPoint().x()); return true;
        case QEvent::MouseButtonRelease: OnStopBarRelease(); return true;
        default: break;
        }
    }
    return CFillDialog::eventFilter(watched, event);
}

void CPageFillLinear::PaintStopBar(QWidget* bar)
{
    QPainter p(bar);
    p.fillRect(bar->rect(), QColor(0xD4, 0xD0, 0xC8));
    // The track, (23, 10) to (297, 13), with its sunken lines.
    const int left = kBarLeft + 3, right = kBarRight - 3, top = kBarTop + 5;
    p.fillRect(QRect(QPoint(left, top), QPoint(right - 1, kBarBottom - 6)), Qt::white);
    const QColor lines[4] = {QColor(0x80, 0x80, 0x80), QColor(0x40, 0x40, 0x40), QColor(0xD4, 0xD0, 0xC8), Qt::white};
    for (int i = 0; i < 4; ++i) {
        p.setPen(lines[i]);
        p.drawLine(left, top + i, right - 1, top + i);
    }
    // The inner stops' markers: a triangle above and one below the track.
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    for (int k = 0; k < m_nStopCount - 2 && k < 3; ++k) {
        const int x = StopPosToX(m_fStopPos[size_t(k)]);
        p.drawPolygon(QPolygon({QPoint(x - 3, kBarTop), QPoint(x + 3, kBarTop), QPoint(x, kBarTop + 5)}));
        p.drawPolygon(QPolygon({QPoint(x, kBarBottom - 6), QPoint(x - 3, kBarBottom - 1), QPoint(x + 3, kBarBottom - 1)}));
    }
    // The end stops.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(left, kBarTop, left, kBarBottom);
    p.drawLine(right, kBarTop, right, kBarBottom);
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
    Modified();
}

void CPageFillLinear::OnAngleModeClicked()
{
    m_nMode = 4;
    m_nAngle = 0;
    if (m_angle) {
        m_angle->setText("0");
        m_angle->setEnabled(true);
    }
    Modified();
}

void CPageFillLinear::OnChangeAngle()
{
    bool ok = false;
    const int value = m_angle ? m_angle->text().trimmed().toInt(&ok) : 0;
    m_nAngle = ok ? value : 0;
    Modified();
}

void CPageFillLinear::OnInnerStopClicked(int k)
{
    const bool on = m_checks[size_t(k)] && m_checks[size_t(k)]->isChecked();
    if (on) {
        m_comboMid[size_t(k)]->setEnabled(true);
        if (k + 1 < 3)
            m_checks[size_t(k + 1)]->setEnabled(true);
        m_nStopCount = k + 3;
        // A new stop starts halfway between its left neighbour and the end.
        m_fStopPos[size_t(k)] = k == 0 ? 0.5f : (m_fStopPos[size_t(k - 1)] + 1) / 2;
    } else {
        for (int j = k + 1; j < 3; ++j) {
            SetChecked(j, false);
            m_checks[size_t(j)]->setEnabled(false);
        }
        for (int j = k; j < 3; ++j)
            m_comboMid[size_t(j)]->setEnabled(false);
        m_nStopCount = k + 2;
    }
    Modified();
}

void CPageFillLinear::OnSelChangePreset(int preset)
{
    if (preset < 0 || preset >= kPresetCount)
        return;
    m_nPreset = preset;
    // Back to two stops first.
    SetChecked(0, false);
    OnInnerStopClicked(0);
    const uint32_t base = m_comboBase->GetCurColor();
    const SPreset& p = kPresets[preset];
    m_nMode = p.mode;
    if (QAbstractButton* radio = m_modes ? m_modes->button(p.mode) : nullptr)
        radio->setChecked(true);
    if (m_angle)
        m_angle->setEnabled(false);
    const uint32_t ends = p.inner ? (p.startIsBase ? base : kWhite) : 0;
    if (!p.inner) {
        m_comboStart->SetCurColor(p.startIsBase ? base : kWhite);
        m_comboEnd->SetCurColor(p.startIsBase ? kWhite : base);
    } else {
        m_comboStart->SetCurColor(ends);
        m_comboEnd->SetCurColor(ends);
        m_comboMid[0]->SetCurColor(p.startIsBase ? kWhite : base);
        SetChecked(0, true);
        OnInnerStopClicked(0);
    }
    Modified();
}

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
    Modified();
}
