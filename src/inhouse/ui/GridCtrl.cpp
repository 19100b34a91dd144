/*
 * Runs a table whose leading rows and columns act as headers. Whether a cell is fixed follows from
 * its position and the two fixed counts. Cell creates items on demand and formats new fixed ones,
 * while MarkFixed brings the existing items in line after a count changes.
 */
#include "inhouse/ui/GridCtrl.h"

#include <QHeaderView>

#include <algorithm>

CGridCtrl::CGridCtrl(int rows, int columns, int fixedRows, int fixedColumns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    // The fixed rows and columns stand in for the table's own headers.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedColumns);
}

void CGridCtrl::SetRowCount(int rows)
{
    setRowCount(std::max(rows, 0));
    MarkFixed();
}

void CGridCtrl::SetColumnCount(int columns)
{
    setColumnCount(std::max(columns, 0));
    MarkFixed();
}

void CGridCtrl::SetFixedRowCount(int rows)
{
    // The count may exceed the number of rows; every row is then fixed.
    m_fixedRows = std::max(rows, 0);
    MarkFixed();
}

void CGridCtrl::SetFixedColumnCount(int columns)
{
    m_fixedColumns = std::max(columns, 0);
    MarkFixed();
}

void CGridCtrl::SetRowResize(bool allow)
{
    verticalHeader()->setSectionResizeMode(allow ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void CGridCtrl::AutoSize()
{
    resizeColumnsToContents();
    resizeRowsToContents();
}

QTableWidgetItem* CGridCtrl::Cell(int row, int column)
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    // A position has no item until something is written there. setItem passes the new item to the
    // table, which owns it from then on.
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
        // A new item is editable and selectable by default, so only fixed cells need other flags.
        if (IsFixed(row, column)) {
            cell->setFlags(Qt::ItemIsEnabled);
            cell->setBackground(palette().button());
        }
    }
    return cell;
}

// Formats only positions that have an item; Cell does the same when it creates one. With one fixed
// row and one fixed column, a 3 by 3 grid has five fixed cells.
void CGridCtrl::MarkFixed()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* cell = item(r, c)) {
                const bool fixed = IsFixed(r, c);
                cell->setFlags(fixed ? Qt::ItemIsEnabled
                                     : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
                cell->setBackground(fixed ? palette().button() : palette().base());
            }
}

bool CGridCtrl::SetItem(int row, int column, const QString& text, unsigned format)
{
    QTableWidgetItem* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->setText(text);
    Qt::Alignment align = Qt::AlignLeft;
    // DT_LEFT is 0 and cannot be tested, so left is the default; DT_RIGHT wins when both bits are
    // set.
    if (format & DT_RIGHT)
        align = Qt::AlignRight;
    else if (format & DT_CENTER)
        align = Qt::AlignHCenter;
    cell->setTextAlignment(align | Qt::AlignVCenter);
    return true;
}

bool CGridCtrl::SetItemText(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->setText(text);
    return true;
}

QString CGridCtrl::GetItemText(int row, int column) const
{
    // Reading does not go through Cell, so asking for an empty position creates no item.
    const QTableWidgetItem* cell = row >= 0 && column >= 0 ? item(row, column) : nullptr;
    return cell ? cell->text() : QString();
}
