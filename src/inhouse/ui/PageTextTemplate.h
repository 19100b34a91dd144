#pragma once

#include "inhouse/templates/TextTemplateSetup.h"
#include "platform/ui/PropertyPage.h"

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// The settings page of the text templates: the sections its set-up asks for
// (number format and digits, limits, one text or a text per line, string
// length, words, user level, date and time layout, clock part). On apply it
// writes the values into the set-up's values and runs its `applied` step,
// which carries them into the template's parts.
class CPageTextTemplate final : public CPropertyPage
{
public:
    explicit CPageTextTemplate(const SPageTextTemplateSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;
    bool OnKillActive() override;

private:
    // The limits typed: each a number the entry can hold, the lower not
    // above the upper; else a message and false.
    bool CheckLimits() const;
    // The words changed: within the room the address leaves; else a
    // message and false.
    bool CheckWords() const;
    // More texts or words than before: the rows they add still leave the
    // template within what a file keeps; else a message with the most that
    // fit and false.
    bool CheckFits(const std::vector<std::string>& texts) const;
    // Whether `edit` no longer shows the limit `stored` as the page showed it.
    static bool LimitTyped(const QLineEdit* edit, double stored);
    QSpinBox* Spin(const char* name, int min, int max, int value);
    QLineEdit* Limit(const char* name, double value);
    void UpdateDecimals();

    SPageTextTemplateSetup m_setup;
    QComboBox* m_format = nullptr;
    QSpinBox* m_digits = nullptr;
    QSpinBox* m_decimals = nullptr;
    QLineEdit* m_lower = nullptr;
    QLineEdit* m_upper = nullptr;
    QLineEdit* m_text = nullptr;
    QPlainTextEdit* m_texts = nullptr;
    QSpinBox* m_characters = nullptr;
    QSpinBox* m_words = nullptr;
    QComboBox* m_level = nullptr;
    QComboBox* m_timeFormat = nullptr;
    QSpinBox* m_selection = nullptr;
};
