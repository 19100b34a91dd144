#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DataPageSetups.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The key's page: its kind (1174: touch area or panel key), its size (1233
// width, 1234 height: touch areas only) and, for a panel key, the key (1007,
// by name) or no key (1253).
class CPageKey final : public CPropertyPage
{
public:
    explicit CPageKey(const SPageKeySetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    void ApplyKindRule();
    void ApplyNoKeyRule();

    SPageKeySetup m_setup;
    std::vector<std::string> m_keyNames; // position = key code
    QComboBox* m_names = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QCheckBox* m_noKey = nullptr;
    bool m_changed = false; // the user changed a control
};
