#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DataPageSetups.h"

class QCheckBox;
class QComboBox;

// The SWITCH unit's page: the closed check (1253), the index of the shown
// alternative (combo 1156 with an edit field, listing "0" up to the last
// index) and a preview of that alternative. An index outside the list is
// refused when the field loses the focus. Enter and Escape do not close the
// sheet from this page, so typing an index cannot end the dialog.
class CPageSelect final : public CPropertyPage
{
public:
    static constexpr int kRangeMessageId = 4;

    explicit CPageSelect(const SPageSelectSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckIndex();

    SPageSelectSetup m_setup;
    QComboBox* m_index = nullptr;
    QCheckBox* m_closed = nullptr;
};
