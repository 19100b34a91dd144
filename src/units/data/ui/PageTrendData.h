#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/ChartPageSetups.h"

class QButtonGroup;
class QLineEdit;

// The trend's data page: the sample storage 2^n bytes (radio buttons from
// "1284" on, n = 0 .. CUnitTrend::kMaxStorageExponent), the data option
// ("9043", "9044"), numeric setting 1 (edit "1323", 0 .. 65535) and the
// storage option ("9052", "9053").
class CPageTrendData final : public CPropertyPage
{
public:
    explicit CPageTrendData(const SPageTrendDataSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

private:
    bool SaveData();

    SPageTrendDataSetup m_setup;
    QButtonGroup* m_exponent = nullptr;
    QButtonGroup* m_dataOption = nullptr;
    QButtonGroup* m_storageOption = nullptr;
    QLineEdit* m_numeric1 = nullptr;
};
