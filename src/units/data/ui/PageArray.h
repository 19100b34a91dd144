#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DataPageSetups.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

// The page of the array and the value array: the element kind (9014), the
// index (1164), the number of elements (1323) and the elements' values
// ("Elements", one row per element: a number for every kind but TEXT, a
// text for TEXT). Changing the count adds or drops rows. Applying a change
// resizes the table (Resize keeps it when count and kind stay) and stores
// the index and every element that differs from the unit's; an index that is
// negative or not below the count, or a value the kind cannot take, is
// refused with a message and the sheet stays open.
class CPageArray final : public CPropertyPage
{
public:
    explicit CPageArray(const SPageArraySetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    // Gives the value list `count` rows; new rows start empty (0 for numbers).
    void SetRowCount(int count);
    bool Refuse(const QString& text, QWidget* focus, const QString& caption = {});

    SPageArraySetup m_setup;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_index = nullptr;
    QLineEdit* m_count = nullptr;
    bool m_countTyped = false; // the count was typed into, even as it was shown
    QTableWidget* m_values = nullptr;
};
