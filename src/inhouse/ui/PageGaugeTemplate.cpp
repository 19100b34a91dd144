/*
 * Lets the user edit the values of a gauge template, building a control for each setting that the
 * template reports having. OnInitDialog fills the controls from m_setup.values, Collect turns them
 * back into a checked set of values, and OnApply either explains a refusal or writes the set to
 * the template root. A control that was not built stays null, and Collect then leaves the matching
 * value as it was. After a successful apply the values are read from the root again, so the next
 * Collect compares with what the template holds.
 */
#include "inhouse/ui/PageGaugeTemplate.h"

#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PageFieldCheck.h"
#include "model/PanelSettings.h"
#include "model/UnitServices.h"
#include "platform/MessageBoxCodes.h"
#include "platform/MessageService.h"
#include "platform/TypedText.h"
#include "units/shapes/UnitOrbitProgress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kPageCaptionId = 61405;
constexpr int kMinId = 61406;
constexpr int kMaxId = 61407;
constexpr int kStepId = 61408;
constexpr int kWritesId = 61409;
constexpr int kStyleId = 61425;
// Doubles as a reason code: Collect returns it in the same place as the result of
// GaugeTemplateEdit::Check, so OnApply can turn either into a message with one lookup.
constexpr int kNotANumberId = 61433;

QString Text(int id) { return QString::fromStdString(UnitServices().LoadString(id)); }

// The page's title without a language library too.
QString PageTitle()
{
    const QString text = Text(kPageCaptionId);
    return text.isEmpty() ? QStringLiteral("Gauge") : text;
}

} // namespace

CPageGaugeTemplate::CPageGaugeTemplate(const SPageGaugeTemplateSetup& setup, QWidget* parent)
    : CPropertyPage(PageTitle(), parent)
    , m_setup(setup)
{
    setObjectName("CPageGaugeTemplate");
}

QLineEdit* CPageGaugeTemplate::Number(const char* name, int32_t value)
{
    auto* edit = new QLineEdit(QString::number(value), this);
    edit->setObjectName(name);
    // The validator still lets unfinished input such as an empty field or a lone minus sign stand,
    // so Collect has to check the conversion again.
    edit->setValidator(new QIntValidator(edit));
    // textEdited reports typing but not setText, so only the user's input marks the page as
    // modified.
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    return edit;
}

void CPageGaugeTemplate::OnInitDialog()
{
    const SGaugeTemplateValues& v = m_setup.values;
    auto* form = new QFormLayout;
    if (v.hasRange) {
        m_min = Number("GaugeMin", v.min);
        m_max = Number("GaugeMax", v.max);
        form->addRow(Text(kMinId), m_min);
        form->addRow(Text(kMaxId), m_max);
    }
    if (v.hasStep) {
        m_step = Number("GaugeStep", v.step);
        form->addRow(Text(kStepId), m_step);
    }
    if (v.hasStyle) {
        m_style = new QComboBox(this);
        m_style->setObjectName("GaugeStyle");
        for (int i = 0; i < CUnitOrbitProgress::kStyleCount; ++i)
            m_style->addItem(QString::fromStdString(CUnitOrbitProgress::GetStyleName(i)));
        // A stored style outside the known names gets an extra last row showing its number. A
        // stored -1, for example, appears as "-1" at index kStyleCount and is chosen below.
        if (v.style < 0 || v.style >= CUnitOrbitProgress::kStyleCount)
            m_style->addItem(QString::number(v.style));
        m_style->setCurrentIndex(v.style >= 0 && v.style < CUnitOrbitProgress::kStyleCount ? v.style
                                                                                              : m_style->count() - 1);
        // Connected after the index is set, so that showing the stored style does not mark the
        // page as modified.
        connect(m_style, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
        form->addRow(Text(kStyleId), m_style);
    }
    const std::vector<uint32_t>& palette = PanelSettings().g_PanelPalette;
    for (const SGaugeTemplateValues::SColor& color : v.colors) {
        auto* combo = new CColorComboBox(this);
        combo->setObjectName(QString("GaugeColor%1").arg(QString::fromStdString(color.part)));
        combo->SetColorSource(palette);
        combo->SetCurColor(color.color);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
        form->addRow(Text(color.labelId), combo);
        // The boxes are kept in the order of v.colors, because Collect matches them to the colours
        // by index alone.
        m_colors.push_back(combo);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (v.hasWriteChoice) {
        m_writes = new QCheckBox(Text(kWritesId), this);
        m_writes->setObjectName("GaugeWrites");
        m_writes->setChecked(v.writes);
        connect(m_writes, &QCheckBox::toggled, this, [this] { SetModified(); });
        layout->addWidget(m_writes);
    }
    layout->addStretch(1);
}

bool CPageGaugeTemplate::Collect(SGaugeTemplateValues& out, int* reasonId, QLineEdit** field) const
{
    // Starting from the current values carries through whatever has no control on this page.
    out = m_setup.values;
    auto read = [reasonId, field](QLineEdit* edit, int32_t& into) {
        // A null edit means the template lacks this setting, which counts as read.
        if (!edit)
            return true;
        bool ok = false;
        // Spaces around the number are accepted: " 12 " gives 12. An empty field, "1.5" or a
        // number beyond 32 bits fails.
        const int value = edit->text().trimmed().toInt(&ok);
        if (!ok) {
            *reasonId = kNotANumberId;
            *field = edit;
            return false;
        }
        into = value;
        return true;
    };
    if (!read(m_min, out.min) || !read(m_max, out.max) || !read(m_step, out.step))
        return false;
    if (m_writes)
        out.writes = m_writes->isChecked();
    // The extra row for an unknown style has index kStyleCount, so leaving it chosen keeps the
    // stored number.
    if (m_style && m_style->currentIndex() < CUnitOrbitProgress::kStyleCount)
        out.style = m_style->currentIndex();
    for (size_t i = 0; i < m_colors.size() && i < out.colors.size(); ++i)
        out.colors[i].color = m_colors[i]->GetCurColor();
    *reasonId = GaugeTemplateEdit::Check(out);
    if (*reasonId == 0)
        return true;
    // The rule broken is about the step, or about the range: then the end
    // the user changed is named (the maximum when both or neither were).
    if (m_step && out.hasStep && out.step < 1)
        *field = m_step;
    else
        *field = m_min && out.min != m_setup.values.min && out.max == m_setup.values.max ? m_min : m_max;
    // With a stored range of 0 to 100, typing only a minimum of 150 names m_min; typing 150 and
    // 120 changes both ends and names m_max. The field can be null if the page has no range, which
    // OnApply allows for.
    return false;
}

bool CPageGaugeTemplate::OnApply()
{
    // Without a template root there is nothing to write, and the page reports success.
    if (!m_setup.root)
        return true;
    SGaugeTemplateValues values;
    int reason = 0;
    QLineEdit* field = nullptr;
    if (!Collect(values, &reason, &field)) {
        // "Maximum: <the rule>": the field typed, then what it breaks.
        QString message = Text(reason);
        if (field) {
            const QString name = CTypedText::FieldName(PageFieldCheck::FieldName(field));
            if (!name.isEmpty())
                message = name + ": " + message;
        }
        CMessageService::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        // The refused entry is selected whole, so that typing replaces it at once.
        if (field) {
            field->setFocus();
            field->selectAll();
        }
        return false;
    }
    GaugeTemplateEdit::Apply(*m_setup.root, values);
    m_setup.values = GaugeTemplateEdit::Read(*m_setup.root);
    // The QPointer turns null when the owner window is destroyed, so a page that outlives it skips
    // the repaint.
    if (m_pOwnerWnd)
        m_pOwnerWnd->update();
    return true;
}
