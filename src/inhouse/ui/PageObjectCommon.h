#pragma once

#include "model/PageObjectCommonSetup.h"
#include "platform/ui/PropertyPage.h"

#include <QPointer>

#include <memory>

class CDeviceField;
class CDeviceInfo;
class CUnitVar;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The address page of the address page library: edits the address of one
// variable unit (the set-up's slot 0, else the sheet's unit). The page works
// on a copy made with the unit's CreateInstance and CopyAddress and refits it
// through FixDeviceAddress as the port, kind and area change; applying copies
// the address back with CopyAddress, and only when it differs, so OK without
// changes leaves the unit as it was.
//
// Controls: "ObjPort" (the panel or the device of a port), "ObjUnitType"
// (bit, register, register block, bit block), "ObjStation", "ObjObject" (the
// device's areas of the kind), "ObjAddress" (component 0 in its field's
// base), "ObjSubAddress" (component 1: a list or an edit, as its field is),
// "ObjDataType", "ObjRegNumber", "ObjSetData" (a WRITE unit's value) and
// "ObjAddressText" (the address as text).
class CPageObjectCommon final : public CPropertyPage
{
public:
    explicit CPageObjectCommon(const SPageObjectCommonSetup& setup, QWidget* parent = nullptr);
    ~CPageObjectCommon() override;

    // The window that opened the sheet.
    QPointer<QWidget> m_pOwnerWnd;

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

    // The address being edited (not yet applied).
    const CUnitVar* Working() const { return m_work.get(); }

    // How many values of its data type fit from `var`'s address to the end
    // of its address field (a double word takes two); LLONG_MAX when the
    // field gives no end.
    static long long Room(const CUnitVar& var);

private:
    CUnitVar* Variable() const;
    CDeviceInfo* Device() const;
    // Refills every control from the working copy.
    void Refresh();
    void FillPorts();
    void FillKinds();
    void FillObjects();
    void FillDataTypes();
    void ShowParts();
    void OnPortChanged(int index);
    void OnKindChanged(int index);
    void OnObjectChanged(int index);
    // Checks a typed address number; an empty text when it fits its field.
    // Empty when `text` is a number of the field's range, else the message
    // (naming the field by the label of `edit`).
    QString CheckNumber(const CDeviceField* field, const QString& text, const QLineEdit* edit) const;
    // The values read from the address: as the page that edits their count
    // shows it now, else as the set-up gives it.
    int Span() const;
    bool CheckTyped();
    void Changed();

    SPageObjectCommonSetup m_setup;
    std::unique_ptr<CUnitVar> m_work;
    bool m_refreshing = false;
    bool m_addressTyped = false;
    bool m_subTyped = false;
    // What is wrong with the number typed in each edit: the preview says
    // it instead of showing an address the unit does not get.
    QString m_addressProblem;
    QString m_subProblem;
    bool m_setDataTyped = false; // the value typed has characters the code page lacks

    QComboBox* m_port = nullptr;
    QComboBox* m_kind = nullptr;
    QSpinBox* m_station = nullptr;
    QComboBox* m_object = nullptr;
    QLineEdit* m_address = nullptr;
    QComboBox* m_subList = nullptr;
    QLineEdit* m_subEdit = nullptr;
    QComboBox* m_dataType = nullptr;
    QSpinBox* m_regNumber = nullptr;
    QLineEdit* m_setData = nullptr;
    QLabel* m_text = nullptr;
    QLabel* m_stationLabel = nullptr;
    QLabel* m_subLabel = nullptr;
    QLabel* m_dataTypeLabel = nullptr;
    QLabel* m_regNumberLabel = nullptr;
    QLabel* m_setDataLabel = nullptr;
    QLabel* m_kindLabel = nullptr;
};
