#pragma once

#include "units/actions/ui/PageConvert.h"

class QLineEdit;

// The extended conversion's page: the conversion page and the percentage
// (edit 1001, 0 to 500; a number outside is refused with a message and the
// page stays open).
class CPageConvertEx final : public CPageConvert
{
public:
    static constexpr unsigned kDialogId = 29073;

    explicit CPageConvertEx(const SPageConvertSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

private:
    // The typed percentage when it is a number from 0 to 500.
    bool Percent(int& out) const;

    QLineEdit* m_percent = nullptr;
};
