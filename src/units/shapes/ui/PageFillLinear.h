#pragma once

#include "units/shapes/ui/FillDialog.h"

#include <QRect>

#include <array>

class CGradientPreview;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The linear gradient's dialog: 2 to 5 stops (the first at 0, the last at
// 1, up to three inner stops switched on by check boxes "23017", "23022",
// "23015"), their colours ("9164" start, "17011", "1266", "17012" inner,
// "9166" end), the direction (radios "9056", "1196", "1304", "9052" for the
// four modes, "25004" for an angle in edit "9024") and twelve presets
// ("9228", drawn as their gradients) made from a base colour ("2004"). A
// stop bar ("StopBar") shows the stops, the inner ones dragged along it, and
// a preview box ("GradientPreview") shows the edited shape with the gradient
// being edited.
class CPageFillLinear final : public CFillDialog
{
public:
    static constexpr int kPresetCount = 12;

    explicit CPageFillLinear(CPropertyPage* page);

    CColorComboBox* m_comboStart;
    std::array<CColorComboBox*, 3> m_comboMid;
    CColorComboBox* m_comboEnd;
    CColorComboBox* m_comboBase;
    int m_nMode = 0;
    int m_nAngle = 0;
    int m_nStopCount = 2;
    std::array<float, 3> m_fStopPos{0.5f, 0.75f, 0.875f};
    int m_nPreset = -1;

    // The handlers of the controls, also for tests.
    void OnModeClicked(int mode);
    void OnAngleModeClicked();
    void OnChangeAngle();
    void OnInnerStopClicked(int k);
    void OnSelChangePreset(int preset);
    void OnSelChangeBaseColor();

    // The stop bar, in the bar widget's coordinates: edges 20, 5, 300, 18;
    // positions 0 .. 1 run over its width less 6 pixels.
    static constexpr int kBarLeft = 20, kBarTop = 5, kBarRight = 300, kBarBottom = 18;
    static constexpr int kBarSpan = kBarRight - kBarLeft - 6;
    static int StopPosToX(float position);
    // Mouse on the stop bar: a press on an inner stop's marker starts its
    // drag, moves place it within its neighbours, the release ends it.
    void OnStopBarPress(QPoint at);
    void OnStopBarMove(int x);
    void OnStopBarRelease();
    int m_nDragStop = -1;
    // The shape's w x h fitted into the preview box.
    static QRect FitRect(const QRect& box, int width, int height);
    // The preview copy takes the dialog's gradient.
    void UpdatePreview();
    CGradientPreview* m_preview = nullptr;
    QWidget* m_stopBar = nullptr;

protected:
    void OnInitDialog() override;

private:
    void SetChecked(int k, bool on);
    // Marks the page modified and shows the change in the bar and preview.
    void Modified();
    void PaintStopBar(QWidget* bar);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::array<QCheckBox*, 3> m_checks{};
    QButtonGroup* m_modes = nullptr;
    QLineEdit* m_angle = nullptr;
    QComboBox* m_presets = nullptr;
};
