#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/QueuePageSetups.h"

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QLineEdit;

// The queue edits of the queue page and the pick page: the operand (edit
// 1302) and parameters 1 to 4 (edits 1296, 1292, 1293, 1294), in decimal.
struct SQueueEdits
{
    void Create(CPropertyPage* page, QFormLayout* form, const SPageQueueSetup& setup);
    // Reads them into `setup` and stores it into the queue action the sheet
    // edits; false (nothing stored) when a number is refused.
    bool Apply(CPropertyPage* page, SPageQueueSetup& setup) const;

    QLineEdit* operand = nullptr;
    QLineEdit* params[4] = {};
};

// The queue parameters of the record, locate and search actions.
class CPageQueue final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 292;
    explicit CPageQueue(const SPageQueueSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageQueueSetup m_setup;
    SQueueEdits m_edits;
};

// The locate action's first two values (edits 1323 and 1354).
class CPageLocate final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 309;
    explicit CPageLocate(const SPageLocateSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageLocateSetup m_setup;
    QLineEdit* m_value1 = nullptr;
    QLineEdit* m_value2 = nullptr;
};

// Everything the pick action edits: the queue edits, word A (edit 1295),
// the mode (combo box 9014) and the mode value (edit 1348).
class CPagePick final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 293;
    explicit CPagePick(const SPagePickSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPagePickSetup m_setup;
    SQueueEdits m_edits;
    QLineEdit* m_wordA = nullptr;
    QComboBox* m_mode = nullptr;
    QLineEdit* m_modeValue = nullptr;
};

// The search action's mode (radio buttons 9044, 9043).
class CPageSearch final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 310;
    explicit CPageSearch(const SPageSearchSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageSearchSetup m_setup;
    QButtonGroup* m_mode = nullptr;
};
