#pragma once

#include "units/shapes/ui/FillDialog.h"

#include <QPoint>
#include <QRect>

class CGradientPreview;

// The centre gradient's dialog: the centre and surround colours ("9059",
// "9061") and four sliders it draws itself ("Sliders"): the centre point as
// fractions of the shape's width and height from its left and top edges,
// -9 to 9 (the middle half of a track covers -1 to 1), and the focus scales
// 0 to 1, each labelled with its value in percent. A preview box
// ("GradientPreview") shows the edited shape with the gradient being edited.
class CPageFillCenterar final : public CFillDialog
{
public:
    explicit CPageFillCenterar(CPropertyPage* page);

    CColorComboBox* m_comboCenter;
    CColorComboBox* m_comboSurround;
    float m_fCenterX = 0.5f;
    float m_fCenterY = 0.5f;
    float m_fFocusX = 0.0f;
    float m_fFocusY = 0.0f;

    // Slider 0 centre x, 1 centre y, 2 focus x, 3 focus y: its origin in the
    // slider widget and the handle's offset from it for a value.
    static QPoint SliderOrigin(int slider);
    static int HandleOffset(int slider, float value);
    // The slider's value for a mouse x (clamped to the track).
    static float ValueAt(int slider, int x);
    // The label of a slider: its name and the value in percent.
    QString SliderLabel(int slider) const;
    float& Value(int slider);

    void OnSliderPress(QPoint at);
    void OnSliderMove(int x);
    void OnSliderRelease();
    int m_nDragHandle = -1;
    // The shape's w x h fitted into the preview box.
    static QRect FitRect(const QRect& box, int width, int height);
    CGradientPreview* m_preview = nullptr;
    QWidget* m_sliders = nullptr;

protected:
    void OnInitDialog() override;

private:
    void UpdatePreview();
    void PaintSliders(QWidget* widget);
    bool eventFilter(QObject* watched, QEvent* event) override;
};
