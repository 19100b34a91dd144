/*
 * Lets the user edit an array unit's kind, index, count and values, and writes them back as a
 * whole. OnInitDialog fills the controls from the setup, and SetRowCount keeps the value list as
 * long as the count. OnApply reads the controls again, checks everything, and only then resizes
 * the unit's table and stores the values. The first bad field ends it through a message with the
 * unit unchanged.
 */
#include "units/data/ui/PageArray.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WholeNumber.h"
#include "model/UnitServices.h"
#include "platform/CodePage.h"
#include "platform/TypedText.h"
#include "platform/MessageService.h"
#include "units/data/UnitArrayBase.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include <cstring>
#include <limits>

namespace {

// A number as the page takes it: decimal, or hexadecimal after "0x"; a
// signed 32-bit value or its unsigned bit pattern (a colour 0xFF0000).
bool ParseElementNumber(const QString& text, int32_t& value)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Parsing in 64 bits leaves room for the range test below, which could not see an overflow in
    // 32 bits. Empty text fails here as well.
    const qlonglong v = t.startsWith("0x", Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int32_t>::min() || v > qlonglong(std::numeric_limits<uint32_t>::max()))
        return false;
    // Values above the signed range keep their bit pattern: 0xFFFFFFFF, or 4294967295, is stored
    // as -1.
    value = int32_t(uint32_t(v));
    return true;
}

} // namespace

CPageArray::CPageArray(const SPageArraySetup& setup, QWidget* parent)
    : CPropertyPage(tr("Array"), parent)
    , m_setup(setup)
{
    setObjectName("CPageArray");
}

void CPageArray::OnInitDialog()
{
    m_kind = new QComboBox(this);
    m_kind->setObjectName("9014");
    for (const char* name : CUnitArrayBase::kKindNames)
        m_kind->addItem(QString::fromLatin1(name));
    // An unknown kind selects nothing, and OnApply then keeps the unit's own kind. This must come
    // before the first SetRowCount, which reads the selection to choose the text of new rows.
    m_kind->setCurrentIndex(m_setup.kind >= 0 && m_setup.kind < CUnitArrayBase::KindCount ? m_setup.kind : -1);
    m_index = new QLineEdit(QString::number(m_setup.index), this);
    m_index->setObjectName("1164");
    m_count = new QLineEdit(QString::number(m_setup.count), this);
    m_count->setObjectName("1323");
    m_values = new QTableWidget(0, 1, this);
    m_values->setObjectName("Elements");
    m_values->setHorizontalHeaderLabels({tr("Value")});
    m_values->horizontalHeader()->setStretchLastSection(true);
    // Rows are made for the stored elements first, so that each has an item to take its text. The
    // second call then fits the list to the count: with 3 elements, a count of 5 adds two default
    // rows and a count of 2 drops the last.
    SetRowCount(int(m_setup.elements.size()));
    for (size_t i = 0; i < m_setup.elements.size(); ++i)
        m_values->item(int(i), 0)->setText(CCodePage::ToQString(m_setup.elements[i]));
    SetRowCount(m_setup.count);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Kind:"), m_kind);
    form->addRow(tr("&Index:"), m_index);
    form->addRow(tr("&Count:"), m_count);
    form->addRow(tr("&Elements:"), m_values);
    // The signals are connected after the controls are filled, so filling them does not mark the
    // page as modified. Another kind leaves the cells' text alone; OnApply reads it by the new
    // kind.
    connect(m_kind, QOverload<int>::of(&QComboBox::activated), this, [this] { SetModified(); });
    connect(m_count, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int count = text.trimmed().toInt(&ok);
        // The list follows a count the table can have; a bad one is refused on apply.
        if (ok && count >= 0 && count <= CUnitArrayBase::kMaxCount)
            SetRowCount(count);
        // textEdited comes only from the user's typing, not from setText, so this records a real
        // edit.
        m_countTyped = true;
        SetModified();
    });
    connect(m_index, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_values, &QTableWidget::itemChanged, this, [this] { SetModified(); });
}

void CPageArray::SetRowCount(int count)
{
    // Without the blocker each new item would raise itemChanged and mark the page as modified,
    // though nobody edited a value.
    const QSignalBlocker quiet(m_values);
    const int old = m_values->rowCount();
    m_values->setRowCount(count);
    const bool text = m_kind->currentIndex() == CUnitArrayBase::KindText;
    // Every new row needs an item: item() gives null for a cell without one, and OnApply reads the
    // cells without testing for that.
    for (int row = old; row < count; ++row)
        m_values->setItem(row, 0, new QTableWidgetItem(text ? QString() : QStringLiteral("0")));
    // The rows are labelled from 0, so a label is the number to type as the index.
    QStringList names;
    for (int row = 0; row < count; ++row)
        names << QString::number(row);
    m_values->setVerticalHeaderLabels(names);
}

// Gives false, so that OnApply can return the call itself and stop there.
bool CPageArray::Refuse(const QString& text, QWidget* focus, const QString& caption)
{
    CMessageService::MessageBox(text, MB_OK | MB_ICONERROR, caption);
    focus->setFocus();
    return false;
}

bool CPageArray::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* array = sheet ? dynamic_cast<CUnitArrayBase*>(sheet->m_pUnit) : nullptr;
    // With no array unit, controls not yet created or no edit, there is nothing to store and the
    // sheet may go on.
    if (!array || !m_kind || !IsModified())
        return true;
    // A count that is no number or past the table's limit is the count's
    // fault, named with what it can be, not the index's.
    long long typedCount = 0;
    if (!PageFieldCheck::WholeNumber(m_count->text(), 10, typedCount) || typedCount < 0 ||
        typedCount > CUnitArrayBase::kMaxCount)
        return PageFieldCheck::RefuseTyped(m_count, 0, CUnitArrayBase::kMaxCount);
    const int count = int(typedCount);
    long long typedIndex = 0;
    const bool indexOk = PageFieldCheck::WholeNumber(m_index->text(), 10, typedIndex);
    // -1 stands for every bad index: no number, negative, or not below the count. A count of 0
    // therefore always ends in a refusal, as no index lies below it.
    const int index = indexOk && typedIndex >= 0 && typedIndex < count ? int(typedIndex) : -1;
    if (index < 0) {
        // The field the user typed is named: a count typed below a good
        // index (typed again as it was shown too), else the index with the
        // indexes the count allows.
        const bool countTyped = m_countTyped || m_count->text().trimmed() != QString::number(m_setup.count);
        // With index 5 and the count typed as 3, the count is refused and must be at least 6. With
        // an untouched count of 5 and index 5 typed, the index is refused with the range 0 to 4.
        // The test against kMaxCount keeps the range offered for the count from being empty.
        if (countTyped && indexOk && typedIndex >= 0 && typedIndex < CUnitArrayBase::kMaxCount)
            return PageFieldCheck::Refuse(m_count, typedIndex + 1, CUnitArrayBase::kMaxCount);
        if (count > 0)
            return PageFieldCheck::RefuseTyped(m_index, 0, count - 1);
        // A count of 0 allows no index at all, so there is no range to name and a general message
        // is shown instead.
        const QString text = CCodePage::ToQString(UnitServices().LoadString(57689));
        const QString caption = CCodePage::ToQString(UnitServices().LoadString(57690));
        const QString name = PageFieldCheck::FieldName(m_index).remove('&').remove(':');
        return Refuse((name.isEmpty() ? QString() : name + ": ") +
                          (text.isEmpty() ? tr("The index must lie below the number of elements.") : text),
                      m_index, caption);
    }
    const int kind = m_kind->currentIndex() >= 0 ? m_kind->currentIndex() : array->m_elementKind;
    // Makes sure that each row read below exists, whatever the list held before.
    SetRowCount(count);

    // Every value is checked before the unit changes.
    std::vector<std::string> texts(static_cast<size_t>(count));
    std::vector<int32_t> numbers(static_cast<size_t>(count), 0);
    for (int row = 0; row < count; ++row) {
        const QString cell = m_values->item(row, 0)->text();
        if (kind != CUnitArrayBase::KindText) {
            if (!ParseElementNumber(cell, numbers[size_t(row)])) {
                m_values->setCurrentCell(row, 0);
                return Refuse(tr("Element %1: \"%2\" is not a 32-bit number.").arg(row).arg(cell), m_values);
            }
            continue;
        }
        // A text element left as it shows keeps its bytes; a typed one
        // is taken whole in the project's code page or refused.
        std::string& bytes = texts[size_t(row)];
        // The stored bytes go in as the starting value for Read. A row the unit has no text for
        // starts empty.
        if (array->IsText() && size_t(row) < array->m_items.size())
            bytes = array->ElementText(size_t(row));
        QString message;
        const CTypedText::EResult read = CTypedText::Read(cell, bytes, size_t(CUnitArrayBase::kMaxElementLength - 1),
                                                          tr("Element %1").arg(row), &message);
        if (CTypedText::Refused(read)) {
            m_values->setCurrentCell(row, 0);
            return Refuse(message, m_values);
        }
    }

    // From here on the unit changes, so no check that can refuse may come after this line.
    const bool resized = array->Resize(count, kind) != 0;
    for (int row = 0; row < count; ++row) {
        // Numbers are compared in decimal: a cell typed as 0x10 gives "16", so another way of
        // writing the stored value causes no store.
        const std::string shown =
            kind == CUnitArrayBase::KindText ? texts[size_t(row)] : std::to_string(numbers[size_t(row)]);
        // Only what differs is stored: an untouched TEXT table keeps its length.
        if (!resized && array->ElementText(size_t(row)) == shown)
            continue;
        if (kind == CUnitArrayBase::KindText)
            array->SetElement(row, texts[size_t(row)].c_str());
        else
            array->SetElement(row, &numbers[size_t(row)]);
    }
    // The index was checked against this same count, so it names an element of the table as it now
    // stands.
    array->m_arrayIndex = index;
    if (QWidget* owner = sheet->m_pOwnerWnd)
        owner->update();
    return true;
}
