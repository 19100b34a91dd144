#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/SpellPageSetup.h"

class QButtonGroup;
class QLineEdit;

// The spell action's page: the choice (radio buttons 1308 to 1310) and the
// number of slots (edit 1323, 0 to 255). Applying sets that many slots,
// every one unbound.
class CPageSpell final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 299;

    explicit CPageSpell(const SPageSpellSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    // Refuses a number of slots outside 0 to 255.
    bool OnKillActive() override;
    bool OnApply() override;

private:
    bool SlotsOf(int& slots) const;

    SPageSpellSetup m_setup;
    QButtonGroup* m_choice = nullptr;
    QLineEdit* m_slots = nullptr;
};
