#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DataPageSetups.h"

class QComboBox;
class QLineEdit;

// The page of the array and the value array: the element kind (9014), the
// index (1164) and the number of elements (1323). Applying a change resizes
// the table (Resize keeps it when count and kind stay) and stores the index;
// an index that is negative or not below the count is refused with a message
// and the sheet stays open.
class CPageArray final : public CPropertyPage
{
public:
    explicit CPageArray(const SPageArraySetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageArraySetup m_setup;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_index = nullptr;
    QLineEdit* m_count = nullptr;
};
