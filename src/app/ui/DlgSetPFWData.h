#pragma once

#include <QDialog>

class CGridCtrl;
class QButtonGroup;
struct PfwRange;

// The values of one PFW range in a grid of ten words a row: row 0 reads
// "+0" to "+9", column 0 the decade of each row ("PFW[%08d0]"). The values
// show in decimal or hexadecimal (radio buttons 9003, 9004), can all be set
// to 0 (1044) or to 65535 (1045), and go back into the range on OK. The
// grid is control 1334.
class CDlgSetPFWData final : public QDialog
{
public:
    static constexpr int IDD = 67;

    explicit CDlgSetPFWData(QWidget* parent = nullptr);

    // The range the dialog shows and, on OK, writes; set before it runs.
    void SetRange(PfwRange& range);

    void OnBaseChanged();
    void OnFillZero();
    void OnFillMax();
    // Reads every cell in the base shown and stores the values; a cell that
    // is no number keeps the dialog open with that cell selected.
    void accept() override;

    CGridCtrl* Grid() const { return m_grid; }
    int Base() const { return m_base; }

private:
    void OnInitDialog();
    void ShowValues();
    void FillAll(const char* decimal, const char* hex);

    int m_base = 0; // 0 decimal, 1 hexadecimal
    CGridCtrl* m_grid = nullptr;
    QButtonGroup* m_baseGroup = nullptr;
    PfwRange* m_range = nullptr;
};
