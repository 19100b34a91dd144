#pragma once

#include "platform/ui/PropertyPage.h"

#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

class CUnit;
class CUnitMoveAnimal;
class CUnitVar;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The path page of the moving animation: list "1129" with one entry per
// point and per segment (entry 2i point i, 2i + 1 the segment after it), the
// point's x "1016" and y "1115", the segment's time in seconds "9024". It
// edits copies and writes them into the unit on apply.
class CPageMoveAnimal final : public CPropertyPage
{
public:
    explicit CPageMoveAnimal(CUnitMoveAnimal* unit = nullptr, QWidget* parent = nullptr);

    void SetUnit(CUnitMoveAnimal* unit);
    void OnInitDialog() override;
    bool OnApply() override;

    // Tenths of a second from the text of the time edit ("2.3" gives 23; a
    // text that is no number gives 0).
    static uint32_t ParseTime(const QString& text);

    const std::vector<QPoint>& Points() const { return m_points; }
    const std::vector<uint32_t>& Times() const { return m_times; }

private:
    QString EntryText(int entry) const;
    void RefreshEntry(int entry);
    void SelectionChanged();
    // The path goes to the panel in its value width: the first point, then
    // each point as its step from the one before. False (the point selected,
    // a message with the range its coordinate may take) for a point typed
    // that the width, or its step from or to a neighbour, cannot hold.
    bool PathFits();

    CUnitMoveAnimal* m_unit = nullptr;
    std::vector<QPoint> m_points;
    std::vector<uint32_t> m_times;
    int m_selected = 0;
    bool m_filling = false;

    QListWidget* m_list = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_time = nullptr;
    QLabel* m_xLabel = nullptr;
    QLabel* m_yLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
};

// The control page: the option "9386" and the optional Enable ("9397",
// address button "19004") and Reset ("9398", "19005") variables, edited on
// read-variable copies through the address page.
class CPageMoveCtrl final : public CPropertyPage
{
public:
    explicit CPageMoveCtrl(CUnitMoveAnimal* unit = nullptr, QWidget* parent = nullptr);
    ~CPageMoveCtrl() override;

    void SetUnit(CUnitMoveAnimal* unit);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    void EditAddress(int which);

    CUnitMoveAnimal* m_unit = nullptr;
    int m_option = 1;
    int m_enableUsed = 0, m_resetUsed = 0;
    std::unique_ptr<CUnit> m_enableVar, m_resetVar;

    QCheckBox* m_optionBox = nullptr;
    QCheckBox* m_enableBox = nullptr;
    QCheckBox* m_resetBox = nullptr;
    QPushButton* m_enableButton = nullptr;
    QPushButton* m_resetButton = nullptr;
};
