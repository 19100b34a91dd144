#pragma once

#include "model/PagePosActCommonSetup.h"
#include "platform/ui/PropertyPage.h"

#include <QPointer>

class QCheckBox;
class QSpinBox;

// The position page of actions, variable units, keys and arrays: where the
// unit's label sits on the screen, its lock flag and whether the label is
// drawn in the editor. Controls: "PosX", "PosY", "PosLock", "PosDisplay".
// For a unit that keeps none of them (the setup's `kept` is false) they are
// greyed, a note says why, and apply changes nothing.
class CPagePosActCommon final : public CPropertyPage
{
public:
    CPagePosActCommon(const SPagePosActCommonSetup& setup, QWidget* parent = nullptr);

    QPointer<QWidget> m_pOwnerWnd;

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPagePosActCommonSetup m_setup;
    QSpinBox* m_x = nullptr;
    QSpinBox* m_y = nullptr;
    QCheckBox* m_lock = nullptr;
    QCheckBox* m_display = nullptr;
};
