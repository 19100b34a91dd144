#include "inhouse/ui/PageTextTemplate.h"

#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/PageObjectCommon.h"
#include "inhouse/ui/PageTextCheck.h"
#include "model/RangeMessage.h"
#include "platform/CodePage.h"
#include "platform/FloatText.h"
#include "platform/MessageService.h"
#include "units/data/UnitVar.h"
#include "units/data/ui/PageTextData.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>

namespace {

// Strings of the page (the texts family's range of the language library).
enum : unsigned {
    kCaption = 61224,
    kNumber = 61200,
    kFormat = 61201,
    kFormatNames = 61202, // four: decimal, hexadecimal, float, unsigned
    kDigits = 61206,
    kDecimals = 61207,
    kLimits = 61208,
    kLower = 61209,
    kUpper = 61210,
    kText = 61211,
    kTexts = 61212,
    kCharacters = 61213,
    kWords = 61214,
    kLevel = 61215,
    kNoLevel = 61216,
    kLevelName = 61217,
    kTimeFormat = 61218,
    kSelection = 61219,
};

// The format entry of a float (the range action's float format).
constexpr int kFloatFormat = 2;
// The most rows of a data block display.
constexpr int kMaxWords = 16;

// A text of the page: the language's, else the page's own English one, so
// that a label (and the refusal that names its field) is never blank when a
// language folder lacks the string.
QString Text(unsigned id)
{
    const QString text = CLanguageLibrary::LoadString(id);
    if (!text.isEmpty())
        return text;
    static const std::map<unsigned, const char*> english = {
        {kCaption, "Settings"},
        {kNumber, "Number"},
        {kFormat, "Format"},
        {kFormatNames, "Decimal"},
        {kFormatNames + 1, "Hexadecimal"},
        {kFormatNames + 2, "Float"},
        {kFormatNames + 3, "Unsigned"},
        {kDigits, "Digits"},
        {kDecimals, "Decimals"},
        {kLimits, "Entry Limits"},
        {kLower, "Lower limit"},
        {kUpper, "Upper limit"},
        {kText, "Text"},
        {kTexts, "Texts (one per line)"},
        {kCharacters, "Characters"},
        {kWords, "Words"},
        {kLevel, "User level"},
        {kNoLevel, "No level"},
        {kLevelName, "Level %1"},
        {kTimeFormat, "Date and time layout"},
        {kSelection, "Clock part"},
    };
    const auto found = english.find(id);
    return found == english.end() ? QString() : QString::fromUtf8(found->second);
}

// Lines of a text block; a last empty line (the block ended with a line
// break) is not one more text.
QStringList Lines(const QString& block)
{
    QStringList lines = block.split('\n');
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The block that shows `texts`, one a line, and reads back as them: the
// empty texts at the end that OK adds again (up to `least` texts) are left
// out, so a text typed alone comes back alone; an empty last text beyond
// them gets a line break of its own, which Lines() takes off again.
QString Block(const std::vector<std::string>& texts, int least)
{
    size_t shown = texts.size();
    while (shown > 0 && texts[shown - 1].empty() && shown <= size_t(std::max(least, 0)))
        --shown;
    QStringList lines;
    for (size_t i = 0; i < shown; ++i)
        lines << CCodePage::ToQString(texts[i]);
    QString block = lines.join('\n');
    if (shown > 1 && texts[shown - 1].empty())
        block += '\n';
    return block;
}

} // namespace

CPageTextTemplate::CPageTextTemplate(const SPageTextTemplateSetup& setup, QWidget* parent)
    : CPropertyPage(Text(kCaption), parent)
    , m_setup(setup)
{
    setObjectName("CPageTextTemplate");
}

QSpinBox* CPageTextTemplate::Spin(const char* name, int min, int max, int value)
{
    auto* spin = new QSpinBox(this);
    spin->setObjectName(name);
    spin->setRange(min, max);
    spin->setValue(value);
    connect(spin, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    return spin;
}

QLineEdit* CPageTextTemplate::Limit(const char* name, double value)
{
    // The shortest text that reads back as the same limit: OK unchanged
    // keeps it to the bit.
    auto* edit = new QLineEdit(QString::fromStdString(CFloatText::Shortest(value)), this);
    edit->setObjectName(name);
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    return edit;
}

void CPageTextTemplate::UpdateDecimals()
{
    // Hexadecimal numbers have no decimals.
    if (m_format && m_decimals)
        m_decimals->setEnabled(m_format->currentIndex() != 1);
}

void CPageTextTemplate::OnInitDialog()
{
    const STextTemplateValues& v = *m_setup.values;
    const unsigned sections = m_setup.sections;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    if (sections & SPageTextTemplateSetup::Text) {
        // No character limit at the edit: OK refuses a text the unit
        // cannot keep, and says why.
        m_text = new QLineEdit(this);
        m_text->setObjectName("text");
        PageTextCheck::Show(m_text, v.text);
        connect(m_text, &QLineEdit::textEdited, this, [this] { SetModified(); });
        form->addRow(Text(kText), m_text);
    }
    if (sections & SPageTextTemplateSetup::Texts) {
        m_texts = new QPlainTextEdit(Block(v.texts, m_setup.minTexts), this);
        m_texts->setObjectName("texts");
        m_texts->setLineWrapMode(QPlainTextEdit::NoWrap);
        connect(m_texts, &QPlainTextEdit::textChanged, this, [this] { SetModified(); });
        form->addRow(Text(kTexts), m_texts);
    }
    if (sections & SPageTextTemplateSetup::Number) {
        auto* group = new QGroupBox(Text(kNumber), this);
        auto* numberForm = new QFormLayout(group);
        m_format = new QComboBox(group);
        m_format->setObjectName("format");
        for (unsigned i = 0; i < 4; ++i)
            m_format->addItem(Text(kFormatNames + i));
        m_format->setCurrentIndex(v.format >= 0 && v.format < 4 ? v.format : 0);
        connect(m_format, &QComboBox::currentIndexChanged, this, [this] {
            UpdateDecimals();
            SetModified();
        });
        numberForm->addRow(Text(kFormat), m_format);
        m_digits = Spin("digits", 1, 20, v.digits);
        numberForm->addRow(Text(kDigits), m_digits);
        m_decimals = Spin("decimals", 0, 10, v.decimals);
        numberForm->addRow(Text(kDecimals), m_decimals);
        layout->addWidget(group);
        UpdateDecimals();
    }
    if (sections & SPageTextTemplateSetup::Limits) {
        auto* group = new QGroupBox(Text(m_setup.limitsCaptionId ? unsigned(m_setup.limitsCaptionId) : unsigned(kLimits)), this);
        auto* limitsForm = new QFormLayout(group);
        m_lower = Limit("lower", v.lower);
        limitsForm->addRow(Text(kLower), m_lower);
        m_upper = Limit("upper", v.upper);
        limitsForm->addRow(Text(kUpper), m_upper);
        layout->addWidget(group);
    }
    if (sections & SPageTextTemplateSetup::Characters) {
        m_characters = Spin("characters", 1, 254, v.characters);
        form->addRow(Text(kCharacters), m_characters);
    }
    if (sections & SPageTextTemplateSetup::Words) {
        m_words = Spin("words", 1, kMaxWords, v.words);
        form->addRow(Text(kWords), m_words);
        if (const std::shared_ptr<SAddressSpan> span = m_setup.wordsSpan) {
            span->count = m_words->value();
            connect(m_words, &QSpinBox::valueChanged, this, [span](int words) { span->count = words; });
        }
    }
    if (sections & SPageTextTemplateSetup::Level) {
        m_level = new QComboBox(this);
        m_level->setObjectName("level");
        m_level->addItem(Text(kNoLevel));
        for (int level = 1; level <= 9; ++level)
            m_level->addItem(Text(kLevelName).arg(level));
        m_level->setCurrentIndex(v.level >= 0 && v.level <= 9 ? v.level : 0);
        connect(m_level, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
        form->addRow(Text(kLevel), m_level);
    }
    if (sections & SPageTextTemplateSetup::TimeFormat) {
        m_timeFormat = new QComboBox(this);
        m_timeFormat->setObjectName("timeFormat");
        m_timeFormat->addItems({"H:M:S", "D:H:M", "M-D H:M", "D:H:M:S", "M-D H:M:S", "Y-M-D H:M:S"});
        m_timeFormat->setCurrentIndex(v.timeFormat >= 0 && v.timeFormat < 6 ? v.timeFormat : 0);
        connect(m_timeFormat, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
        form->addRow(Text(kTimeFormat), m_timeFormat);
    }
    if (sections & SPageTextTemplateSetup::Selection) {
        m_selection = Spin("selection", 0, 255, v.selection);
        form->addRow(Text(kSelection), m_selection);
    }
    layout->addStretch(1);
}

bool CPageTextTemplate::CheckLimits() const
{
    if (!m_lower || !m_upper)
        return true;
    const STextTemplateValues& v = *m_setup.values;
    // A whole-number entry keeps its limits in 32 bits, a float entry in a
    // float; a text that is no number, or a number beyond that, is refused
    // naming the limit, not held at the edge or left as it was.
    const bool isFloat = m_format ? m_format->currentIndex() == kFloatFormat : v.format == kFloatFormat;
    const double most = isFloat ? double(FLT_MAX) : 2147483647.0;
    const double least = isFloat ? -double(FLT_MAX) : -2147483648.0;
    double lower = v.lower, upper = v.upper;
    for (QLineEdit* edit : {m_lower, m_upper}) {
        double& value = edit == m_lower ? lower : upper;
        // A limit left as it was shown keeps its stored value.
        if (!LimitTyped(edit, value))
            continue;
        bool ok = false;
        value = edit->text().trimmed().toDouble(&ok);
        // A whole-number entry's limit with a fraction ("1.5") would be
        // rounded when stored: refused as no whole number.
        const bool whole = isFloat || std::trunc(value) == value;
        if (ok && std::isfinite(value) && value >= least && value <= most && whole)
            continue;
        if (!ok || !whole)
            return isFloat ? PageFieldCheck::RefuseNotANumber(edit, ENumberKind::Decimal, QString::number(least),
                                                              QString::number(most))
                           : PageFieldCheck::RefuseTyped(edit, INT32_MIN, INT32_MAX);
        if (isFloat) {
            CMessageService::MessageBox(
                QString::fromStdString(RangeMessage(PageFieldCheck::FieldName(edit).toStdString(),
                                                    QString::number(least).toStdString(),
                                                    QString::number(most).toStdString())),
                MB_OK | MB_ICONEXCLAMATION);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        return PageFieldCheck::Refuse(edit, INT32_MIN, INT32_MAX);
    }
    if (lower <= upper)
        return true;
    // The range check of the entry would let no value through: the limit
    // typed is named first (the lower one when both were).
    QLineEdit* typed = LimitTyped(m_lower, v.lower) || !LimitTyped(m_upper, v.upper) ? m_lower : m_upper;
    const QString lowerName = CTypedText::FieldName(PageFieldCheck::FieldName(m_lower));
    const QString upperName = CTypedText::FieldName(PageFieldCheck::FieldName(m_upper));
    const QString text = typed == m_lower ? tr("%1: Above %2: %3 > %4.").arg(lowerName, upperName).arg(lower).arg(upper)
                                          : tr("%1: Below %2: %3 < %4.").arg(upperName, lowerName).arg(upper).arg(lower);
    CMessageService::MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    typed->setFocus();
    typed->selectAll();
    return false;
}

bool CPageTextTemplate::CheckWords() const
{
    const SAddressSpan* span = m_setup.wordsSpan.get();
    if (!m_words || !span || m_words->value() == m_setup.values->words)
        return true;
    // The rows read the words that follow the address: a count changed
    // here leaves them within the address's field, as the address page
    // shows it now. An address that leaves no room at all is the address
    // page's to refuse.
    const auto* address = dynamic_cast<const CUnitVar*>(span->Address());
    const long long room = address ? CPageObjectCommon::Room(*address) : LLONG_MAX;
    if (room < 1 || m_words->value() <= room)
        return true;
    return PageFieldCheck::Refuse(m_words, 1, std::min<long long>(room, kMaxWords));
}

bool CPageTextTemplate::CheckFits(const std::vector<std::string>& texts) const
{
    const STextTemplateValues& v = *m_setup.values;
    if (!m_setup.fits)
        return true;
    STextTemplateValues tried = v;
    tried.texts = texts;
    if (m_words)
        tried.words = m_words->value();
    const bool moreTexts = m_texts && texts.size() > v.texts.size();
    const bool moreWords = m_words && tried.words > v.words;
    if ((!moreTexts && !moreWords) || m_setup.fits(tried))
        return true;
    // The largest count that still fits, the other count as shown (rows
    // only grow the template, so the counts that fit run up to it).
    QWidget* field = moreTexts ? static_cast<QWidget*>(m_texts) : m_words;
    const int least = moreTexts ? std::max(m_setup.minTexts, 1) : 1;
    const int stored = moreTexts ? int(v.texts.size()) : v.words;
    auto fitsWith = [&](int count) {
        STextTemplateValues t = tried;
        if (moreTexts)
            t.texts.resize(size_t(count));
        else
            t.words = count;
        return m_setup.fits(t);
    };
    int low = least, high = (moreTexts ? int(texts.size()) : tried.words) - 1, most = 0;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        if (fitsWith(mid)) {
            most = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    // Not even the fewest fit (the other count alone is too many): the
    // count the template has is what can be kept.
    if (most < least)
        most = std::max(least, stored);
    return PageFieldCheck::Refuse(field, least, most, CTypedText::FieldName(PageFieldCheck::FieldName(field)));
}

bool CPageTextTemplate::LimitTyped(const QLineEdit* edit, double stored)
{
    return edit->text().trimmed() != QString::number(stored, 'g', 10);
}

bool CPageTextTemplate::OnKillActive() { return CheckLimits() && CheckWords(); }

bool CPageTextTemplate::OnApply()
{
    if (!CheckLimits() || !CheckWords())
        return false;
    STextTemplateValues& v = *m_setup.values;
    // The texts become static texts of the template: each is taken whole
    // in the project's code page, or refused before anything changes.
    std::string text = v.text;
    if (m_text && !PageTextCheck::Read(m_text, text, size_t(CPageTextData::kMaxTextBytes)))
        return false;
    std::vector<std::string> texts = v.texts;
    if (m_texts) {
        QStringList lines = Lines(m_texts->toPlainText());
        while (lines.size() < m_setup.minTexts)
            lines << QString();
        if (lines.size() > m_setup.maxTexts)
            return PageTextCheck::Refuse(m_texts, tr("%1: At most %2 lines; this text has %3.")
                                                      .arg(CTypedText::FieldName(PageFieldCheck::FieldName(m_texts)))
                                                      .arg(m_setup.maxTexts)
                                                      .arg(lines.size()));
        texts.resize(size_t(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!PageTextCheck::Read(m_texts, lines[i], texts[size_t(i)], size_t(CPageTextData::kMaxTextBytes),
                                     tr("%1, line %2").arg(CTypedText::FieldName(PageFieldCheck::FieldName(m_texts))).arg(i + 1)))
                return false;
    }
    if (!CheckFits(texts))
        return false;
    v.text = std::move(text);
    v.texts = std::move(texts);
    if (m_format) {
        v.format = m_format->currentIndex();
        v.digits = m_digits->value();
        v.decimals = m_decimals->value();
    }
    // A limit typed is a number by now (CheckLimits); one left as it was
    // shown keeps its stored value to the last digit.
    if (m_lower && LimitTyped(m_lower, v.lower))
        v.lower = m_lower->text().trimmed().toDouble();
    if (m_upper && LimitTyped(m_upper, v.upper))
        v.upper = m_upper->text().trimmed().toDouble();
    if (m_characters)
        v.characters = m_characters->value();
    if (m_words)
        v.words = m_words->value();
    if (m_level)
        v.level = m_level->currentIndex();
    if (m_timeFormat)
        v.timeFormat = m_timeFormat->currentIndex();
    if (m_selection)
        v.selection = m_selection->value();
    if (m_setup.applied)
        m_setup.applied();
    return true;
}
