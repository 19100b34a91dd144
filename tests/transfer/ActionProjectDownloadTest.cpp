// A project that holds one of every action kind that carries code, operator
// input, queues and records: it saves byte-identically on a second save,
// compiles (the C code with the installation's compiler, the database
// layout into the compile's table) and downloads to a simulated panel.

#include "transfer/ProjectDownloadSupport.h"

#include "units/actions/UnitActCode.h"
#include "units/actions/UnitActCounter.h"
#include "units/actions/UnitActDatabase.h"
#include "units/actions/UnitActDatalocationInput.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/UnitActInputdata.h"
#include "units/actions/UnitActPulse.h"
#include "units/actions/UnitActQueueLocate.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActQueueRecord.h"
#include "units/actions/UnitActQueueSearch.h"
#include "units/actions/UnitActStruct.h"

#include <gtest/gtest.h>

namespace {

template <typename T> T& Place(CPic& pic, int slot)
{
    auto unit = std::make_unique<T>();
    unit->m_x = 5 + 60 * (slot % 5);
    unit->m_y = 5 + 30 * (slot / 5);
    unit->m_width = 50;
    unit->m_height = 20;
    unit->CommitGeometry();
    T& placed = *unit;
    pic.AddUnit(std::move(unit));
    return placed;
}

void AddEveryAction(CPic& pic)
{
    int slot = 0;
    Place<CUnitActCounter>(pic, slot++).m_operand = 5;
    Place<CUnitActPulse>(pic, slot++).m_switch1 = 1;
    Place<CUnitActInput>(pic, slot++).m_operand = 0x1F;
    Place<CUnitActDatalocationInput>(pic, slot++).m_operand = 3;
    Place<CUnitActInputdata>(pic, slot++).m_list2 = 2;
    Place<CUnitActInputchar>(pic, slot++).m_value = 4;
    Place<CUnitActStruct>(pic, slot++).m_members = {{0, 1, {}}, {3, 70000, {}}};
    Place<CUnitActQueueRecord>(pic, slot++).m_param1 = 2;
    Place<CUnitActQueueLocate>(pic, slot++).m_value1 = 9;
    Place<CUnitActQueuePick>(pic, slot++).m_mode = 4;
    Place<CUnitActQueueSearch>(pic, slot++).m_value3 = 7;
    auto& db = Place<CUnitActDatabase>(pic, slot++);
    db.m_entryNames = {"Orders", "Main", "", ""};
    db.m_operationName = "Insert";
    db.m_fields = {{"Count", DatabaseField::kWord, 1, 12, {}}, {"Sum", DatabaseField::kDword, 2, 300, {}}};
    auto& code = Place<CUnitActCode>(pic, slot++);
    code.m_title = "Add";
    code.m_code = "PSW(3) = PSW(1) + PSW(2);";
}

} // namespace

TEST(ActionProjectDownload, EveryActionKindSavesCompilesAndDownloads)
{
    const std::vector<uint8_t> image = projectdownload::SaveAndCompile(AddEveryAction);
    ASSERT_FALSE(image.empty());
    projectdownload::ExpectDownloadReachesPanel(image);
}
