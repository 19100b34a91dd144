#pragma once

#include <QRect>
#include <QWidget>

#include <memory>

class CUnit;
class CUnitPaint;

// What the two gradient dialogs share: the copy of the edited shape that
// shows the gradient being edited, the rule that fits it into the preview
// box, and the box itself.

// The shape's w x h fitted into `box`: unscaled and centred when it is
// smaller on both axes, else scaled to the box's width or height keeping its
// proportions. A shape without width or height gives the box itself.
QRect FitGradientRect(const QRect& box, int width, int height);

// A copy of the shape made through its project record (null when the shape
// cannot be written or is no shape).
std::unique_ptr<CUnitPaint> MakePreviewShape(const CUnit* shape);

// The preview box: the copy drawn at its own position on a white scratch
// picture of 1024 x 768 and its rectangle stretched into the fitted box,
// shrunk by 2 pixels, within a sunken border.
class CGradientPreview final : public QWidget
{
public:
    static constexpr int kScratchWidth = 1024, kScratchHeight = 768;

    explicit CGradientPreview(QWidget* parent = nullptr);

    void SetShape(std::unique_ptr<CUnitPaint> shape);
    CUnitPaint* Shape() const { return m_shape.get(); }
    // The picture the box shows now (for tests and painting).
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<CUnitPaint> m_shape;
};
