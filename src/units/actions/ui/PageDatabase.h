#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/DatabasePageSetup.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

// The database record action's page, on its own list of fields: the four
// entry names (edits 9471, 9473, 9472, 9474), the operation's name (9566),
// the first option (check box 9331), the field names (list box 1129) and the
// field being entered: name (1000, at most what a record keeps), type (combo
// box 9501) and number (1323), with add (3003), modify (9509) and delete
// (9510). Add stops at the most fields a record counts.
class CPageDatabase final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 9123;

    explicit CPageDatabase(const SPageDatabaseSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    // The entry being typed, when it has a name, a type and a number not 0.
    bool Entered(DatabaseField& out) const;
    void ShowSelected();
    void OnAdd();
    void OnModify();
    void OnDelete();

    SPageDatabaseSetup m_setup;
    std::array<QLineEdit*, 5> m_texts{};
    QCheckBox* m_option = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_number = nullptr;
};
