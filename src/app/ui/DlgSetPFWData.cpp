/*
 * Shows one range of 16-bit PFW words in an editable grid and writes the cells back to the range
 * when the user confirms. SetRange has to come first: it keeps a pointer to the caller's range,
 * goes back to decimal, and has the grid laid out and filled. From then on the cell texts are the
 * working copy, and m_base tells in which base they are written; a change of base or a fill
 * rewrites the texts and leaves the range alone. Reading them back is left to accept, which stores
 * the whole list or nothing.
 */
#include "app/ui/DlgSetPFWData.h"

#include "app/PfwRangeList.h"
#include "inhouse/ui/GridCtrl.h"
#include "model/ProjectSettings.h"
#include "platform/MessageService.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgSetPFWData::CDlgSetPFWData(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("PFW Values"));
    m_grid = new CGridCtrl(0, 0, 0, 0, this);
    m_grid->setObjectName("1334");
    auto* decimal = new QRadioButton(tr("&Decimal"), this);
    decimal->setObjectName("9003");
    auto* hex = new QRadioButton(tr("&Hexadecimal"), this);
    hex->setObjectName("9004");
    // The button ids are the values of m_base, so checkedId can be used as a base directly.
    m_baseGroup = new QButtonGroup(this);
    m_baseGroup->addButton(decimal, 0);
    m_baseGroup->addButton(hex, 1);
    decimal->setChecked(true);
    auto* zero = new QPushButton(tr("All &0"), this);
    zero->setObjectName("1044");
    // A push button in a dialog is an auto-default one unless told otherwise, and Enter could then
    // overwrite the whole grid instead of pressing OK.
    zero->setAutoDefault(false);
    auto* max = new QPushButton(tr("All &FFFF"), this);
    max->setObjectName("1045");
    max->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");

    auto* row = new QHBoxLayout;
    row->addWidget(decimal);
    row->addWidget(hex);
    row->addStretch();
    row->addWidget(zero);
    row->addWidget(max);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(560, 360);

    // Qt sends clicked for a user's click and not for setChecked, so the reset to decimal in
    // SetRange does not start a conversion of the old cells.
    connect(decimal, &QRadioButton::clicked, this, [this] { OnBaseChanged(); });
    connect(hex, &QRadioButton::clicked, this, [this] { OnBaseChanged(); });
    connect(zero, &QPushButton::clicked, this, [this] { OnFillZero(); });
    connect(max, &QPushButton::clicked, this, [this] { OnFillMax(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDlgSetPFWData::SetRange(PfwRange& range)
{
    // The address is kept, not a copy: the range must stay where it is until the dialog has
    // closed.
    m_range = &range;
    m_base = 0;
    m_baseGroup->button(0)->setChecked(true);
    OnInitDialog();
}

void CDlgSetPFWData::OnInitDialog()
{
    if (!m_range)
        return;
    const PfwRange& r = *m_range;
    m_grid->clearContents();
    m_grid->SetRowCount(CPfwRangeList::GridRowCount(r));
    m_grid->SetColumnCount(CPfwRangeList::kGridColumnCount);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetRowResize(false);
    for (int c = 1; c < CPfwRangeList::kGridColumnCount; ++c)
        m_grid->SetItem(0, c, QString::fromStdString(CPfwRangeList::ColumnLabel(c)), CGridCtrl::DT_CENTER);
    for (int row = 1; row < m_grid->rowCount(); ++row) {
        m_grid->SetItem(row, 0, QString::fromStdString(CPfwRangeList::RowLabel(r, row)), CGridCtrl::DT_LEFT);
        // Cells of the first and last rows outside the range stay empty and
        // cannot be typed into.
        for (int c = 1; c < CPfwRangeList::kGridColumnCount; ++c) {
            // The row starts at a multiple of ten, not at the first word. For a range 25 to 31,
            // row 1 column 1 is (1 - 1 + 2) * 10 + 0 = 20 and is blocked, column 6 is 25 and is
            // open; in row 2, column 3 is 32 and is blocked again.
            const int64_t word = (int64_t(row) - 1 + r.first / 10) * 10 + c - 1;
            if (word < int64_t(r.first) || word > int64_t(r.last)) {
                m_grid->SetItem(row, c, QString(), CGridCtrl::DT_RIGHT);
                if (QTableWidgetItem* cell = m_grid->item(row, c))
                    cell->setFlags(Qt::NoItemFlags);
            }
        }
    }
    m_grid->AutoSize();
    ShowValues();
}

void CDlgSetPFWData::ShowValues()
{
    const PfwRange& r = *m_range;
    // The counter has 64 bits so that it can pass a last word of 4294967295; a 32-bit one would
    // wrap to 0 and the loop would not end.
    for (uint64_t w = r.first; w <= r.last; ++w) {
        const size_t i = size_t(w - r.first);
        // A value list shorter than the range shows 0 for the words it lacks.
        const uint16_t value = i < r.values.size() ? r.values[i] : 0;
        m_grid->SetItem(CPfwRangeList::RowOf(r, uint32_t(w)), CPfwRangeList::ColumnOf(uint32_t(w)),
                        QString::fromStdString(CPfwRangeList::FormatValue(value, m_base)), CGridCtrl::DT_RIGHT);
    }
    m_grid->AutoSize();
}

void CDlgSetPFWData::OnBaseChanged()
{
    const int base = m_baseGroup->checkedId();
    // A second click on the chosen button changes nothing, and checkedId gives -1 when no button
    // is checked.
    if (!m_range || base == m_base || base < 0)
        return;
    const PfwRange& r = *m_range;
    for (uint64_t w = r.first; w <= r.last; ++w) {
        const int row = CPfwRangeList::RowOf(r, uint32_t(w));
        const int column = CPfwRangeList::ColumnOf(uint32_t(w));
        uint16_t value = 0;
        // A cell that is no number in the old base is left as typed.
        if (CPfwRangeList::ParseValue(m_grid->GetItemText(row, column).toStdString(), m_base, value))
            m_grid->SetItemText(row, column, QString::fromStdString(CPfwRangeList::FormatValue(value, base)));
    }
    // Changed after the loop, because each cell still has to be read in the old base. A text left
    // as typed is from now on judged in the new one: "FF" refused as decimal counts as a number
    // once hexadecimal is chosen.
    m_base = base;
    m_grid->AutoSize();
}

// Both texts must spell the same value, one for each base, since accept reads the cells in m_base.
void CDlgSetPFWData::FillAll(const char* decimal, const char* hex)
{
    if (!m_range)
        return;
    const PfwRange& r = *m_range;
    for (uint64_t w = r.first; w <= r.last; ++w)
        m_grid->SetItemText(CPfwRangeList::RowOf(r, uint32_t(w)), CPfwRangeList::ColumnOf(uint32_t(w)),
                            m_base == 1 ? hex : decimal);
    m_grid->AutoSize();
}

void CDlgSetPFWData::OnFillZero() { FillAll("0", "0000"); }

void CDlgSetPFWData::OnFillMax() { FillAll("65535", "FFFF"); }

void CDlgSetPFWData::accept()
{
    if (!m_range) {
        QDialog::accept();
        return;
    }
    PfwRange& r = *m_range;
    std::vector<uint16_t> values(r.values.size(), 0);
    // The new list keeps the length of the stored one, so the loop stops at whichever ends first,
    // the range or the list.
    for (uint64_t w = r.first; w <= r.last && w - r.first < values.size(); ++w) {
        const int row = CPfwRangeList::RowOf(r, uint32_t(w));
        const int column = CPfwRangeList::ColumnOf(uint32_t(w));
        const QString text = m_grid->GetItemText(row, column);
        if (!CPfwRangeList::ParseValue(text.toStdString(), m_base, values[size_t(w - r.first)])) {
            // Storing a made-up value for it would lose what the user meant.
            m_grid->setCurrentCell(row, column);
            CMessageService::MessageBox(tr("PFW[%1]: \"%2\" is not a %3 number.")
                                            .arg(qulonglong(w))
                                            .arg(text)
                                            .arg(m_base == 1 ? tr("hexadecimal") : tr("decimal")),
                                        MB_OK | MB_ICONSTOP);
            return;
        }
    }
    // Reached when every cell read has parsed; a refused cell returns earlier and leaves the range
    // with its old values.
    r.values = std::move(values);
    QDialog::accept();
}
