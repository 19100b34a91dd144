/*
 * Edits a font and its optional text effects on private copies and writes them back on apply. The
 * signal handlers update m_font or m_effects, then Changed marks the page and redraws the preview
 * from those copies. OnApply compares the copies with the originals and stores what differs. The
 * effects group is built only when the setup gives effects and a flag other than 0, and
 * EnableEffects tests m_shadow to find out whether it exists.
 */
#include "inhouse/ui/PageFontCommonEx.h"

#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PageTextCheck.h"
#include "model/PanelSettings.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "units/data/UnitText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

#include <bit>
#include <cstdlib>
#include <utility>

namespace {

// The check box knows only these two weights: a stored 800 shows as bold and stays 800 until the
// box is toggled.
constexpr int kBold = 700;
constexpr int kNormal = 400;

} // namespace

CPageFontCommonEx::CPageFontCommonEx(const SPageFontCommonExSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Font"), parent)
    , m_setup(setup)
{
    setObjectName("CPageFontCommonEx");
    if (m_setup.font)
        m_font = *m_setup.font;
    if (m_setup.effects)
        m_effects = *m_setup.effects;
}

void CPageFontCommonEx::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* fontForm = new QFormLayout;
    m_face = new QComboBox(this);
    m_face->setObjectName("FontFace");
    m_face->setEditable(true);
    m_face->addItems(QFontDatabase::families());
    m_face->setCurrentText(CCodePage::ToQString(m_font.FaceName()));
    m_height = new QSpinBox(this);
    m_height->setObjectName("FontHeight");
    // A text unit refuses a font over 512 pixels when it is read (its
    // pictures are sized from it), so the page offers no more than that.
    m_height->setRange(0, 512);
    // Shown without its sign. No handler is connected yet, so a stored height of 600 appears as
    // 512 but stays 600 in m_font until the user changes the field.
    m_height->setValue(std::abs(m_font.lfHeight));
    auto check = [this](const char* name, const QString& text, bool on) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(on);
        return box;
    };
    m_bold = check("FontBold", tr("&Bold"), m_font.lfWeight >= kBold);
    m_italic = check("FontItalic", tr("&Italic"), m_font.lfItalic != 0);
    m_underline = check("FontUnderline", tr("&Underline"), m_font.lfUnderline != 0);
    m_strikeOut = check("FontStrikeOut", tr("&Strike out"), m_font.lfStrikeOut != 0);
    fontForm->addRow(tr("&Face:"), m_face);
    fontForm->addRow(tr("&Height:"), m_height);
    auto* styles = new QHBoxLayout;
    for (QCheckBox* box : {m_bold, m_italic, m_underline, m_strikeOut})
        styles->addWidget(box);
    fontForm->addRow(tr("Style:"), styles);
    layout->addLayout(fontForm);

    // The handlers are connected after the controls have their values, so filling the page neither
    // alters m_font nor marks the page as modified.
    connect(m_face, &QComboBox::currentTextChanged, this, [this](const QString& face) {
        m_font.SetFaceName(CCodePage::FromQString(face));
        Changed();
    });
    connect(m_height, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        // A negative height is the character height, a positive one the cell's; the sign stays.
        m_font.lfHeight = m_font.lfHeight > 0 ? v : -v;
        Changed();
    });
    connect(m_bold, &QCheckBox::toggled, this, [this](bool on) {
        // Unticking gives back the setup font's weight if that is below 700: 300 becomes 700 when
        // ticked and 300 again when unticked. A setup font of 800 falls to 400.
        m_font.lfWeight = on ? kBold : (m_setup.font && m_setup.font->lfWeight < kBold ? m_setup.font->lfWeight : kNormal);
        Changed();
    });
    connect(m_italic, &QCheckBox::toggled, this, [this](bool on) {
        m_font.lfItalic = on ? 1 : 0;
        Changed();
    });
    connect(m_underline, &QCheckBox::toggled, this, [this](bool on) {
        m_font.lfUnderline = on ? 1 : 0;
        Changed();
    });
    connect(m_strikeOut, &QCheckBox::toggled, this, [this](bool on) {
        m_font.lfStrikeOut = on ? 1 : 0;
        Changed();
    });

    if (m_setup.effects && m_setup.flag != 0) {
        using W = STextEffects::Word;
        auto& words = m_effects.words;
        auto* group = new QGroupBox(tr("Effects"), this);
        auto* form = new QFormLayout(group);
        // These helpers use the locals by reference, but the slots they connect capture only this
        // and copies, because the slots run after OnInitDialog has returned.
        auto wordCheck = [&](const char* name, const QString& text, W word) {
            QCheckBox* box = check(name, text, words[word] != 0);
            connect(box, &QCheckBox::toggled, this, [this, word](bool on) {
                m_effects.words[word] = on ? 1 : 0;
                EnableEffects();
                Changed();
            });
            return box;
        };
        auto wordSpin = [&](const char* name, int low, int high, W word) {
            auto* spin = new QSpinBox(group);
            spin->setObjectName(name);
            // The word is read as signed, so 4294967251 shows as -45. The range stretches to take
            // in the stored value: a distance of 300 makes it 0 to 300, where setValue would
            // otherwise cut it to 255.
            const int value = int32_t(words[word]);
            spin->setRange(std::min(low, value), std::max(high, value));
            spin->setValue(value);
            connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, word](int v) {
                m_effects.words[word] = uint32_t(v);
                Changed();
            });
            return spin;
        };
        auto wordCombo = [&](const char* name, const QStringList& items, W word) {
            auto* combo = new QComboBox(group);
            combo->setObjectName(name);
            combo->addItems(items);
            // A value past the named choices gets an entry of its own: a stored 7 among the four
            // shadow styles appears as a fifth entry reading 7, and that one is selected.
            const uint32_t value = words[word];
            if (value >= uint32_t(items.size()))
                combo->addItem(QString::number(value));
            combo->setCurrentIndex(value < uint32_t(items.size()) ? int(value) : combo->count() - 1);
            connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, word](int i) {
                if (i >= 0 && i < 4)
                    m_effects.words[word] = uint32_t(i);
                EnableEffects();
                Changed();
            });
            return combo;
        };
        auto wordColor = [&](const char* name, W word) {
            auto* combo = new CColorComboBox(group);
            combo->setObjectName(name);
            combo->SetColorSource(PanelSettings().g_PanelPalette);
            combo->SetCurColor(words[word]);
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, combo, word] {
                m_effects.words[word] = combo->GetCurColor();
                Changed();
            });
            // The order of the wordColor calls fixes the positions EnableEffects relies on: 0
            // shadow, 1 outline, 2 and 3 hatch, 4 to 6 gradient. A colour row added between them
            // would shift the rest.
            m_colors.push_back(combo);
            return combo;
        };
        m_shadow = wordCheck("EffShadow", tr("S&hadow"), W::ShadowOn);
        m_shadowStyle = wordCombo("EffShadowStyle",
                                  {tr("Offset"), tr("Extruded"), tr("Lower right"), tr("Upper left")}, W::ShadowStyle);
        m_shadowDirection = wordSpin("EffShadowDirection", -360, 360, W::ShadowDirection);
        m_shadowDistance = wordSpin("EffShadowDistance", 0, 255, W::ShadowDistance);
        form->addRow(m_shadow);
        form->addRow(tr("Shadow style:"), m_shadowStyle);
        form->addRow(tr("Direction (degrees):"), m_shadowDirection);
        form->addRow(tr("Distance:"), m_shadowDistance);
        form->addRow(tr("Shadow colour:"), wordColor("EffShadowColor", W::ShadowColor));
        m_outline = wordCheck("EffOutline", tr("&Outline"), W::OutlineOn);
        m_outlineWidth = wordSpin("EffOutlineWidth", 1, 32, W::OutlineWidth);
        form->addRow(m_outline);
        form->addRow(tr("Outline width:"), m_outlineWidth);
        form->addRow(tr("Outline colour:"), wordColor("EffOutlineColor", W::OutlineColor));
        m_fill = wordCheck("EffFill", tr("Fi&ll"), W::FillOn);
        m_fillKind = wordCombo("EffFillKind", {tr("Text colour"), tr("Hatch"), tr("Gradient")}, W::FillKind);
        m_hatchStyle = wordSpin("EffHatchStyle", 0, 52, W::HatchStyle);
        form->addRow(m_fill);
        form->addRow(tr("Fill:"), m_fillKind);
        form->addRow(tr("Hatch style:"), m_hatchStyle);
        // The fill colours are five consecutive words from FillColor1 on: two for the hatch, then
        // three for the gradient.
        form->addRow(tr("Hatch foreground:"), wordColor("EffHatchFore", W(W::FillColor1 + 0)));
        form->addRow(tr("Hatch background:"), wordColor("EffHatchBack", W(W::FillColor1 + 1)));
        form->addRow(tr("Gradient first:"), wordColor("EffGradient1", W(W::FillColor1 + 2)));
        form->addRow(tr("Gradient middle:"), wordColor("EffGradient2", W(W::FillColor1 + 3)));
        form->addRow(tr("Gradient last:"), wordColor("EffGradient3", W(W::FillColor1 + 4)));
        m_middle = new QDoubleSpinBox(group);
        m_middle->setObjectName("EffGradientMiddle");
        m_middle->setRange(0, 1);
        m_middle->setDecimals(2);
        m_middle->setSingleStep(0.05);
        m_middle->setValue(double(m_effects.Middle()));
        connect(m_middle, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double v) {
            // The word holds the bits of the float, not a converted integer: 0.5 is stored as
            // 0x3F000000.
            m_effects.words[STextEffects::MiddlePosition] = std::bit_cast<uint32_t>(float(v));
            Changed();
        });
        form->addRow(tr("Middle position:"), m_middle);
        layout->addWidget(group);
        // Has to come after the last control is made, since it touches all seven colour combos and
        // the middle position.
        EnableEffects();
    }
    m_preview = new QLabel(this);
    m_preview->setObjectName("FontPreview");
    m_preview->setMinimumHeight(48);
    layout->addWidget(m_preview);
    layout->addStretch(1);
    UpdatePreview();
}

void CPageFontCommonEx::EnableEffects()
{
    if (!m_shadow)
        return;
    const bool shadow = m_shadow->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_shadowStyle, m_shadowDirection, m_shadowDistance, m_colors[0]})
        w->setEnabled(shadow);
    m_outlineWidth->setEnabled(m_outline->isChecked());
    m_colors[1]->setEnabled(m_outline->isChecked());
    const bool fill = m_fill->isChecked();
    // The list position is the kind of fill: 1 is hatch and 2 is gradient. At 0, the text colour,
    // neither group of controls is enabled.
    const int kind = m_fillKind->currentIndex();
    m_fillKind->setEnabled(fill);
    m_hatchStyle->setEnabled(fill && kind == 1);
    m_colors[2]->setEnabled(fill && kind == 1);
    m_colors[3]->setEnabled(fill && kind == 1);
    for (size_t i = 4; i < 7; ++i)
        m_colors[i]->setEnabled(fill && kind == 2);
    m_middle->setEnabled(fill && kind == 2);
}

void CPageFontCommonEx::Changed()
{
    SetModified();
    UpdatePreview();
}

void CPageFontCommonEx::UpdatePreview()
{
    // The preview needs a text unit whose own font is the one being edited, because the drawing
    // below swaps that very member; otherwise the label is left as it is.
    auto* text = dynamic_cast<CUnitText*>(m_setup.text);
    if (!m_preview || !text || m_setup.font != &text->m_font)
        return;
    // The unit drawn with the edited font and effects; its own are put back.
    QImage image(std::max(1, std::min(text->m_width, 600)), std::max(1, std::min(text->m_height, 200)),
                 QImage::Format_RGB32);
    // A new QImage starts with undefined pixels. Its size is held between 1 by 1 and 600 by 200,
    // so a unit 800 wide and 0 high gives 600 by 1.
    image.fill(Qt::white);
    {
        CDC dc(&image);
        // PaintText is handed the effects but not the font, so the edited font sits in the unit
        // for this one call. The block also ends dc before the image becomes a pixmap.
        const SLogFont font = std::exchange(text->m_font, m_font);
        text->PaintText(&dc, text->FormatDisplayText(), m_effects, text->m_textColor, text->m_backColor,
                        QRect(0, 0, image.width(), image.height()), true);
        text->m_font = font;
    }
    m_preview->setPixmap(QPixmap::fromImage(image));
}

bool CPageFontCommonEx::OnApply()
{
    // The face typed is taken whole: a LOGFONT keeps 31 bytes of it.
    if (m_face && m_setup.font) {
        // The face is checked on a copy and before anything is stored, so a refusal leaves the
        // setup's font and effects as they were.
        std::string face = m_setup.font->FaceName();
        if (!PageTextCheck::Read(m_face, face, SLogFont::kFaceSize - 1))
            return false;
        // The name that passed the check replaces the one the edit handler set while the user was
        // typing.
        m_font.SetFaceName(face);
    }
    if (m_setup.font && !(*m_setup.font == m_font))
        *m_setup.font = m_font;
    // The same condition as for building the group: effects the page did not show are not written.
    if (m_setup.effects && m_setup.flag != 0 && !(*m_setup.effects == m_effects))
        *m_setup.effects = m_effects;
    if (m_pOwnerWnd)
        m_pOwnerWnd->update();
    return true;
}
