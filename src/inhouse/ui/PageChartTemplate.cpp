/*
 * Builds a form from the rows of a setup and writes the edited values back through the field
 * pointers those rows carry. The vectors of controls run parallel to the setup's vectors of rows,
 * so index i of one belongs to index i of the other. Changed numbers are checked both when the
 * page is left and when it is applied. Apply finishes its checks before it stores anything, so a
 * refusal leaves the fields as they were.
 */
#include "inhouse/ui/PageChartTemplate.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/PageTextCheck.h"
#include "platform/CodePage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

// The edit's number, or nothing (with a message) for a text that is no
// integer in the row's range.
bool ReadNumber(QLineEdit* edit, const SPageChartTemplateSetup::SNumber& row, int32_t* out)
{
    bool ok = false;
    // Parsed as 64 bits, so that 3000000000 arrives as itself and can be held against the range
    // before it is narrowed; 12abc leaves ok false and is refused as well.
    const qlonglong v = edit->text().trimmed().toLongLong(&ok, 10);
    if (!ok || v < row.low || v > row.high)
        return PageFieldCheck::Refuse(edit, row.low, row.high, row.label);
    *out = int32_t(v);
    return true;
}

// Compares text, not values: 007 typed over a stored 7 counts as changed and is checked like a new
// number.
bool Changed(const QLineEdit* edit, int32_t value) { return edit->text().trimmed() != QString::number(value); }

} // namespace

CPageChartTemplate::CPageChartTemplate(const SPageChartTemplateSetup& setup, QWidget* parent)
    : CPropertyPage(setup.caption.isEmpty() ? tr("Settings") : setup.caption, parent), m_setup(setup)
{
    setObjectName("CPageChartTemplate");
}

void CPageChartTemplate::OnInitDialog()
{
    auto* form = new QFormLayout(this);
    for (size_t i = 0; i < m_setup.numbers.size(); ++i) {
        const auto& row = m_setup.numbers[i];
        // A row without a field shows 0 and still gets its edit, which keeps the indices aligned;
        // checking and applying skip it.
        auto* edit = new QLineEdit(QString::number(row.field ? *row.field : 0), this);
        edit->setObjectName(QString("Number%1").arg(i));
        connect(edit, &QLineEdit::textChanged, this, [this] { SetModified(); });
        form->addRow(row.label, edit);
        m_numbers.push_back(edit);
    }
    for (size_t i = 0; i < m_setup.texts.size(); ++i) {
        const auto& row = m_setup.texts[i];
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString("Text%1").arg(i));
        if (row.field)
            PageTextCheck::Show(edit, *row.field);
        connect(edit, &QLineEdit::textChanged, this, [this] { SetModified(); });
        form->addRow(row.label, edit);
        m_texts.push_back(edit);
    }
    for (size_t i = 0; i < m_setup.checks.size(); ++i) {
        const auto& row = m_setup.checks[i];
        auto* box = new QCheckBox(row.label, this);
        box->setObjectName(QString("Check%1").arg(i));
        box->setChecked(row.field && *row.field == row.on);
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
        form->addRow(box);
        m_checks.push_back(box);
    }
}

bool CPageChartTemplate::CheckNumbers()
{
    for (size_t i = 0; i < m_numbers.size(); ++i) {
        const auto& row = m_setup.numbers[i];
        int32_t v = 0;
        // Skipping unchanged text lets a stored number outside the row's range stay as long as
        // nobody edits it.
        if (!row.field || !Changed(m_numbers[i], *row.field))
            continue;
        if (!ReadNumber(m_numbers[i], row, &v))
            return false;
        // A number that only a checked row keeps is refused, not dropped.
        if (row.onlyWith >= 0 && size_t(row.onlyWith) < m_checks.size() && !m_checks[size_t(row.onlyWith)]->isChecked())
            return PageTextCheck::Refuse(m_numbers[i], tr("%1: Kept only while \"%2\" is checked.")
                                                           .arg(CTypedText::FieldName(row.label),
                                                                CTypedText::FieldName(m_checks[size_t(row.onlyWith)]->text())));
    }
    return true;
}

// A bad number keeps the user on the page, while the texts are not checked until apply.
bool CPageChartTemplate::OnKillActive() { return CheckNumbers(); }

bool CPageChartTemplate::OnApply()
{
    if (!CheckNumbers())
        return false;
    // The texts are read before anything is stored: one refused (too long
    // for its row, or with characters the code page lacks) changes nothing.
    std::vector<std::string> texts(m_texts.size());
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const auto& row = m_setup.texts[i];
        if (!row.field)
            continue;
        // Read works on a copy, so the field is untouched if this row or a later one is refused.
        texts[i] = *row.field;
        if (!PageTextCheck::Read(m_texts[i], texts[i], row.maxLength > 0 ? size_t(row.maxLength) : PageTextCheck::kNoLimit))
            return false;
    }
    for (size_t i = 0; i < m_numbers.size(); ++i) {
        const auto& row = m_setup.numbers[i];
        int32_t v = 0;
        // CheckNumbers has already passed this text, so the second read only fetches the number.
        if (row.field && Changed(m_numbers[i], *row.field) && ReadNumber(m_numbers[i], row, &v))
            *row.field = v;
    }
    for (size_t i = 0; i < m_texts.size(); ++i)
        if (m_setup.texts[i].field)
            *m_setup.texts[i].field = std::move(texts[i]);
    // With on 1, off 0 and a stored 5 the box starts unchecked: left alone it keeps the 5, ticked
    // it stores 1.
    for (size_t i = 0; i < m_checks.size(); ++i) {
        const auto& row = m_setup.checks[i];
        // A value other than the two the row knows stays until the box is changed.
        if (row.field && m_checks[i]->isChecked() != (*row.field == row.on))
            *row.field = m_checks[i]->isChecked() ? row.on : row.off;
    }
    return true;
}
