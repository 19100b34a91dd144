#pragma once

#include "platform/ui/PropertyPage.h"

#include <QImage>

#include <cstdint>
#include <vector>

class CUnitMap;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The picture page of the bitmap picture unit: a 220 x 190 preview of the
// picture or of its mask ("1349" / "1350"), the open button "11003" (a
// picture file, or a 1-bit mask file while the mask is shown), stretch
// "1337" or tile "1338", and transparent "1253". It works on its own copies
// of the DIB and the mask and writes them into the unit on apply.
class CPagePicture final : public CPropertyPage
{
public:
    static constexpr int kPreviewWidth = 220, kPreviewHeight = 190;
    static constexpr int kCaptionId = 57690, kMaskNotMonoId = 57733, kNoMaskId = 57734, kMaskSizeId = 57735;

    explicit CPagePicture(CUnitMap* unit = nullptr, QWidget* parent = nullptr);

    // Takes the unit's DIB, mask, fill mode and transparency, and the preview
    // (the rendered picture with the HMI marks).
    void SetPicture(CUnitMap* unit, const QImage& preview);
    void OnInitDialog() override;
    bool OnApply() override;

    // What the preview shows now (tests).
    const QImage& Preview() const { return m_preview; }
    // Loads a picture file, or a mask file while the mask is shown (the open
    // button after its file question).
    void OpenFile(const QString& path);

private:
    void ShowPicture();
    void ShowMask();
    void TransparentClicked();
    void UpdatePreview();

    CUnitMap* m_unit = nullptr;
    int m_transparent = 0;
    int m_fillMode = -1;
    std::vector<uint8_t> m_header, m_bits, m_mask;
    bool m_transparencyBound = false;
    int m_maskWidth = 0, m_maskHeight = 0;
    QImage m_preview; // what the page paints
    QImage m_picture; // the picture stretched for the preview

    QLabel* m_view = nullptr;
    QPushButton* m_open = nullptr;
    QCheckBox* m_transparentBox = nullptr;
    QRadioButton* m_stretch = nullptr;
    QRadioButton* m_tile = nullptr;
    QRadioButton* m_showPicture = nullptr;
    QRadioButton* m_showMask = nullptr;
};
