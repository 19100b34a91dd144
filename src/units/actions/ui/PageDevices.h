#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/DevicePageSetups.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The buzzer action's page: radio groups 1330-1331 (first choice) and
// 1332-1333 (second choice, the operand).
class CPageBeep final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 304;

    explicit CPageBeep(const SPageBeepSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageBeepSetup m_setup;
    QButtonGroup* m_first = nullptr;
    QButtonGroup* m_second = nullptr;
};

// The LCD action's page: radio group 1332-1333 (the choice, the operand).
class CPageLcd final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 305;

    explicit CPageLcd(const SPageLcdSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageLcdSetup m_setup;
    QButtonGroup* m_choice = nullptr;
};

// The clock action's page: the selection (combo box 9042, by index) and the
// number (edit 1323).
class CPageRtc final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 277;

    explicit CPageRtc(const SPageRtcSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageRtcSetup m_setup;
    QComboBox* m_selection = nullptr;
    QLineEdit* m_number = nullptr;
};

// The LED light action's page: the bytes in list box 1129, one decimal
// entry each; button 3003 appends "0" (up to 255 entries), 3004 deletes the
// selected or the last entry; a double click edits an entry in place (edit
// 1323), whose text (0 when empty) replaces the entry when it loses the
// focus.
class CPageLight final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 281;

    explicit CPageLight(const SPageLightSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // An entry's text as the list keeps it: its decimal number's low byte
    // (0 when it is not a number).
    static uint8_t ByteOf(const QString& text);

private:
    void EditEntry(int row);
    void EndEdit();
    void UpdateButtons();

    SPageLightSetup m_setup;
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QLineEdit* m_edit = nullptr;
    int m_editing = -1;
};
