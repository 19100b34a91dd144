#pragma once

#include "model/LogFont.h"
#include "model/PageFontCommonExSetup.h"
#include "platform/ui/PropertyPage.h"
#include "units/data/TextEffects.h"

#include <QPointer>

class CColorComboBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// The font page of the font page library: the face, the character height,
// bold, italic, underline and strike-out of a LOGFONT, and, when the set-up
// asks for them, the text effects (shadow, outline, fill with the text
// colour, a hatch or a gradient). The page edits copies and writes the font
// and the effects back in place when the sheet applies, each only when it
// changed. A preview shows the text unit drawn with the edited values.
//
// Controls: "FontFace", "FontHeight", "FontBold", "FontItalic",
// "FontUnderline", "FontStrikeOut"; "EffShadow", "EffShadowStyle",
// "EffShadowDirection", "EffShadowDistance", "EffShadowColor", "EffOutline",
// "EffOutlineWidth", "EffOutlineColor", "EffFill", "EffFillKind",
// "EffHatchStyle", "EffHatchFore", "EffHatchBack", "EffGradient1",
// "EffGradient2", "EffGradient3", "EffGradientMiddle"; "FontPreview".
class CPageFontCommonEx final : public CPropertyPage
{
public:
    explicit CPageFontCommonEx(const SPageFontCommonExSetup& setup, QWidget* parent = nullptr);

    QPointer<QWidget> m_pOwnerWnd;

    void OnInitDialog() override;
    bool OnApply() override;

    const SLogFont& EditedFont() const { return m_font; }
    const STextEffects& EditedEffects() const { return m_effects; }

private:
    void Changed();
    void UpdatePreview();
    void EnableEffects();

    SPageFontCommonExSetup m_setup;
    SLogFont m_font;
    STextEffects m_effects = STextEffects::Default();
    QComboBox* m_face = nullptr;
    QSpinBox* m_height = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QCheckBox* m_strikeOut = nullptr;
    QCheckBox* m_shadow = nullptr;
    QComboBox* m_shadowStyle = nullptr;
    QSpinBox* m_shadowDirection = nullptr;
    QSpinBox* m_shadowDistance = nullptr;
    QCheckBox* m_outline = nullptr;
    QSpinBox* m_outlineWidth = nullptr;
    QCheckBox* m_fill = nullptr;
    QComboBox* m_fillKind = nullptr;
    QSpinBox* m_hatchStyle = nullptr;
    QDoubleSpinBox* m_middle = nullptr;
    std::vector<CColorComboBox*> m_colors;
    QLabel* m_preview = nullptr;
};
