#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;
struct PfwRange;

// The PFW data dialog: the project's ranges of initial PFW register values,
// one line each ("PFW[first] - PFW[last]"), with add, change, delete and the
// values of the selected range. Every change goes to the project's list at
// once; closing the dialog undoes nothing. Controls carry their ids as
// object names: 1129 the list, 1017 first, 1116 last, 3003 add, 3008
// change, 3004 delete, 9040 values.
class CDlgPfwData final : public QDialog
{
public:
    static constexpr int IDD = 9080;

    explicit CDlgPfwData(QWidget* parent = nullptr);

    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnValues();
    void UpdateControls();

    // Runs the values dialog on a range (tests replace it); true for OK.
    std::function<bool(PfwRange& range)> runValues;

private:
    void OnInitDialog();
    bool ReadEnds(long long& first, long long& last) const;
    bool Report(int check) const;

    QListWidget* m_list = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_values = nullptr;
};
