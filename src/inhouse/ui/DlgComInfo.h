#pragma once

#include "model/ComInfo.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The function library's port settings dialog ("_OnComInfoSet@8"): edits
// the communication settings of one port. The fields carry the settings'
// names as object names ("BaudRate", "DataBits", "Parity", "StopBits",
// "WaitTime", "StationNo", "IsSend", "ExchangeWord", "Retry", "RcvTimeOut");
// OK is "1", Cancel "2".
class CDlgComInfo final : public QDialog
{
public:
    explicit CDlgComInfo(const ComInfo& info, QWidget* parent = nullptr);

    // The settings as the dialog shows them now.
    ComInfo Result() const;

    // The export: edits `info` in place; 1 when the user confirmed, else 0.
    static int OnComInfoSet(ComInfo& info, QWidget* parent);
    // Supplies the export to the function library.
    static void Install();

    static const std::vector<int>& BaudRates();

private:
    ComInfo m_info;
    QComboBox* m_baud = nullptr;
    QComboBox* m_dataBits = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_stopBits = nullptr;
    QSpinBox* m_wait = nullptr;
    QSpinBox* m_station = nullptr;
    QCheckBox* m_isSend = nullptr;
    QCheckBox* m_exchange = nullptr;
    QSpinBox* m_retry = nullptr;
    QSpinBox* m_timeout = nullptr;
};
