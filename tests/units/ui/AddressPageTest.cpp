/*
 * Drives the address page of variable units by control name and checks what OK stores in the
 * unit's m_addr. Most tests give a unit an address, let Edit run a lambda on the open sheet, then
 * compare the address fields or the whole record with what was expected. The last two tests open
 * sheets by other routes, so they queue their own zero timers before the blocking call. Text the
 * page cannot accept must leave the record unchanged and produce one message.
 */
#include "SheetDriver.h"

#include "model/PageObjectCommonSetup.h"
#include "model/PageSubVarCommonSetup.h"

#include <QLabel>
#include <QSpinBox>

using namespace vartest;
using namespace sheettest;

namespace {

// Loads a slave device after the base set-up, so that port 0 has a device behind it when the port
// table chooses an object there.
class AddressPageTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        DeviceConfig().g_SlaveDevice.Load("\\Device\\Bt");
    }
};

TEST_F(AddressPageTest, ReadAndWriteSheetsOpenWithTheAddressAndPositionPagesAndOkKeepsEverything)
{
    std::vector<std::unique_ptr<CUnitVar>> units;
    units.push_back(std::make_unique<CUnitVarRead>());
    units.push_back(std::make_unique<CUnitVarWrite>());
    for (auto& unit : units) {
        SCOPED_TRACE(unit->GetTypeName());
        // Outside address on port 1, object type 7, which the page lists as "D", address 12,
        // double word, station 5. The checks in the lambda read these values back from the
        // controls.
        SetAddress(*unit, 1, 1, VAR_KIND_REG, 7, TYPE_DWORD, {12}, 5);
        unit->m_x = 40, unit->m_y = 50, unit->m_width = 30, unit->m_height = 12;
        // Position and size are settled before the bytes are taken; the snapshot below has to
        // follow every change to the unit, or the comparison after OK would fail for the wrong
        // reason.
        unit->CommitGeometry();
        if (auto* write = dynamic_cast<CUnitVarWrite*>(unit.get()))
            write->m_valueText = "77";
        const std::vector<uint8_t> before = CUnitRecord::ToBytes(*unit);

        // Edit returns the object names of the sheet's pages in order. The lambda visits the
        // position page and comes back, so OK is pressed after both pages have been active.
        const std::vector<QString> pages = Edit(*unit, [](CProperty& sheet) {
            // The address page shows the unit's address.
            EXPECT_EQ(Child<QComboBox>(sheet, "ObjObject")->currentText(), "D");
            EXPECT_EQ(Child<QLineEdit>(sheet, "ObjAddress")->text(), "12");
            EXPECT_EQ(Child<QComboBox>(sheet, "ObjDataType")->currentText(), "DWord");
            EXPECT_EQ(Child<QSpinBox>(sheet, "ObjStation")->value(), 5);
            sheet.SetActivePage(1);
            EXPECT_EQ(Child<QSpinBox>(sheet, "PosX")->value(), 40);
            EXPECT_EQ(Child<QSpinBox>(sheet, "PosY")->value(), 50);
            sheet.SetActivePage(0);
        });
        EXPECT_EQ(pages, (std::vector<QString>{"CPageObjectCommon", "CPagePosActCommon"}));
        EXPECT_FALSE(m_refused);
        EXPECT_EQ(CUnitRecord::ToBytes(*unit), before) << "OK without changes keeps the record and the position";
        EXPECT_EQ(QPoint(unit->m_x, unit->m_y), QPoint(40, 50));
    }
}

// The address page driven by control name for every kind of port and the
// data types of its areas.
TEST_F(AddressPageTest, EditsTheAddressOfEveryPortKindAndDataType)
{
    // The network port's number is not a constant: it is asked from the configuration once the
    // device has been added, and the last row of the table uses it.
    ASSERT_NE(DeviceConfig().AddNetDevice("1", "Net", "\\Device\\Dv"), nullptr);
    const int netPort = DeviceConfig().NetComNO(0);
    struct Case
    {
        const char* what;
        int port; // -1000 the panel
        int kind;
        const char* object;
        const char* address;
        // Zero leaves the data type list alone. Bit and block rows use it, since their expected
        // type follows from the kind: TYPE_BIT or TYPE_REGS.
        int dataType; // 0: not chosen
        // For the panel isOut is 0 and the port number is not compared, so the -1 in those rows is
        // only a filler.
        int isOut, comNo;
        uint8_t objectType;
        uint8_t expectType;
        // The address as a number after reading it in the area's own base. "17" in the octal X
        // area is 1 * 8 + 7 = 15, and "1F" in the hexadecimal R area is 16 + 15 = 31.
        uint32_t part;
    };
    const Case cases[] = {
        {"panel word", -1000, VAR_KIND_REG, "PSW", "100", TYPE_WORD, 0, -1, 1, TYPE_WORD, 100},
        {"panel block", -1000, VAR_KIND_REGS, "PFW", "7", 0, 0, -1, 6, TYPE_REGS, 7},
        {"main port word", 1, VAR_KIND_REG, "D", "321", TYPE_WORD, 1, 1, 7, TYPE_WORD, 321},
        {"main port double word", 1, VAR_KIND_REG, "D", "998", TYPE_DWORD, 1, 1, 7, TYPE_DWORD, 998},
        {"main port octal bits", 1, VAR_KIND_BIT, "X", "17", 0, 1, 1, 0, TYPE_BIT, 15},
        {"main port hex block", 1, VAR_KIND_REGS, "R", "1F", 0, 1, 1, 10, TYPE_REGS, 31},
        {"slave port bit", 0, VAR_KIND_BIT, "M", "42", 0, 1, 0, 3, TYPE_BIT, 42},
        {"network word", netPort, VAR_KIND_REG, "D", "9", TYPE_WORD, 1, netPort, 7, TYPE_WORD, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new unit for each row, so no choice carries over from the previous port or kind.
        CUnitVarRead unit;
        unit.m_x = 3, unit.m_y = 4;
        Edit(unit, [&](CProperty& sheet) {
            // The choices go from the general to the specific: port, kind, object, address. The
            // object is picked by its name after the kind, because each kind offers its own
            // objects, such as "X" for bits and "R" for blocks.
            ChooseData(Child<QComboBox>(sheet, "ObjPort"), c.port);
            ChooseData(Child<QComboBox>(sheet, "ObjUnitType"), c.kind);
            ChooseText(Child<QComboBox>(sheet, "ObjObject"), c.object);
            Type(Child<QLineEdit>(sheet, "ObjAddress"), c.address);
            if (c.dataType)
                ChooseData(Child<QComboBox>(sheet, "ObjDataType"), c.dataType);
        });
        EXPECT_FALSE(m_refused);
        EXPECT_EQ(unit.m_addr.IsOut, c.isOut);
        if (c.isOut) {
            EXPECT_EQ(unit.m_addr.ComNO, c.comNo);
        }
        EXPECT_EQ(unit.m_addr.UnitType, c.kind);
        EXPECT_EQ(unit.m_addr.ObjectType, c.objectType);
        EXPECT_EQ(unit.m_addr.DataType, c.expectType);
        // Stops here on an empty list, since the next line reads its first element.
        ASSERT_FALSE(unit.m_addr.SegValue.empty());
        EXPECT_EQ(unit.m_addr.SegValue[0], c.part);
        // Each address part needs an index binding of its own, so both lists must have the same
        // length.
        EXPECT_EQ(unit.m_addr.SegValue.size(), unit.m_addr.IndexBindings.size());
        EXPECT_EQ(QPoint(unit.m_x, unit.m_y), QPoint(3, 4));
    }
}

TEST_F(AddressPageTest, SubAddressStationRegisterCountAndWriteValue)
{
    CUnitVarWrite unit;
    Edit(unit, [&](CProperty& sheet) {
        ChooseData(Child<QComboBox>(sheet, "ObjUnitType"), VAR_KIND_BIT);
        ChooseText(Child<QComboBox>(sheet, "ObjObject"), "D.B");
        auto* sub = Child<QComboBox>(sheet, "ObjSubAddress");
        // "D.B" addresses one bit of a 16-bit word, hence 16 entries. A failed ASSERT in a lambda
        // leaves only the lambda, so the checks after Edit would still run.
        ASSERT_EQ(sub->count(), 16);
        sub->setCurrentIndex(11);
        // Qt emits activated() only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand to act like a real selection.
        Q_EMIT sub->activated(11);
        Type(Child<QLineEdit>(sheet, "ObjAddress"), "20");
        Child<QSpinBox>(sheet, "ObjStation")->setValue(9);
        Type(Child<QLineEdit>(sheet, "ObjSetData"), "1");
        // The preview writes the bit as a hexadecimal digit: word 20, bit 11 reads "D.B20.b". The
        // unit stores the same address as the two parts {20, 11}.
        EXPECT_EQ(Child<QLabel>(sheet, "ObjAddressText")->text(), "D.B20.b");
    });
    EXPECT_EQ(unit.m_addr.ObjectType, 8);
    EXPECT_EQ(unit.m_addr.SegValue, (std::vector<uint32_t>{20, 11}));
    EXPECT_EQ(unit.m_addr.IndexBindings.size(), 2u);
    EXPECT_EQ(unit.m_addr.StationNO, 9);
    EXPECT_EQ(unit.m_valueText, "1");

    CUnitVarRead block;
    Edit(block, [&](CProperty& sheet) {
        ChooseData(Child<QComboBox>(sheet, "ObjUnitType"), VAR_KIND_REGS);
        auto* count = Child<QSpinBox>(sheet, "ObjRegNumber");
        // isVisibleTo tells whether the control would show along with the sheet, so it tests the
        // page's own choice to offer the register count for blocks.
        EXPECT_TRUE(count->isVisibleTo(&sheet));
        count->setValue(12);
    });
    EXPECT_EQ(block.m_addr.UnitType, VAR_KIND_REGS);
    EXPECT_EQ(block.m_addr.RegNumber, 12);
}

TEST_F(AddressPageTest, AnAddressOutsideItsAreaIsRefusedAndCancelKeepsTheUnit)
{
    CUnitVarRead unit;
    SetAddress(unit, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {12});
    const std::vector<uint8_t> before = CUnitRecord::ToBytes(unit);
    // A number past the end of the area, two texts without digits, and two huge numbers. 999999999
    // fits in 32 bits but 99999999999999 does not, so overflow must end in a refusal and not in a
    // wrapped address.
    for (const char* typed : {"1000", "abc", "", "999999999", "99999999999999"}) {
        SCOPED_TRACE(typed);
        // The messages add up over the rounds; clearing them lets the count of 1 below speak for
        // this text alone.
        m_messages.texts.clear();
        QString preview;
        Edit(unit, [&](CProperty& sheet) {
            Type(Child<QLineEdit>(sheet, "ObjAddress"), typed);
            // Copied while the sheet is open, because the message it is compared with appears only
            // when OK is pressed, after this lambda.
            preview = Child<QLabel>(sheet, "ObjAddressText")->text();
        });
        EXPECT_TRUE(m_refused);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        // The message names the field; the preview says the same rather
        // than showing an address the unit would not get.
        EXPECT_TRUE(m_messages.texts[0].startsWith("Address: ")) << m_messages.texts[0].toStdString();
        EXPECT_EQ(preview, m_messages.texts[0]);
        EXPECT_EQ(CUnitRecord::ToBytes(unit), before);
    }
    // In an octal area ([0 - 377]) an 8 is no digit: "378" is refused, not
    // taken as X37; a number with letters after it is no number either.
    CUnitVarRead bits;
    SetAddress(bits, 1, 1, VAR_KIND_BIT, 0, TYPE_BIT, {12});
    const std::vector<uint8_t> bitsBefore = CUnitRecord::ToBytes(bits);
    // "12abc" must not be cut to 12, nor "3 7" joined to 37; each would be a valid octal address.
    for (const char* typed : {"378", "12abc", "3 7"}) {
        SCOPED_TRACE(typed);
        m_messages.texts.clear();
        Edit(bits, [&](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "ObjAddress"), typed); });
        EXPECT_TRUE(m_refused);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_TRUE(m_messages.texts[0].startsWith("Address: ")) << m_messages.texts[0].toStdString();
        EXPECT_TRUE(m_messages.texts[0].endsWith("[0 - 377]")) << m_messages.texts[0].toStdString();
        EXPECT_EQ(CUnitRecord::ToBytes(bits), bitsBefore);
    }
    // The top of the area is still valid: octal 377 is 3 * 64 + 7 * 8 + 7 = 255.
    Edit(bits, [&](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "ObjAddress"), "377"); });
    EXPECT_FALSE(m_refused);
    EXPECT_EQ(bits.m_addr.SegValue[0], 0377u);

    // A good address and Cancel: nothing changes either.
    Edit(
        unit, [&](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "ObjAddress"), "13"); }, IDCANCEL);
    EXPECT_EQ(CUnitRecord::ToBytes(unit), before);
}

TEST_F(AddressPageTest, AddressOnlySheetOfTheMacroEditorAndTheBlockForm)
{
    CUnitVarRead unit;
    // The block kind is set before the sheet opens, because the address-only form hides the kind
    // list and leaves no way to choose it there.
    unit.m_addr.UnitType = VAR_KIND_REGS;
    unit.FixDeviceAddress(3);
    int result = -1;
    // Starts as true so that the check below fails if the timer never finds a sheet.
    bool kindShown = true;
    // Queued before EditAddress, which does not return until its sheet closes; the timer fires
    // inside that sheet's event loop. Edit is no help here, as this sheet is not the unit's usual
    // one.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* sheet = dynamic_cast<CProperty*>(w);
            if (!sheet || !sheet->isVisible())
                continue;
            EXPECT_EQ(sheet->GetPageCount(), 1);
            kindShown = Child<QComboBox>(*sheet, "ObjUnitType")->isVisibleTo(sheet);
            Type(Child<QLineEdit>(*sheet, "ObjAddress"), "5");
            sheet->Button(IDOK)->click();
        }
    });
    result = unit.EditAddress();
    // EditAddress returns 1 when the sheet is accepted with OK.
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(kindShown) << "the block form keeps its kind";
    EXPECT_EQ(unit.m_addr.SegValue[0], 5u);
}

// The sub-variable page's Properties button opens the variable's own sheet
// with its address page.
TEST_F(AddressPageTest, SubVariablePageOpensTheVariablesAddressSheet)
{
    testunits::TestRect owner;
    auto var = std::make_unique<CUnitVarRead>();
    SetAddress(*var, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {1});
    // The variable moves into the owner below, but the object itself stays where it is, so this
    // pointer remains valid as long as the owner keeps it.
    CUnitVarRead* read = var.get();
    owner.m_vars.push_back(std::move(var));

    auto subVars = std::make_shared<SPageSubVarCommonSetup>();
    subVars->AddUnit(&owner);
    SPropertySheetRequest request;
    request.subject = &owner;
    request.AddPage("CPageSubVarCommon", subVars);
    bool inner = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* outer = dynamic_cast<CProperty*>(w);
            if (!outer || !outer->isVisible())
                continue;
            // Queued before the click on Properties, which blocks while the variable's sheet is
            // open. Both sheets are then visible top-level windows, so the inner loop skips the
            // outer one.
            QTimer::singleShot(0, [&] {
                for (QWidget* w2 : QApplication::topLevelWidgets()) {
                    auto* sheet = dynamic_cast<CProperty*>(w2);
                    if (!sheet || !sheet->isVisible() || sheet == outer)
                        continue;
                    inner = true;
                    Type(Child<QLineEdit>(*sheet, "ObjAddress"), "44");
                    sheet->Button(IDOK)->click();
                }
            });
            Child<QPushButton>(*outer, "SubVarProperties")->click();
            // Reached only after the inner sheet has closed; it ends the outer sheet and lets Run
            // return.
            outer->Button(IDOK)->click();
        }
    });
    m_service.Run(request);
    EXPECT_TRUE(inner);
    // The inner sheet's OK wrote to the owner's variable itself, seen here through the pointer
    // kept earlier.
    EXPECT_EQ(read->m_addr.SegValue[0], 44u);
}

} // namespace
