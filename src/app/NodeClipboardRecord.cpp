/*
 * Serialises one leaf of the project tree together with the data objects its units keep in the
 * PickSave screen, and rebuilds both on paste under new numbers. Write and Read run the same
 * nested walk: two passes, the rule types in table order, the owners in screen order. The record
 * carries no counts, so the walk itself tells the reader what comes next, and a change to its
 * order must be made on both sides. Read collects its results in locals and hands them over at the
 * end, so a failed read leaves the caller's SPasted as it was.
 */
#include "app/NodeClipboardRecord.h"

#include "app/DisplayApp.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitCopyRecord.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace {

// The owners' template types in the order their companions are recorded.
constexpr int kTrendGroup = 31;
// The order is part of the record's format: reordering the table would make the reader pair the
// companions of an existing record with the wrong owners.
constexpr int kRuleTypes[] = {kTrendGroup, 68, 80, 138, 151, 144};
constexpr int kXYTrendCompanionType = 139;

// Returns false so that Read can fail in one statement; Write ignores the result and returns an
// empty vector instead.
bool FailClipboardRecord(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool IsTrendCurve(const CUnit& unit) { return unit.GetTypeKey() == CPicCompanions::kTrendKey; }

} // namespace

const char* CNodeClipboardRecord::FormatOf(int itemKind)
{
    switch (itemKind) {
    case 3: return "PicNodeCopy";
    case 4: return "WinNodeCopy";
    case 6: return "WarnNodeCopy";
    case 8: return "PrintNodeCopy";
    default: return nullptr;
    }
}

// The node is const but the units come back writable, because Read sets new link ids through these
// pointers. The units stay owned by their screens, so the pointers must not outlive the node.
std::vector<CUnit*> CNodeClipboardRecord::UnitsOfType(const CTreeNode& node, int templateType)
{
    std::vector<CUnit*> out;
    std::vector<CPic*> screens;
    node.CollectScreens(screens);
    for (const CPic* screen : screens)
        for (const auto& unit : screen->m_units)
            if (unit && CPicCompanions::TemplateType(*unit) == templateType)
                out.push_back(unit.get());
    return out;
}

std::vector<CUnit*> CNodeClipboardRecord::NestedUnitsOfType(const CTreeNode& node, int templateType)
{
    std::vector<CUnit*> out;
    std::vector<CPic*> screens;
    node.CollectScreens(screens);
    for (const CPic* screen : screens)
        for (const auto& unit : screen->m_units)
            if (unit)
                for (CUnit* owner : CUnitCopyRecord::NestedOwners(*unit))
                    if (CPicCompanions::TemplateType(*owner) == templateType)
                        out.push_back(owner);
    return out;
}

std::vector<uint8_t> CNodeClipboardRecord::Write(const CTreeNode& node, const CPic* pickSave, std::string* error)
{
    if (!node.IsLeaf() || !node.m_pic) {
        FailClipboardRecord(error, "only a screen or a window can be copied, not a folder");
        return {};
    }
    CByteWriter w;
    w.U16(kFormatVersion);
    if (!node.WriteToBuffer(w, error))
        return {};
    // The owners at the top of the screen first, then those inside units.
    for (int pass = 0; pass < 2; ++pass) {
        for (const int type : kRuleTypes) {
            for (const CUnit* owner : pass == 0 ? UnitsOfType(node, type) : NestedUnitsOfType(node, type)) {
                const std::vector<CUnit*> companions = CPicCompanions::Collect(*owner, pickSave);
                const int expected = CUnitCopyRecord::CompanionCountOf(*owner);
                // The reader takes as many records as it expects, not as many as were written.
                // With one companion here where two are expected, it would take the next owner's
                // record as the second, and the pairings after it would slip by one.
                if (int(companions.size()) != expected) {
                    FailClipboardRecord(error, "unit \"" + owner->m_name + "\" of template type " + std::to_string(type) + " has " +
                                    std::to_string(companions.size()) + " data objects in the PickSave screen where " +
                                    std::to_string(expected) + " belong to it");
                    return {};
                }
                for (const CUnit* companion : companions) {
                    const std::vector<uint8_t> record = DisplayApp().SaveUnitToBuffer(*companion, error);
                    // An empty buffer means the unit could not be saved. The bytes gathered so far
                    // are dropped, so the caller gets a whole record or none.
                    if (record.empty())
                        return {};
                    w.Bytes(record.data(), record.size());
                }
            }
        }
    }
    return w.Take();
}

bool CNodeClipboardRecord::Read(const std::vector<uint8_t>& bytes, const CPic* pickSave, SPasted& out,
                                std::string* error)
{
    CByteReader r(bytes);
    const uint16_t version = r.U16();
    if (!r.Ok())
        return FailClipboardRecord(error, "the clipboard data are too short");
    // Older formats are let through, and the node reader is told which version it is reading.
    if (version > kFormatVersion)
        return FailClipboardRecord(error, "the clipboard data come from a newer version of the editor (format " +
                               std::to_string(version) + ")");
    auto node = std::make_unique<CTreeNode>();
    if (!node->ReadFromBuffer(r, version))
        return FailClipboardRecord(error, "the copied screen does not read: " + r.Error());
    if (!node->IsLeaf() || !node->m_pic)
        return FailClipboardRecord(error, "the clipboard holds a folder, not a screen or a window");

    // Companions read so far. The number searches below cover them as well as the PickSave screen,
    // since two pasted owners would otherwise be given the same number.
    COwnerList<CUnit> read;
    auto forEachPickSave = [&](const std::function<void(const CUnit&)>& fn) {
        if (pickSave)
            for (const auto& u : pickSave->m_units)
                fn(*u);
        for (const auto& u : read)
            fn(*u);
    };
    // The next free number: the largest in use plus the step, 0 when none is.
    auto nextLinkId = [&](int type, int step) {
        // The flag tells "no unit of this type" from "the largest id is 0": the first gives 0, the
        // second gives 0 plus the step. It also lets a negative id count as the largest.
        bool any = false;
        int32_t largest = 0;
        forEachPickSave([&](const CUnit& u) {
            if (CPicCompanions::TemplateType(u) == type && (!any || u.m_linkId > largest)) {
                largest = u.m_linkId;
                any = true;
            }
        });
        return any ? largest + step : 0;
    };
    // Trend data numbers advance by 2: with 8 as the largest in use the next curve gets 10, and
    // with none in use it gets 0.
    auto nextTrendNumber = [&] {
        bool any = false;
        int32_t largest = 0;
        forEachPickSave([&](const CUnit& u) {
            int32_t number = 0;
            if (CPicCompanions::DataObjectNumber(u, &number) && (!any || number > largest)) {
                largest = number;
                any = true;
            }
        });
        return any ? largest + 2 : 0;
    };
    // The list keeps ownership and the caller gets a plain pointer to fill in. A unit that fails
    // to read is not added, so it cannot influence the numbers.
    auto readOne = [&]() -> CUnit* {
        std::unique_ptr<CUnit> unit = DisplayApp().LoadUnitFromBuffer(r);
        if (!unit || !r.Ok())
            return nullptr;
        read.push_back(std::move(unit));
        return read.back().get();
    };
    auto damaged = [&](int type) {
        return FailClipboardRecord(error, "a data object of a template-" + std::to_string(type) + " unit does not read: " +
                               (r.Error().empty() ? std::string("missing") : r.Error()));
    };

    for (int pass = 0; pass < 2; ++pass) {
        for (const int type : kRuleTypes) {
            for (CUnit* owner : pass == 0 ? UnitsOfType(*node, type) : NestedUnitsOfType(*node, type)) {
                if (type == kTrendGroup) {
                    for (const auto& member : owner->m_subUnits) {
                        if (!IsTrendCurve(*member))
                            continue;
                        // Must be taken before readOne: once the data object is in the list, the
                        // old number it brought along would count as one in use.
                        const int32_t number = nextTrendNumber();
                        CUnit* data = readOne();
                        if (!data)
                            return damaged(type);
                        // The trend data number sits in m_width of the first variable of the first
                        // member, so both must exist before it is replaced.
                        if (data->m_subUnits.empty() || data->m_subUnits.front()->m_vars.empty())
                            return FailClipboardRecord(error, "a trend data object on the clipboard has no trend data number");
                        data->m_subUnits.front()->m_vars.front()->m_width = number;
                        // The curve and its data object find each other by this number, so both
                        // get the same new one. A curve without variables is left as it is, though
                        // its record has still been consumed.
                        if (!member->m_vars.empty())
                            member->m_vars.front()->m_width = number;
                    }
                    continue;
                }
                // Types 80 and 144 both have companions of type 30 and so draw on the same ids,
                // but 144 advances by 2. With 5 as the largest id of type 30, a type-80 owner gets
                // 6 and a type-144 owner after it gets 8.
                int companionType = 0, step = 1;
                switch (type) {
                case 68: companionType = 69; break;
                case 80: companionType = 30; break;
                case 138: companionType = kXYTrendCompanionType; break;
                case 151: companionType = 152; break;
                case 144: companionType = 30, step = 2; break;
                default: break;
                }
                const int count = CUnitCopyRecord::CompanionCountOf(*owner);
                // Taken once per owner and before its companions are read, so the ids they had in
                // the source project do not count.
                const int32_t id = nextLinkId(companionType, step);
                for (int i = 0; i < count; ++i) {
                    // Several 139 companions of one owner share the owner's new id.
                    CUnit* companion = readOne();
                    if (!companion)
                        return damaged(type);
                    companion->m_linkId = id;
                }
                // An owner that keeps no companion has consumed no record and retains the link id
                // it was read with.
                if (count > 0)
                    owner->m_linkId = id;
            }
        }
    }
    out.node = std::move(node);
    out.companions = std::move(read);
    return true;
}

int CNodeClipboardRecord::PasteNumber(int number, const CTreeNode* ordinaryFolder, const CTreeNode* systemFolder)
{
    constexpr int kLastOrdinary = 60000;
    auto uses = [](const CTreeNode* folder, int n) { return folder && folder->HasScreenNumber(n); };
    for (;;) {
        // The folder is chosen anew for each candidate, because raising the number can cross the
        // limit: if 60000 is taken in the ordinary folder, 60001 is looked up in the system
        // folder. A null folder uses no numbers. The search ends at INT32_MAX, where another
        // increment would overflow.
        const CTreeNode* folder = number <= kLastOrdinary ? ordinaryFolder : systemFolder;
        if (!uses(folder, number) || number == INT32_MAX)
            return number;
        ++number;
    }
}
