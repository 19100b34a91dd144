#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/EnumeratePageSetup.h"

#include <array>

class QComboBox;
class QLineEdit;

// The enumerate action's page: the path (edit 1008), the filter (editable
// combo box 1009 with "doc", "cad", "mc" and "*"), parameters 1 to 3 and 5
// to 9 (edits 9526, 1014, 1015, 1013, 9472, 9471, 9548, 9425) and parameter
// 4 (combo box 1012, by index). Path and filter stop at 255 characters.
class CPageEnumerate final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 29093;

    explicit CPageEnumerate(const SPageEnumerateSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageEnumerateSetup m_setup;
    QLineEdit* m_path = nullptr;
    QComboBox* m_filter = nullptr;
    QComboBox* m_param4 = nullptr;
    // Parameters 1 to 9 except 4 (null there).
    std::array<QLineEdit*, 9> m_params{};
};
