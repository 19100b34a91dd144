/*
 * Shows a form row for each setting the button template holds and reads the rows back on apply.
 * OnInitDialog creates a control only where the optional has a value, so a null control pointer
 * later means that the setting is absent. Values starts from a copy of m_settings and lays the
 * controls' contents over it. OnApply passes the result to the sheet's unit and keeps it as the
 * new m_settings once ApplyTo returns true. Text and colour rows are matched to their settings by
 * position.
 */
#include "inhouse/ui/PageButtonTemplate.h"

#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "model/PanelSettings.h"
#include "model/Unit.h"
#include "platform/CodePage.h"
#include "units/data/ui/PageTextData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <climits>

namespace {

// Texts of the page (the Buttons block of the language's strings).
enum : unsigned {
    kIdPage = 61010,
    kIdLabel = 61011,
    kIdMode = 61012,      // 61013 .. 61016: the four modes
    kIdValue = 61017,
    kIdStep = 61018,
    kIdUpper = 61019,
    kIdLower = 61020,
    kIdScreen = 61021,
    kIdWindow = 61022,
    kIdClose = 61023,
    kIdKeyCode = 61024,
    kIdPassword = 61025,
    kIdChoice = 61026,
    kIdColor = 61027,     // "%1 colour"
    kIdText = 61028,      // "%1 text"
};

QString Text(unsigned id) { return CLanguageLibrary::LoadString(id); }

// "<part> colour", "<part> text": the language's pattern with the part's name.
// A row's title: the pattern ("%1 text") around the part's name in words
// ("OffText" is "Off text", not "OffText text"; "StateText1" is "State 1
// text"; "KeypadLabel" is "Keypad label text").
QString PartTitle(unsigned patternId, const std::string& part)
{
    QStringList words;
    QString word;
    for (const QChar c : QString::fromStdString(part)) {
        // A capital starts a word unless it follows another capital, so a run of capitals stays
        // together; otherwise a change between digit and non-digit starts one. "StateText1" splits
        // into "State", "Text" and "1".
        const bool starts = word.isEmpty() ? false
                            : c.isUpper()  ? !word.back().isUpper()
                                           : c.isDigit() != word.back().isDigit();
        if (starts) {
            words << word;
            word.clear();
        }
        word += c;
    }
    if (!word.isEmpty())
        words << word;
    const QString pattern = Text(patternId);
    // The last word of "%1 text" is "text", so "State", "Text", "1" loses its middle word and the
    // title becomes "State 1 text".
    const bool around = pattern.contains(QLatin1String("%1"));
    // The pattern's own word is not said twice ("Color" and "colour" alike).
    const QString said = around ? pattern.section(QLatin1Char(' '), -1).toLower() : QString();
    // A part of a single word is kept even if it equals the pattern's word, since the title would
    // otherwise have no name.
    if (words.size() > 1 && !said.isEmpty())
        words.removeIf([&said](const QString& w) {
            const QString lower = w.toLower();
            return lower == said || (lower == QLatin1String("color") && said == QLatin1String("colour"));
        });
    // The first word keeps its case; later ones are lowered unless they are all capitals, as
    // abbreviations are.
    for (qsizetype i = 1; i < words.size(); ++i)
        if (words[i] != words[i].toUpper())
            words[i] = words[i].toLower();
    const QString name = words.join(QLatin1Char(' '));
    return around ? pattern.arg(name) : name;
}

} // namespace

CPageButtonTemplate::CPageButtonTemplate(const SPageButtonTemplateSetup& setup, QWidget* parent)
    : CPropertyPage(Text(kIdPage), parent)
    , m_settings(setup.settings)
{
    setObjectName("CPageButtonTemplate");
}

QSpinBox* CPageButtonTemplate::Number(const char* name, int value, int low, int high)
{
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    // The range must come before the value, because setValue clamps to the current range and a new
    // box allows only 0 to 99. A stored value outside low to high is shown, and later read back,
    // as the nearer limit: 300 in a 0 to 255 box becomes 255.
    box->setRange(low, high);
    box->setValue(value);
    // Connected after setValue, so filling in the stored value does not mark the page as modified.
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { SetModified(); });
    return box;
}

void CPageButtonTemplate::OnInitDialog()
{
    auto* form = new QFormLayout(this);
    const SButtonTemplateSettings& s = m_settings;
    if (s.label) {
        m_label = new QLineEdit(CCodePage::ToQString(*s.label), this);
        m_label->setObjectName("ButtonLabel");
        // textEdited is emitted for the user's typing only, not for text set by code.
        connect(m_label, &QLineEdit::textEdited, this, [this] { SetModified(); });
        form->addRow(Text(kIdLabel), m_label);
    }
    if (s.bitMode) {
        m_mode = new QComboBox(this);
        m_mode->setObjectName("ButtonMode");
        // Index 0 takes text 61013, the id after kIdMode. The combo index is itself the stored
        // mode, so the texts must stay consecutive and in mode order.
        for (int i = 0; i < ButtonParts::kBitModeCount; ++i)
            m_mode->addItem(Text(kIdMode + 1 + unsigned(i)));
        // A stored mode outside the list leaves nothing selected, index -1, which Values treats as
        // no choice.
        m_mode->setCurrentIndex(*s.bitMode);
        connect(m_mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
        form->addRow(Text(kIdMode), m_mode);
    }
    if (s.value) {
        m_value = new QLineEdit(CCodePage::ToQString(*s.value), this);
        m_value->setObjectName("ButtonValue");
        connect(m_value, &QLineEdit::textEdited, this, [this] { SetModified(); });
        form->addRow(Text(kIdValue), m_value);
    }
    if (s.step)
        form->addRow(Text(kIdStep), m_step = Number("ButtonStep", *s.step, INT_MIN, INT_MAX));
    if (s.upper)
        form->addRow(Text(kIdUpper), m_upper = Number("ButtonUpper", *s.upper, INT_MIN, INT_MAX));
    if (s.lower)
        form->addRow(Text(kIdLower), m_lower = Number("ButtonLower", *s.lower, INT_MIN, INT_MAX));
    if (s.screen)
        form->addRow(Text(kIdScreen), m_screen = Number("ButtonScreen", *s.screen, 0, 65535));
    if (s.window)
        form->addRow(Text(kIdWindow), m_window = Number("ButtonWindow", *s.window, 0, 65535));
    if (s.closeWindow) {
        m_close = new QCheckBox(Text(kIdClose), this);
        m_close->setObjectName("ButtonClose");
        m_close->setChecked(*s.closeWindow != 0);
        connect(m_close, &QCheckBox::toggled, this, [this] { SetModified(); });
        form->addRow(QString(), m_close);
    }
    if (s.keyCode)
        form->addRow(Text(kIdKeyCode), m_keyCode = Number("ButtonKeyCode", *s.keyCode, 0, 255));
    if (s.passwordNumber)
        form->addRow(Text(kIdPassword), m_password = Number("ButtonPassword", *s.passwordNumber, 0, 255));
    if (s.choice)
        form->addRow(Text(kIdChoice), m_choice = Number("ButtonChoice", *s.choice, 0, 255));
    for (const auto& [part, text] : s.texts) {
        auto* edit = new QLineEdit(CCodePage::ToQString(text), this);
        edit->setObjectName(QString::fromStdString("ButtonText" + part));
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
        form->addRow(PartTitle(kIdText, part), edit);
        // Values pairs these rows with s.texts by index, so each text must add exactly one entry,
        // in order.
        m_texts.emplace_back(part, edit);
    }
    for (const auto& [part, color] : s.colors) {
        auto* combo = new CColorComboBox(this);
        combo->setObjectName(QString::fromStdString("ButtonColor" + part));
        combo->SetColorSource(PanelSettings().g_PanelPalette);
        combo->SetCurColor(color);
        // Connected last, so setting the palette and the stored colour does not count as a change
        // by the user.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
        form->addRow(PartTitle(kIdColor, part), combo);
        m_colors.emplace_back(part, combo);
    }
}

bool CPageButtonTemplate::Values(SButtonTemplateSettings& s)
{
    // Settings without a control keep their stored values. On a false return s may be partly
    // filled, so the caller must discard it.
    s = m_settings;
    // The caption and the state texts are texts of the key's parts, the
    // value the constant it writes: each is taken whole in the project's
    // code page or refused.
    auto text = [](QLineEdit* edit, const QString& typed, std::optional<std::string>& into, size_t most) {
        // Works on a copy, so the setting is replaced only when the whole text was accepted.
        std::string bytes = into.value_or(std::string());
        if (!PageTextCheck::Read(edit, typed, bytes, most))
            return false;
        into = std::move(bytes);
        return true;
    };
    if (m_label && !text(m_label, m_label->text(), s.label, size_t(CPageTextData::kMaxTextBytes)))
        return false;
    // With nothing selected the stored mode stays.
    if (m_mode && m_mode->currentIndex() >= 0)
        s.bitMode = m_mode->currentIndex();
    // Outer spaces are dropped from the value but kept in the label, and the value has no length
    // limit here.
    if (m_value && !text(m_value, m_value->text().trimmed(), s.value, PageTextCheck::kNoLimit))
        return false;
    const auto take = [](QSpinBox* box, std::optional<int>& into) {
        // A null box belongs to a setting the template lacks, which must stay empty.
        if (box)
            into = box->value();
    };
    take(m_step, s.step);
    take(m_upper, s.upper);
    take(m_lower, s.lower);
    take(m_screen, s.screen);
    take(m_window, s.window);
    take(m_keyCode, s.keyCode);
    take(m_password, s.passwordNumber);
    take(m_choice, s.choice);
    // Any nonzero stored value shows as checked and is read back as 1.
    if (m_close)
        s.closeWindow = m_close->isChecked() ? 1 : 0;
    // Reads straight into s, unlike the label and value above; a refused text ends the whole read.
    for (size_t i = 0; i < m_texts.size() && i < s.texts.size(); ++i)
        if (!PageTextCheck::Read(m_texts[i].second, s.texts[i].second, size_t(CPageTextData::kMaxTextBytes)))
            return false;
    for (size_t i = 0; i < m_colors.size() && i < s.colors.size(); ++i)
        s.colors[i].second = m_colors[i].second->GetCurColor();
    return true;
}

bool CPageButtonTemplate::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    CUnit* unit = sheet ? sheet->m_pUnit : nullptr;
    // Without a sheet, a unit or built controls there is nothing to write, and only the base
    // class's apply runs.
    if (unit && IsInitialized()) {
        SButtonTemplateSettings values;
        // A refused field stops the apply before the unit is touched, and m_settings keeps its
        // former values.
        if (!Values(values))
            return false;
        if (values.ApplyTo(*unit)) {
            // The next apply starts from what the unit was just given.
            m_settings = values;
            if (m_pOwnerWnd)
                m_pOwnerWnd->update();
        }
    }
    return CPropertyPage::OnApply();
}
