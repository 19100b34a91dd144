/*
 * Edits the project's list of PFW ranges in place: there is no working copy, so closing the dialog
 * undoes nothing. List row i shows element i of ProjectSettings().PfwRanges, and the handlers use
 * the current row as the vector index, so both must change together and in the same order. Add and
 * Change read the two edits, have CPfwRangeList check them, and only then touch the vector and the
 * row's text. Selecting a row copies its ends back into the edits through UpdateControls.
 */
#include "app/ui/DlgPfwData.h"

#include "app/PfwRangeList.h"
#include "app/ui/DlgSetPFWData.h"
#include "inhouse/LanguageLibrary.h"
#include "model/ProjectSettings.h"
#include "platform/MessageService.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Push buttons in a QDialog are auto-default unless told otherwise; without switching that off,
// Enter in one of the edits could click one of these.
QPushButton* Button(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

} // namespace

CDlgPfwData::CDlgPfwData(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Initial Register Data"));
    m_list = new QListWidget(this);
    m_list->setObjectName("1129");
    m_first = new QLineEdit(this);
    m_first->setObjectName("1017");
    m_last = new QLineEdit(this);
    m_last->setObjectName("1116");
    m_add = Button(tr("&Add"), 3003, this);
    m_change = Button(tr("C&hange"), 3008, this);
    m_delete = Button(tr("&Delete"), 3004, this);
    m_values = Button(tr("&Values..."), 9040, this);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0, 6, 1);
    grid->addWidget(new QLabel(tr("First PFW:"), this), 0, 1);
    grid->addWidget(m_first, 0, 2);
    grid->addWidget(new QLabel(tr("Last PFW:"), this), 1, 1);
    grid->addWidget(m_last, 1, 2);
    grid->addWidget(m_add, 2, 1);
    grid->addWidget(m_change, 2, 2);
    grid->addWidget(m_delete, 3, 1);
    grid->addWidget(m_values, 3, 2);
    grid->addWidget(close, 6, 0, 1, 3);

    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_change, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_values, &QPushButton::clicked, this, [this] { OnValues(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnValues(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The values dialog sits behind a callable member, so OnValues does not depend on the dialog
    // class and can run with another function in its place. The result is true when the dialog was
    // accepted.
    runValues = [this](PfwRange& range) {
        CDlgSetPFWData values(this);
        values.SetRange(range);
        return values.exec() == QDialog::Accepted;
    };
    // Comes last because it fills the list and sets button states, which needs the controls
    // created above.
    OnInitDialog();
}

void CDlgPfwData::OnInitDialog()
{
    for (const PfwRange& range : ProjectSettings().PfwRanges)
        m_list->addItem(QString::fromStdString(CPfwRangeList::LineText(range)));
    // Starts with no row selected, so the edits stay blank until the user picks a range.
    m_list->setCurrentRow(-1);
    if (m_list->count() == 0) {
        m_change->setEnabled(false);
        m_delete->setEnabled(false);
    }
}

void CDlgPfwData::UpdateControls()
{
    const int row = m_list->currentRow();
    const std::vector<PfwRange>& ranges = ProjectSettings().PfwRanges;
    // Row -1 means no selection. The test against the vector's size also covers a row that has no
    // range behind it; both cases blank the edits.
    if (row < 0 || size_t(row) >= ranges.size()) {
        m_first->clear();
        m_last->clear();
        return;
    }
    m_first->setText(QString::number(int(ranges[size_t(row)].first)));
    m_last->setText(QString::number(int(ranges[size_t(row)].last)));
    // Undoes the disabling OnInitDialog does for an empty list, once a valid row is current.
    m_change->setEnabled(true);
    m_delete->setEnabled(true);
}

// Reads both edits as 64-bit numbers, so that the checks see the typed value before it is narrowed
// to 32 bits. The result is always true; judging the numbers is left to the CPfwRangeList checks.
bool CDlgPfwData::ReadEnds(long long& first, long long& last) const
{
    // Text that is no number reads as 0, as the number fields always did;
    // 0 is then refused as a first word below 256.
    first = m_first->text().trimmed().toLongLong();
    last = m_last->text().trimmed().toLongLong();
    return true;
}

// Returns true when the check failed and the user has been told, so callers stop on true. Apart
// from BeyondMemory, a failing check's value is itself the id of the message string. BeyondMemory
// needs its own text because it names the limit: with 1024 words the last usable one is PFW[1023].
bool CDlgPfwData::Report(int check) const
{
    if (check == CPfwRangeList::Ok || check == CPfwRangeList::Unchanged)
        return false;
    if (check == CPfwRangeList::BeyondMemory)
        CMessageService::MessageBox(tr("The panel has %1 PFW words: a range must end at PFW[%2] or below.")
                                        .arg(ProjectSettings().MemoryLayout.PFW_Number)
                                        .arg(qlonglong(ProjectSettings().MemoryLayout.PFW_Number) - 1),
                                    MB_OK | MB_ICONSTOP);
    else
        CMessageService::MessageBox(CLanguageLibrary::LoadString(unsigned(check)), MB_OK | MB_ICONSTOP);
    return true;
}

void CDlgPfwData::OnAdd()
{
    long long first = 0, last = 0;
    ReadEnds(first, last);
    std::vector<PfwRange>& ranges = ProjectSettings().PfwRanges;
    if (Report(CPfwRangeList::CheckAdd(ranges, first, last, ProjectSettings().MemoryLayout.PFW_Number)))
        return;
    // The casts to 32 bits rely on the check above having passed. The vector grows before the row
    // is selected, since selecting it runs UpdateControls, which looks the new row up in the
    // vector.
    ranges.push_back(CPfwRangeList::MakeRange(uint32_t(first), uint32_t(last)));
    m_list->addItem(QString::fromStdString(CPfwRangeList::LineText(ranges.back())));
    m_list->setCurrentRow(m_list->count() - 1);
    UpdateControls();
}

void CDlgPfwData::OnEdit()
{
    const int row = m_list->currentRow();
    std::vector<PfwRange>& ranges = ProjectSettings().PfwRanges;
    if (row < 0 || size_t(row) >= ranges.size())
        return;
    long long first = 0, last = 0;
    ReadEnds(first, last);
    const CPfwRangeList::ECheck check =
        CPfwRangeList::CheckChange(ranges, size_t(row), first, last, ProjectSettings().MemoryLayout.PFW_Number);
    // Unchanged needs its own test: Report returns false for it, as for Ok, and the user would be
    // asked to confirm a change that alters nothing.
    if (check == CPfwRangeList::Unchanged || Report(check))
        return;
    // Asks only after the check has passed, with No as the default button; any answer but Yes
    // leaves the range as it was.
    if (CMessageService::MessageBox(CLanguageLibrary::LoadString(58006), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) !=
        IDYES)
        return;
    PfwRange& range = ranges[size_t(row)];
    CPfwRangeList::Resize(range, uint32_t(first), uint32_t(last));
    m_list->item(row)->setText(QString::fromStdString(CPfwRangeList::LineText(range)));
    m_list->setCurrentRow(row);
}

void CDlgPfwData::OnDelete()
{
    const int row = m_list->currentRow();
    std::vector<PfwRange>& ranges = ProjectSettings().PfwRanges;
    if (row < 0 || size_t(row) >= ranges.size())
        return;
    if (CMessageService::MessageBox(CLanguageLibrary::LoadString(58009), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) !=
        IDYES)
        return;
    // Vector element and list row go together, which keeps the later rows matched: after deleting
    // row 1 of 3, the former row 2 is row 1 in both.
    ranges.erase(ranges.begin() + row);
    // The edits keep their text: the list's selection change must not clear them.
    const QSignalBlocker block(m_list);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete m_list->takeItem(row);
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
}

// Reached from the Values button and from a double click on a row. The range is passed by
// reference into the project's vector, so the vector must not grow or shrink while the call runs.
// The outcome is not used, and the row's text stays as it is.
void CDlgPfwData::OnValues()
{
    const int row = m_list->currentRow();
    std::vector<PfwRange>& ranges = ProjectSettings().PfwRanges;
    if (row < 0 || size_t(row) >= ranges.size() || !runValues)
        return;
    runValues(ranges[size_t(row)]);
}
