#pragma once

#include "inhouse/MessagePlugin.h"
#include "platform/ui/PropertyPage.h"

class CColorComboBox;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// The messages page of the message plug-in: the unit's settings (alarm bar:
// panel settings A and B; marquee: scroll, length and byte setting), the
// list of messages with Add, Delete, Up and Down, and for the chosen message
// its text and colour, its value byte and the bit it follows (the address
// page opens on the bit's variable). Applying writes back only when
// something was changed.
//
// Controls: "settingA", "settingB" (alarm bar); "scroll", "length",
// "byteSetting" (marquee); "messages" (the list), "addMessage",
// "deleteMessage", "upMessage", "downMessage"; "messageText",
// "messageColor", "messageValue", "messageBit", "messageAddress".
class CPageMessages final : public CPropertyPage
{
public:
    explicit CPageMessages(const SPageMessagesSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

    // The messages as edited so far (tests and the sheet's caller).
    const SPageMessagesSetup& Edited() const { return m_edit; }

private:
    void FillList();
    QString RowText(size_t i) const;
    // Shows the chosen message in the detail controls.
    void ShowMessage();
    SMessageEdit* Current();
    void OnAdd();
    void OnDelete();
    void OnMove(int step);
    void OnEditAddress();
    void Changed();
    // Takes the text typed for the message shown into it; false after the
    // message that refuses it (the message stays shown).
    bool CommitText();

    SPageMessagesSetup m_edit;
    bool m_showing = false;
    int m_shownRow = -1;     // the message the detail controls show
    bool m_textTyped = false; // its text was typed and is not yet taken

    QSpinBox* m_settingA = nullptr;
    QSpinBox* m_settingB = nullptr;
    QCheckBox* m_scroll = nullptr;
    QSpinBox* m_length = nullptr;
    QSpinBox* m_byteSetting = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QLineEdit* m_text = nullptr;
    CColorComboBox* m_color = nullptr;
    QSpinBox* m_value = nullptr;
    QCheckBox* m_bit = nullptr;
    QPushButton* m_address = nullptr;
};
