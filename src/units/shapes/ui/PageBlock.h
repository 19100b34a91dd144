#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/shapes/PageBlockExSetup.h"
#include "units/shapes/PageBlockSetup.h"

class CUnitBlock;
class CUnitPaintBlockEx;
class QButtonGroup;
class QLineEdit;

// The block's page: horizontal alignment (radio buttons "1143" to "1145"),
// vertical alignment ("1146" to "1148"), block height "1234" and width "1233".
class CPageBlock final : public CPropertyPage
{
public:
    CPageBlock(const SPageBlockSetup& setup, CUnitBlock* unit, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

    SPageBlockSetup m_values;

private:
    bool SaveData();

    CUnitBlock* m_unit = nullptr;
    QButtonGroup* m_h = nullptr;
    QButtonGroup* m_v = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_width = nullptr;
};

// The level polygon's page: the level "1323" and the side of the band, radio
// buttons "9102" (top), "1304" (bottom), "9103" (left) and "9052" (right).
class CPageBlockEx final : public CPropertyPage
{
public:
    CPageBlockEx(const SPageBlockExSetup& setup, CUnitPaintBlockEx* unit, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

    SPageBlockExSetup m_values;

private:
    bool SaveData();

    CUnitPaintBlockEx* m_unit = nullptr;
    QLineEdit* m_level = nullptr;
    QButtonGroup* m_direction = nullptr;
};
