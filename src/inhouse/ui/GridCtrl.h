#pragma once

#include <QTableWidget>

#include <string>

// The grid control: a table of text cells whose first rows and columns are
// fixed (headers the user cannot edit, drawn like buttons). The other cells
// are edited in place. Format flags of SetItem follow the text-drawing
// flags: DT_RIGHT aligns the text to the right.
class CGridCtrl : public QTableWidget
{
public:
    static constexpr unsigned DT_LEFT = 0x0;
    static constexpr unsigned DT_CENTER = 0x1;
    static constexpr unsigned DT_RIGHT = 0x2;

    explicit CGridCtrl(int rows = 0, int columns = 0, int fixedRows = 0, int fixedColumns = 0,
                       QWidget* parent = nullptr);

    void SetRowCount(int rows);
    void SetColumnCount(int columns);
    void SetFixedRowCount(int rows);
    void SetFixedColumnCount(int columns);
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedColumns; }
    // Whether the user may change row heights.
    void SetRowResize(bool allow);
    // Fits the columns and rows to their texts.
    void AutoSize();

    virtual bool SetItem(int row, int column, const QString& text, unsigned format);
    virtual bool SetItemText(int row, int column, const QString& text);
    virtual QString GetItemText(int row, int column) const;

    bool IsFixed(int row, int column) const { return row < m_fixedRows || column < m_fixedColumns; }

private:
    QTableWidgetItem* Cell(int row, int column);
    void MarkFixed();

    int m_fixedRows = 0;
    int m_fixedColumns = 0;
};
