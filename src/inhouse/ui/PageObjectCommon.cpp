/*
 * Keeps a private copy of one variable's address, lets the controls change it, and writes it back
 * on apply. OnInitDialog makes the copy and the controls, then Refresh fills them from it.
 * Choosing another port, kind or area changes the copy, refits it and refreshes the whole page,
 * while typed numbers and the smaller settings go straight into the copy and update only the
 * preview. CheckTyped guards both leaving and applying. The copy exists only once OnInitDialog has
 * found a variable, so code that can run without it tests m_work first.
 */
#include "inhouse/ui/PageObjectCommon.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "model/DeviceConfig.h"
#include "model/DeviceField.h"
#include "model/DeviceObject.h"
#include "model/RangeMessage.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "units/data/UnitVar.h"
#include "units/data/UnitVarWrite.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Ports are kept in the combo as their `ComNO`; the panel's own registers
// (`IsOut` 0) as kPanelPort.
constexpr int kPanelPort = -1000;

// Indexed by the address's UnitType, 0 to 3, so the order must stay as it is. FillKinds loops over
// exactly these four and translates each name as it adds it.
const char* const kKindNames[] = {"Bit", "Register", "Register block", "Bit block"};

// Falls back to the directory name when the device has no display name, so the port entry still
// says something after its colon.
QString DeviceText(const CDeviceInfo& device)
{
    const std::string shown = device.GetDisplayName().empty() ? device.GetDirName() : device.GetDisplayName();
    return CCodePage::ToQString(shown);
}

} // namespace

// Only the title and the set-up are taken here. The controls and the working copy wait for
// OnInitDialog, so until then m_work and the control pointers are null.
CPageObjectCommon::CPageObjectCommon(const SPageObjectCommonSetup& setup, QWidget* parent)
    : CPropertyPage(setup.title.empty() ? tr("Address") : QString::fromStdString(setup.title), parent)
    , m_setup(setup)
{
    setObjectName("CPageObjectCommon");
}

// The shared set-up holds a plain pointer to this page's copy, which dies with the page. It is
// withdrawn only while it still points at this copy, so a pointer that another page has put there
// since is left alone.
CPageObjectCommon::~CPageObjectCommon()
{
    if (m_setup.shared && m_setup.shared->working == m_work.get())
        m_setup.shared->working = nullptr;
}

// The set-up's variable wins over the sheet's unit. If it is set but is not a CUnitVar the result
// is null, with no second try at the sheet.
CUnitVar* CPageObjectCommon::Variable() const
{
    if (m_setup.variable)
        return dynamic_cast<CUnitVar*>(m_setup.variable);
    CProperty* sheet = CProperty::Of(this);
    return sheet ? dynamic_cast<CUnitVar*>(sheet->m_pUnit) : nullptr;
}

// Asks the working copy, not the variable, so after a port change the lists are filled for the
// newly chosen device.
CDeviceInfo* CPageObjectCommon::Device() const { return m_work ? m_work->GetDevice() : nullptr; }

void CPageObjectCommon::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    CUnitVar* var = Variable();
    // Without a variable the page ends here with m_work null and no edit controls. CheckTyped and
    // OnApply then return true, so the page does not hold up the sheet.
    if (!var) {
        auto* none = new QLabel(tr("There is no variable to address."), this);
        none->setObjectName("ObjNoVariable");
        layout->addWidget(none);
        layout->addStretch(1);
        return;
    }
    // The copy must be made and addressed before the controls are connected and filled, since the
    // handlers and Refresh use m_work without testing it. The page owns the copy.
    m_work = var->CreateInstance();
    m_work->CopyAddress(var, ADDR_ALL_MASK);
    // The page that edits the count checks it against the address as typed
    // here (a count changed there is refused past the room this address
    // leaves).
    if (m_setup.shared)
        m_setup.shared->working = m_work.get();

    m_port = new QComboBox(this);
    m_port->setObjectName("ObjPort");
    m_kind = new QComboBox(this);
    m_kind->setObjectName("ObjUnitType");
    m_station = new QSpinBox(this);
    m_station->setObjectName("ObjStation");
    m_object = new QComboBox(this);
    m_object->setObjectName("ObjObject");
    m_address = new QLineEdit(this);
    m_address->setObjectName("ObjAddress");
    m_subList = new QComboBox(this);
    m_subList->setObjectName("ObjSubAddress");
    m_subEdit = new QLineEdit(this);
    m_subEdit->setObjectName("ObjSubAddressEdit");
    m_dataType = new QComboBox(this);
    m_dataType->setObjectName("ObjDataType");
    m_regNumber = new QSpinBox(this);
    m_regNumber->setObjectName("ObjRegNumber");
    m_setData = new QLineEdit(this);
    m_setData->setObjectName("ObjSetData");
    m_text = new QLabel(this);
    m_text->setObjectName("ObjAddressText");

    // The list and the edit for the sub-address share one form row through this wrapper widget.
    // ShowParts hides the row by way of the wrapper and picks which of the two is seen.
    auto* subRow = new QWidget(this);
    auto* subLayout = new QVBoxLayout(subRow);
    subLayout->setContentsMargins(0, 0, 0, 0);
    subLayout->addWidget(m_subList);
    subLayout->addWidget(m_subEdit);

    auto* form = new QFormLayout;
    form->addRow(tr("&Device:"), m_port);
    form->addRow(tr("&Kind:"), m_kind);
    form->addRow(tr("&Station:"), m_station);
    form->addRow(tr("&Area:"), m_object);
    form->addRow(tr("A&ddress:"), m_address);
    form->addRow(tr("S&ub-address:"), subRow);
    form->addRow(tr("Data &type:"), m_dataType);
    form->addRow(tr("&Registers:"), m_regNumber);
    form->addRow(tr("&Value:"), m_setData);
    form->addRow(tr("Shown as:"), m_text);
    layout->addLayout(form);
    layout->addStretch(1);

    // The combos use activated and the edits textEdited, which Qt sends only for the user's own
    // actions, so filling them from code does not come back here. A spin box's valueChanged is
    // also sent for setValue and setRange, which is why the two spin box handlers test
    // m_refreshing.
    connect(m_port, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { OnPortChanged(i); });
    connect(m_kind, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { OnKindChanged(i); });
    connect(m_object, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { OnObjectChanged(i); });
    connect(m_station, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        if (m_refreshing)
            return;
        m_work->m_addr.StationNO = v;
        Changed();
    });
    connect(m_address, &QLineEdit::textEdited, this, [this](const QString& text) {
        const CDeviceObject* object = m_work->GetDeviceObject();
        const CDeviceField* field = object ? object->GetField1() : nullptr;
        // Set even when the number is refused, so that CheckTyped looks at this edit again when
        // the page is left or applied.
        m_addressTyped = true;
        m_addressProblem = field ? CheckNumber(field, text, m_address) : QString();
        // Only a number that passed goes into the copy. While a wrong one stands in the edit, the
        // copy keeps the last good number.
        if (field && m_addressProblem.isEmpty())
            m_work->SetPart(0, static_cast<uint32_t>(field->ParseEditText(CCodePage::FromQString(text))));
        Changed();
    });
    connect(m_subEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const CDeviceObject* object = m_work->GetDeviceObject();
        const CDeviceField* field = object ? object->GetField2() : nullptr;
        m_subTyped = true;
        m_subProblem = field ? CheckNumber(field, text, m_subEdit) : QString();
        if (field && m_subProblem.isEmpty())
            m_work->SetPart(1, static_cast<uint32_t>(field->ParseEditText(CCodePage::FromQString(text))));
        Changed();
    });
    // The position in the list is itself the value of component 1: choosing the third entry stores
    // 2. Refresh relies on the same rule when it selects the entry.
    connect(m_subList, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            m_work->SetPart(1, static_cast<uint32_t>(i));
        Changed();
    });
    connect(m_dataType, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            m_work->m_addr.DataType = static_cast<uint8_t>(m_dataType->itemData(i).toInt());
        Changed();
    });
    connect(m_regNumber, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        if (m_refreshing)
            return;
        m_work->m_addr.RegNumber = v;
        Changed();
    });
    // The value is taken as typed when the code page holds it; one it
    // cannot hold is refused when the page is left or applied.
    connect(m_setData, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Read puts the text into the copy's value, and the flag records only a refusal.
        // CheckTyped therefore has nothing more to do for a value that was accepted as typed.
        if (auto* write = dynamic_cast<CUnitVarWrite*>(m_work.get()))
            m_setDataTyped = CTypedText::Refused(
                CTypedText::Read(text, write->m_valueText, CTypedText::kNoLimit, QString()));
        Changed();
    });
    // Comes last because it needs all the controls and the working copy.
    Refresh();
}

// Updates the preview and marks the page modified, but does not call Refresh: that would rewrite
// the edit under the user's cursor and forget what was typed. When both numbers are wrong, the
// message for the address is the one shown.
void CPageObjectCommon::Changed()
{
    if (m_refreshing)
        return;
    // A number out of range is not shown as the address it would be cut to.
    const QString problem = !m_addressProblem.isEmpty() ? m_addressProblem : m_subProblem;
    m_text->setText(problem.isEmpty() ? CCodePage::ToQString(m_work->FormatAddress()) : problem);
    SetModified();
}

void CPageObjectCommon::FillPorts()
{
    const QSignalBlocker block(m_port);
    m_port->clear();
    CDeviceConfig& config = DeviceConfig();
    if (config.g_Panel.GetObjectCount() > 0)
        m_port->addItem(tr("Panel (local registers)"), kPanelPort);
    // Ports with no device, or with one not in use, are passed over. The number stored with each
    // entry is the ComNO that OnPortChanged writes into the address.
    auto addPort = [this](const QString& name, int comNo, const CDeviceOut* device) {
        if (device && device->IsUsed())
            m_port->addItem(name + ": " + DeviceText(*device), comNo);
    };
    addPort(tr("Slave port"), 0, &config.g_SlaveDevice);
    addPort(tr("Main port"), 1, &config.g_MainDevice);
    addPort(tr("Expansion port"), 2, config.GetExpandDevice());
    for (size_t i = 0; i < config.g_NetDevices.size(); ++i)
        addPort(tr("Network %1").arg(i + 1), config.NetComNO(i), config.g_NetDevices[i].get());

    const VarAddress& a = m_work->m_addr;
    // The panel is recognised by IsOut alone, since its ComNO names no port: OnPortChanged sets it
    // to -1.
    const int current = a.IsOut == 0 ? kPanelPort : a.ComNO;
    int index = m_port->findData(current);
    if (index < 0) {
        // A port without a device stays on offer, so the address is kept.
        m_port->addItem(tr("Port %1 (no device)").arg(a.ComNO), current);
        index = m_port->count() - 1;
    }
    m_port->setCurrentIndex(index);
}

// Offers the kinds for which the device has areas, and the current kind even when it has none, so
// that opening the page does not change the address. A kind outside the four names is listed by
// its number: 7 appears as "7".
void CPageObjectCommon::FillKinds()
{
    const QSignalBlocker block(m_kind);
    m_kind->clear();
    const CDeviceInfo* device = Device();
    const int current = m_work->m_addr.UnitType;
    for (int kind = 0; kind < 4; ++kind)
        if (kind == current || (device && !device->ListObjects(uint16_t(kind)).empty()))
            m_kind->addItem(tr(kKindNames[kind]), kind);
    if (m_kind->findData(current) < 0)
        m_kind->addItem(QString::number(current), current);
    m_kind->setCurrentIndex(m_kind->findData(current));
}

// Lists the device's areas of the current kind, so the kind must be settled first. An area without
// a symbol is named by its type number, and one the device lacks is added at the end so the
// selection still matches the address.
void CPageObjectCommon::FillObjects()
{
    const QSignalBlocker block(m_object);
    m_object->clear();
    const CDeviceInfo* device = Device();
    const VarAddress& a = m_work->m_addr;
    if (device)
        for (const CDeviceObject* object : device->ListObjects(a.UnitType)) {
            const QString symbol = CCodePage::ToQString(object->GetSymbol());
            m_object->addItem(symbol.isEmpty() ? tr("Area %1").arg(object->GetTypeNumber()) : symbol,
                              int(object->GetTypeNumber()));
        }
    int index = m_object->findData(int(a.ObjectType));
    if (index < 0) {
        m_object->addItem(tr("Area %1 (not in the device)").arg(a.ObjectType), int(a.ObjectType));
        index = m_object->count() - 1;
    }
    m_object->setCurrentIndex(index);
}

// The choices come from the current area. A data type it does not list is added in hexadecimal, so
// 26 appears as "1a", and stays selected.
void CPageObjectCommon::FillDataTypes()
{
    const QSignalBlocker block(m_dataType);
    m_dataType->clear();
    const CDeviceObject* object = m_work->GetDeviceObject();
    if (object)
        for (const auto& [name, bit] : object->DataTypeItems())
            m_dataType->addItem(QString::fromStdString(name), int(bit));
    const int current = m_work->m_addr.DataType;
    int index = m_dataType->findData(current);
    if (index < 0) {
        m_dataType->addItem(QString::number(current, 16), current);
        index = m_dataType->count() - 1;
    }
    m_dataType->setCurrentIndex(index);
}

// Rewrites every control from the copy, so any text that was typed but refused is dropped. That is
// why the typed flags and problems are cleared first. m_refreshing stays set to the end, otherwise
// the spin boxes would report their new values as the user's edits.
void CPageObjectCommon::Refresh()
{
    m_refreshing = true;
    m_addressTyped = false;
    m_subTyped = false;
    m_addressProblem.clear();
    m_subProblem.clear();
    FillPorts();
    FillKinds();
    FillObjects();
    FillDataTypes();

    const VarAddress& a = m_work->m_addr;
    const CDeviceInfo* device = Device();
    // The stations the device answers to, as the panel's byte holds them;
    // a station read from a file outside them stays until another is
    // chosen.
    const int low = device ? std::min(std::max(device->GetMinStation(), 0), a.StationNO) : a.StationNO;
    const int high = device ? std::max(std::min(device->GetMaxStation(), 0xFF), a.StationNO) : a.StationNO;
    m_station->setRange(low, high);
    m_station->setValue(a.StationNO);
    m_station->setEnabled(device && device->IsWithStation() != 0);

    const CDeviceObject* object = m_work->GetDeviceObject();
    const CDeviceField* first = object ? object->GetField1() : nullptr;
    const CDeviceField* second = object ? object->GetField2() : nullptr;
    m_address->setText(first ? QString::fromStdString(first->EditText(int(m_work->GetPart(0)))) : QString());
    m_address->setEnabled(first != nullptr);
    {
        const QSignalBlocker block(m_subList);
        m_subList->clear();
        if (second && second->IsListType()) {
            for (const std::string& item : second->ListItems())
                m_subList->addItem(QString::fromStdString(item));
            // A stored value past the end of the list leaves nothing selected, so no entry is
            // shown that the address does not hold.
            m_subList->setCurrentIndex(int(m_work->GetPart(1)) < m_subList->count() ? int(m_work->GetPart(1)) : -1);
        }
    }
    m_subEdit->setText(second && !second->IsListType() ? QString::fromStdString(second->EditText(int(m_work->GetPart(1))))
                                                       : QString());

    // Normally 0 to 65535, widened to take in a stored count outside it, which the spin box would
    // otherwise alter just by showing it.
    m_regNumber->setRange(std::min(0, a.RegNumber), std::max(65535, a.RegNumber));
    m_regNumber->setValue(a.RegNumber);
    if (const auto* write = dynamic_cast<const CUnitVarWrite*>(m_work.get()))
        PageTextCheck::Show(m_setData, write->m_valueText);
    m_text->setText(CCodePage::ToQString(m_work->FormatAddress()));
    ShowParts();
    m_refreshing = false;
}

// Decides which rows are seen from both the set-up and the current address, so it has to run again
// whenever the port, kind or area changes; Refresh does that. A hidden row's control is still
// filled.
void CPageObjectCommon::ShowParts()
{
    auto* form = findChild<QFormLayout*>();
    if (!form)
        return;
    const VarAddress& a = m_work->m_addr;
    const CDeviceObject* object = m_work->GetDeviceObject();
    const CDeviceField* second = object ? object->GetField2() : nullptr;
    form->setRowVisible(m_kind, m_setup.showUnitType);
    form->setRowVisible(m_station, m_setup.showStation && a.IsOut != 0);
    form->setRowVisible(m_subList->parentWidget(), second != nullptr);
    m_subList->setVisible(second && second->IsListType());
    m_subEdit->setVisible(second && !second->IsListType());
    form->setRowVisible(m_dataType, m_setup.showDataType && a.UnitType == VAR_KIND_REG);
    form->setRowVisible(m_regNumber,
                        m_setup.showRegNumber && (a.UnitType == VAR_KIND_REGS || a.UnitType == VAR_KIND_BITS));
    form->setRowVisible(m_setData, m_setup.showSetData && dynamic_cast<CUnitVarWrite*>(m_work.get()) != nullptr);
}

// Picking the port already in use returns early, so the address and any typed text survive.
// Otherwise IsOut and ComNO are set before FixDeviceAddress, which has to refit the copy to the
// new device, and Refresh then shows the result.
void CPageObjectCommon::OnPortChanged(int index)
{
    if (index < 0)
        return;
    const int port = m_port->itemData(index).toInt();
    VarAddress& a = m_work->m_addr;
    if (port == kPanelPort) {
        if (a.IsOut == 0)
            return;
        a.IsOut = 0;
        a.ComNO = -1;
    } else {
        if (a.IsOut != 0 && a.ComNO == port)
            return;
        a.IsOut = 1;
        a.ComNO = port;
    }
    // Another device: its station, areas and numbers from the start.
    m_work->FixDeviceAddress(3);
    Refresh();
    SetModified();
}

// The same path as for a port, but the device stays and only the address below the kind is
// refitted. The new kind must be in the copy before FixDeviceAddress is called.
void CPageObjectCommon::OnKindChanged(int index)
{
    if (index < 0)
        return;
    const int kind = m_kind->itemData(index).toInt();
    if (kind == m_work->m_addr.UnitType)
        return;
    m_work->m_addr.UnitType = static_cast<uint8_t>(kind);
    m_work->FixDeviceAddress(2);
    Refresh();
    SetModified();
}

void CPageObjectCommon::OnObjectChanged(int index)
{
    if (index < 0)
        return;
    const int type = m_object->itemData(index).toInt();
    if (type == m_work->m_addr.ObjectType)
        return;
    m_work->m_addr.ObjectType = static_cast<uint8_t>(type);
    // The numbers that fit the new area stay.
    m_work->FixDeviceAddress(0);
    Refresh();
    SetModified();
}

// The tests run from general to special: is it a number in the field's base, does the field accept
// it, and do the values after it fit too. The first failure gives the message. Empty text skips
// the first test and is left to the field's own check.
QString CPageObjectCommon::CheckNumber(const CDeviceField* field, const QString& text, const QLineEdit* edit) const
{
    const std::string typed = CCodePage::FromQString(text.trimmed());
    const int value = field->ParseEditText(typed);
    // The form label carries a mnemonic mark and a colon, so "A&ddress:" becomes "Address" for use
    // in a message.
    const QString name = PageFieldCheck::FieldName(edit).remove('&').remove(':');
    if (!typed.empty() && !field->IsNumberText(typed)) {
        // Not a number in the field's base ("12abc", or 378 where the area
        // counts in octal): said so, with the range in that base.
        const int base = field->GetBase() == 10 ? 10 : field->GetBase() == 16 ? 16 : 8;
        // The limits are written in the base the user types in: a maximum of 255 reads 377 in an
        // octal field and ff in a hexadecimal one. Any base other than 10 or 16 is treated as
        // octal.
        const auto shown = [base](int n) {
            return base == 10 ? QString::number(n) : QString::number(static_cast<unsigned>(n), base);
        };
        const ENumberKind kind = base == 10 ? ENumberKind::Whole
                                 : base == 16 ? ENumberKind::Hexadecimal
                                              : ENumberKind::Octal;
        return PageFieldCheck::NotANumberText(edit, kind, shown(field->GetMin()), shown(field->GetMax()), name);
    }
    const std::string message = field->CheckText(typed, 2, CCodePage::FromQString(name));
    if (!message.empty())
        return CCodePage::ToQString(message);
    if (value < 0)
        return tr("%1: Not a number.").arg(name);
    // The values that follow the address (a double word takes two) stay
    // within the field too, as many as the sheet shows now.
    const int span = Span();
    // Applies to component 0 only, and only when several values are read. For a field ending at
    // 999 with 4 double words, most is 999 - 3 * 2 = 993, so 994 is refused. When the span is too
    // long for any address, most falls below the minimum and the message shows "-" as the upper
    // limit. The sum is done in long long so a large span cannot overflow it.
    if (edit == m_address && span > 1 && m_work) {
        const long long step = m_work->m_addr.DataType == TYPE_DWORD ? 2 : 1;
        const long long most = field->GetMax() - (span - 1) * step;
        if (value > most)
            return CCodePage::ToQString(RangeMessage(CCodePage::FromQString(name), field->EditText(field->GetMin()),
                                                     most >= field->GetMin() ? field->EditText(int(most))
                                                                             : std::string("-")));
    }
    return {};
}

// The shared count is read afresh on each call, so a number that was refused can become valid, or
// the reverse, without being typed again.
int CPageObjectCommon::Span() const { return m_setup.shared ? m_setup.shared->count : m_setup.span; }

// Counts the values that can start at or after the address. With a field ending at 999 and an
// address of 990, 9 numbers are left: 10 values of single step, or 9 / 2 + 1 = 5 double words. An
// address already past the end gives 0.
long long CPageObjectCommon::Room(const CUnitVar& var)
{
    const CDeviceObject* object = var.GetDeviceObject();
    const CDeviceField* field = object ? object->GetField1() : nullptr;
    if (!field || var.GetPartCount() == 0)
        return LLONG_MAX;
    const long long step = var.m_addr.DataType == TYPE_DWORD ? 2 : 1;
    const long long left = (long long)field->GetMax() - (long long)var.GetPart(0);
    return left < 0 ? 0 : left / step + 1;
}

// Only edits typed in since the last Refresh are checked, so an odd address that was merely loaded
// does not stop the user from leaving. The typed flags stay set after a pass, because the count
// may change on another page and the number must then be checked again.
bool CPageObjectCommon::CheckTyped()
{
    if (!m_work)
        return true;
    const CDeviceObject* object = m_work->GetDeviceObject();
    auto check = [this](const CDeviceField* field, QLineEdit* edit) {
        if (!field)
            return true;
        const QString message = CheckNumber(field, edit->text(), edit);
        if (message.isEmpty()) {
            // A number refused as it was typed may fit now (the count of
            // values that follow the address has shrunk since): it is taken.
            QString& problem = edit == m_address ? m_addressProblem : m_subProblem;
            // The copy still holds the number from before the refusal, so the one now accepted has
            // to be stored here. Without this, apply would write the older number.
            if (!problem.isEmpty()) {
                problem.clear();
                m_work->SetPart(edit == m_address ? 0 : 1,
                                static_cast<uint32_t>(field->ParseEditText(CCodePage::FromQString(edit->text()))));
            }
            return true;
        }
        // After the message the whole text is selected in the edit, ready to be typed over, and
        // false stops the caller.
        CMessageService::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    // The address comes first and a failure ends the check, so the user sees one message at a
    // time.
    if (m_addressTyped && !check(object ? object->GetField1() : nullptr, m_address))
        return false;
    if (m_subTyped && !check(object ? object->GetField2() : nullptr, m_subEdit))
        return false;
    // Reached only for a value that was refused while typing. The flag is cleared once the text
    // has been read successfully, so it is not read again next time.
    if (auto* write = dynamic_cast<CUnitVarWrite*>(m_work.get()); write && m_setDataTyped) {
        if (!PageTextCheck::Read(m_setData, write->m_valueText, PageTextCheck::kNoLimit))
            return false;
        m_setDataTyped = false;
    }
    return true;
}

bool CPageObjectCommon::OnKillActive() { return CheckTyped(); }

// Checks again rather than relying on OnKillActive, since apply can come while the page is still
// open and the shared count may have changed.
bool CPageObjectCommon::OnApply()
{
    if (!CheckTyped())
        return false;
    CUnitVar* var = Variable();
    if (!var || !m_work)
        return true;
    // The register count is compared on its own beside the address, so a change to it alone still
    // leads to a copy.
    const bool same = var->IsSameAddress(m_work.get(), ADDR_ALL_MASK) != 0 &&
                      var->m_addr.RegNumber == m_work->m_addr.RegNumber;
    if (!same)
        var->CopyAddress(m_work.get(), ADDR_ALL_MASK);
    // The owner is held in a QPointer, which turns null if that window has been destroyed, so this
    // test also covers a window closed in the meantime.
    if (m_pOwnerWnd)
        m_pOwnerWnd->update();
    return true;
}
