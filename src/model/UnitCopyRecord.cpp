/*
 * Packs a selection of units into one flat byte record and rebuilds owned units from it. Write and
 * Read make the same two passes: each unit with its own companion data objects, then the
 * companions of owners nested deeper in the units. Both sides take the number and order of
 * companions from CompanionCountOf and NestedOwners, so a change to either function alters the
 * layout for writing and reading alike. Failures are reported through an optional error text.
 */
#include "model/UnitCopyRecord.h"

#include "model/AppServices.h"
#include "model/PicCompanions.h"
#include "model/ScreenEnvironment.h"
#include "model/Unit.h"
#include "model/UnitLoadContext.h"
#include "model/UnitRecord.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

QRect CUnitCopyRecord::UnionOf(const std::vector<const CUnit*>& units)
{
    // Kept as edges: QRect's inclusive right and bottom would be off by one
    // against the system's rectangles.
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const CUnit* u : units) {
        // A negative width or height is turned round first: x 50 with width -20 spans 30 to 50.
        const int l = std::min(u->m_x, u->m_x + u->m_width), r = std::max(u->m_x, u->m_x + u->m_width);
        const int t = std::min(u->m_y, u->m_y + u->m_height), b = std::max(u->m_y, u->m_y + u->m_height);
        if (l == r || t == b)
            continue;
        if (!any) {
            left = l, top = t, right = r, bottom = b;
            any = true;
        } else {
            left = std::min(left, l), top = std::min(top, t), right = std::max(right, r),
            bottom = std::max(bottom, b);
        }
    }
    // The two-point QRect includes its last pixel, hence the minus one: edges 10 and 30 give
    // right() 29 and width() 20.
    return any ? QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) : QRect();
}

// Works from the unit's own tree and the screen environment alone, without the PickSave screen,
// because Read has nothing else to go by when it asks about a unit it has just loaded.
int CUnitCopyRecord::CompanionCountOf(const CUnit& unit)
{
    switch (CPicCompanions::TemplateType(unit)) {
    case 31: {
        int n = 0;
        for (const auto& member : unit.m_subUnits)
            if (member->GetTypeKey() == CPicCompanions::kTrendKey)
                ++n;
        return n;
    }
    case 68:
    case 80:
    case 151: return 1;
    // The empty test guards back(), which is undefined on an empty list. A last member holding
    // four units gives 4.
    case 138: return unit.m_subUnits.empty() ? 0 : static_cast<int>(unit.m_subUnits.back()->m_subUnits.size());
    case 144:
        // Without members there is no flag to ask for, so the unit counts one companion.
        return !unit.m_subUnits.empty() && ScreenEnvironment().NoCompanionFlag(*unit.m_subUnits.front()) != 0 ? 0 : 1;
    default: return 0;
    }
}

std::vector<uint8_t> CUnitCopyRecord::Write(const std::vector<const CUnit*>& units, const CPic* pickSave,
                                            std::string* error)
{
    // Tested before the count is narrowed to one byte, where 256 units would be stored as 0.
    if (units.size() > kMaxUnits) {
        SetError(error, "at most 255 units can be copied at once");
        return {};
    }
    const QRect bounds = UnionOf(units);
    CByteWriter w;
    w.I32(bounds.isNull() ? 0 : bounds.left());
    w.I32(bounds.isNull() ? 0 : bounds.top());
    w.U8(static_cast<uint8_t>(units.size()));
    // The companions of an owner, checked against what a reader expects.
    auto companionsOf = [&](const CUnit& owner, std::vector<CUnit*>& out) {
        out = CPicCompanions::Collect(owner, pickSave);
        if (static_cast<int>(out.size()) == CompanionCountOf(owner))
            return true;
        SetError(error, "unit \"" + owner.m_name + "\" of template type " +
                            std::to_string(CPicCompanions::TemplateType(owner)) + " has " +
                            std::to_string(out.size()) + " data objects instead of " +
                            std::to_string(CompanionCountOf(owner)));
        return false;
    };
    std::vector<CUnit*> companions;
    for (const CUnit* unit : units) {
        // Companions are checked before the unit is written, and every failure drops the whole
        // record. An empty result therefore means failure, as even an empty selection yields the
        // header.
        if (!companionsOf(*unit, companions))
            return {};
        if (!CUnitRecord::Write(w, *unit, error))
            return {};
        for (const CUnit* c : companions)
            if (!CUnitRecord::Write(w, *c, error))
                return {};
    }
    // Behind the units: the companions of the owners inside them.
    for (const CUnit* unit : units)
        for (const CUnit* owner : NestedOwners(*unit)) {
            if (!companionsOf(*owner, companions))
                return {};
            for (const CUnit* c : companions)
                if (!CUnitRecord::Write(w, *c, error))
                    return {};
        }
    return w.Take();
}

std::vector<CUnit*> CUnitCopyRecord::NestedOwners(const CUnit& unit)
{
    std::vector<CUnit*> owners = CPicCompanions::Owners(unit);
    // The unit's own companions already follow its record in the first pass; left in this list,
    // they would be written and expected a second time.
    if (!owners.empty() && owners.front() == &unit)
        owners.erase(owners.begin());
    return owners;
}

bool CUnitCopyRecord::Read(const std::vector<uint8_t>& bytes, std::vector<Entry>& out, QPoint* corner,
                           std::string* error)
{
    CByteReader r(bytes);
    const int32_t left = r.I32();
    const int32_t top = r.I32();
    const uint8_t count = r.U8();
    if (!r.Ok()) {
        SetError(error, "the copied units' record is shorter than its header");
        return false;
    }
    // The corner of units whose geometry the unit reader accepts: the paste
    // moves every unit by its distance to the pasting point.
    for (int32_t v : {left, top})
        if (v < 2 * CUnitLoadContext::kMinCoordinate || v > 2 * CUnitLoadContext::kMaxCoordinate) {
            SetError(error, "the copied units' record has a corner of " + std::to_string(v));
            return false;
        }
    IAppServices& app = AppServices();
    // Loads the companions of one owner from the shared reader, which stands at the first of them.
    // The index names the top-level unit in the error text, even when the owner is nested inside
    // it.
    auto readCompanions = [&](const CUnit& owner, unsigned i, COwnerList<CUnit>& into) {
        for (int c = CompanionCountOf(owner); c > 0; --c) {
            std::unique_ptr<CUnit> companion = app.LoadUnitFromBuffer(r);
            if (!companion) {
                SetError(error, "data object of copied unit " + std::to_string(i) + ": " +
                                    (r.Error().empty() ? std::string("missing") : r.Error()));
                return false;
            }
            into.push_back(std::move(companion));
        }
        return true;
    };
    // Gathered here and handed over only after both passes succeed, so a failure midway frees what
    // was loaded and leaves the caller's list as it was.
    std::vector<Entry> entries;
    for (unsigned i = 0; i < count; ++i) {
        Entry e;
        e.unit = app.LoadUnitFromBuffer(r);
        if (!e.unit) {
            SetError(error, "copied unit " + std::to_string(i) + ": " + r.Error());
            return false;
        }
        if (!readCompanions(*e.unit, i, e.companions))
            return false;
        entries.push_back(std::move(e));
    }
    // Can start only when all units are loaded, since these records stand behind the last one.
    // They are appended after the entry's own companions, which keeps the order of the owners.
    for (unsigned i = 0; i < entries.size(); ++i)
        for (const CUnit* owner : NestedOwners(*entries[i].unit))
            if (!readCompanions(*owner, i, entries[i].companions))
                return false;
    if (corner)
        *corner = QPoint(left, top);
    // Appends to the list; entries the caller already had stay in front.
    for (Entry& e : entries)
        out.push_back(std::move(e));
    return true;
}
