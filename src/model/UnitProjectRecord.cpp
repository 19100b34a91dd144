#include "model/Unit.h"

#include "model/UnitLoadContext.h"
#include "model/UnitRecord.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/ThreadStack.h"

#include <algorithm>
#include <cassert>
#include <bit>
#include <cstring>
#include <utility>

// The unit record of the project buffer: writing (version 8), reading
// (versions 1 to 8, later ones read as 8), the string forms and the
// resolution of unit references after a whole record has been read.

namespace {

// Smallest possible sizes, used to check counts before they drive a loop.
constexpr size_t kMinUnitRecord = 4;        // a type key alone (the NOP unit)
constexpr size_t kMinItemNew = 14;          // name length, kind, variable index, forward count
constexpr size_t kMinItemOld = 12;          // name length, kind, 5-byte source, forward count
constexpr size_t kForwardNew = 9;
constexpr size_t kForwardOld = 3;

// Longest names the writer takes: their length fields count the terminating zero.
constexpr size_t kMaxUnitName = CUnitRecord::kMaxUnitName;
constexpr size_t kMaxItemName = CUnitRecord::kMaxItemName;

// The geometry both the reader and the writer take.
bool GeometryInRange(const CUnit& u)
{
    for (int32_t v : {u.m_x, u.m_y, u.m_width, u.m_height})
        if (v < CUnitLoadContext::kMinCoordinate || v > CUnitLoadContext::kMaxCoordinate)
            return false;
    return true;
}

std::string GeometryRangeError(const CUnit& u)
{
    return "unit geometry (" + std::to_string(u.m_x) + ", " + std::to_string(u.m_y) + ", " + std::to_string(u.m_width)
           + ", " + std::to_string(u.m_height) + ") outside " + std::to_string(CUnitLoadContext::kMinCoordinate) + " to "
           + std::to_string(CUnitLoadContext::kMaxCoordinate);
}

} // namespace

// ---- writing ---------------------------------------------------------------------

bool CUnit::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    ctx.AddSavedUnit(this);
    w.U32(GetTypeKey());
    w.U16(kDataVersion);

    if (m_vars.size() > 0xFFFF || m_subUnits.size() > 0xFFFF) {
        ctx.Fail("unit \"" + m_name + "\" has more child units than a record can count");
        return false;
    }
    w.U16(uint16_t(m_vars.size()));
    for (const auto& u : m_vars)
        if (!u->SaveToBuffer(w, ctx))
            return false;
    w.U16(uint16_t(m_subUnits.size()));
    for (const auto& u : m_subUnits)
        if (!u->SaveToBuffer(w, ctx))
            return false;

    w.U32(uint32_t(m_items.size()));
    for (const auto& item : m_items) {
        if (item->name.size() > kMaxItemName) {
            ctx.Fail("named item name of " + std::to_string(item->name.size())
                     + " bytes is longer than the 65534 its length field can hold");
            return false;
        }
        w.U16(uint16_t(item->name.size() + 1));
        w.Bytes(item->name);
        w.U8(0);
        w.I32(item->kind);
        {
            // The item's binding is made for writing only: no place of the unit.
            std::vector<const CUnitBinding*>* written = std::exchange(ctx.writtenBindings, nullptr);
            WriteBinding(w, item->Binding(), ctx);
            ctx.writtenBindings = written;
        }
        // Forwards name members of this unit, which are saved before the
        // items, so their indexes are known already. A forward that leaves
        // the record, or whose unit no longer has the property or item it
        // names, is left out: the reader would drop it, and no record
        // carries an index it cannot follow.
        struct SForward
        {
            uint8_t kind;
            int32_t unit;
            int32_t index;
        };
        std::vector<SForward> forwards;
        forwards.reserve(item->forwards.size());
        for (const CUnitRef& ref : item->forwards) {
            const CUnit* unit = ref.IsItemForward() ? ref.nestedUnit : ref.unit;
            const int32_t unitIndex = ctx.IndexOf(unit);
            if (unitIndex < 0)
                continue;
            int32_t index = -1;
            if (ref.IsItemForward()) {
                index = IndexOfItem(ref.nestedUnit->m_items, ref.nestedItem);
            } else {
                index = ref.unit->GetPropertyIndex(ref.valueField);
                void* field = nullptr;
                if (index < 0 || !ref.unit->GetProperty(index, &field, nullptr) || field != ref.valueField)
                    index = -1;
            }
            if (index >= 0)
                forwards.push_back({uint8_t(ref.kind), unitIndex, index});
        }
        w.U32(uint32_t(forwards.size()));
        for (const SForward& f : forwards) {
            w.U8(f.kind);
            w.I32(f.unit);
            w.I32(f.index);
        }
    }

    w.U8(uint8_t(m_display));
    w.I32(m_flags);
    w.I32(m_templateCode);
    w.U8(uint8_t(m_lock));
    // The reader takes no geometry beyond the position page's range: a unit
    // moved past it is refused here, not written into a file that would not
    // open again.
    if (!GeometryInRange(*this)) {
        ctx.Fail(GeometryRangeError(*this));
        return false;
    }
    w.I32(m_width);
    w.I32(m_height);
    w.I32(m_x);
    w.I32(m_y);
    w.I32(m_linkId);
    w.I32(m_linkId2);
    // The name's length byte counts the terminating zero: 254 characters at most.
    if (m_name.size() > kMaxUnitName) {
        ctx.Fail("unit name of " + std::to_string(m_name.size())
                 + " bytes is longer than the 254 a unit record can hold");
        return false;
    }
    w.U8(uint8_t(m_name.size() + 1));
    w.Bytes(m_name);
    w.U8(0);
    w.U8(uint8_t(m_layoutMode));
    const SProportions& proportions = Proportions();
    w.Double(proportions.fx);
    w.Double(proportions.fy);
    w.Double(proportions.fw);
    w.Double(proportions.fh);
    WriteBinding(w, m_bindX, ctx);
    WriteBinding(w, m_bindY, ctx);
    WriteBinding(w, m_bindWidth, ctx);
    WriteBinding(w, m_bindHeight, ctx);
    return ctx.Ok();
}

int CUnit::GetSaveSize() const
{
    CByteWriter counter = CByteWriter::Counter();
    CUnitSaveContext ctx;
    if (!SaveToBuffer(counter, ctx))
        return -1;
    return int(counter.Size());
}

int CUnit::GetBindingSaveSize(const CUnitBinding& binding)
{
    if (binding.variable)
        return 4;
    return binding.Source() && IsWritableLink(binding) ? 13 : 8;
}

bool CUnit::IsWritableLink(const CUnitBinding& binding)
{
    CUnit* source = binding.Source();
    if (!source)
        return false;
    if (binding.Kind() != 0)
        return LinksToProperty(*source, binding.PropertyIndex());
    return IndexOfItem(source->m_items, binding.Item()) >= 0;
}

void CUnit::AddIndexFixup(CUnitSaveContext& ctx, size_t place, const CUnit* unit) { ctx.AddIndexFixup(place, unit); }

int CUnit::IndexOfUnit(const std::vector<const CUnit*>& list, const CUnit* unit)
{
    const auto it = std::find(list.begin(), list.end(), unit);
    return it == list.end() ? -1 : int(it - list.begin());
}

void CUnit::WriteString32(CByteWriter& w, const std::string& text)
{
    w.I32(int32_t(text.size()));
    w.Bytes(text);
}

void CUnit::WriteString8(CByteWriter& w, const std::string& text, CUnitSaveContext& ctx)
{
    if (text.size() > 255) {
        ctx.Fail("text of " + std::to_string(text.size()) + " bytes is longer than the 255 its length byte can hold");
        w.U8(0);
        return;
    }
    w.U8(uint8_t(text.size()));
    w.Bytes(text);
}

bool CUnit::ReadString32(CByteReader& r, std::string& out)
{
    const int32_t n = r.I32();
    if (!r.Ok())
        return false;
    if (n <= 0)
        return true;
    if (!r.CanHold(uint64_t(n), 1))
        return false;
    out = r.String(size_t(n));
    return r.Ok();
}

// ---- reading ---------------------------------------------------------------------

std::unique_ptr<CUnit> CUnit::ReadChildUnit(CByteReader& r, CUnitLoadContext& ctx)
{
    const size_t at = r.Pos();
    const uint32_t key = r.U32();
    if (!r.Ok())
        return nullptr;
    if (ctx.depth >= CUnitLoadContext::kMaxNesting) {
        r.Fail("unit records nested deeper than " + std::to_string(CUnitLoadContext::kMaxNesting)
               + " levels at offset " + std::to_string(at));
        return nullptr;
    }
    std::unique_ptr<CUnit> unit = MakeForRecord(ctx, key);
    if (!unit) {
        // A record carries no length: without its class the rest of the
        // buffer cannot be read, so the whole load fails here.
        r.Fail("unknown unit type key " + std::to_string(key) + " at offset " + std::to_string(at));
        return nullptr;
    }
    ctx.loadedUnits.push_back(unit.get());
    ++ctx.depth;
    const bool ok = unit->LoadFromBuffer(r, ctx);
    --ctx.depth;
    if (!ok || !r.Ok()) {
        if (r.Ok())
            r.Fail("unit record at offset " + std::to_string(at) + " could not be read");
        return nullptr;
    }
    return unit;
}

bool CUnit::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    m_dataVersion = r.U16();
    const unsigned version = m_dataVersion;

    const unsigned varCount = version >= 8 ? r.U16() : r.U8();
    if (!r.CanHold(varCount, kMinUnitRecord))
        return false;
    // The lists take room for what the record gives at once.
    m_vars.reserve(m_vars.size() + varCount);
    for (unsigned i = 0; i < varCount; ++i) {
        std::unique_ptr<CUnit> child = ReadChildUnit(r, ctx);
        if (!child)
            return false;
        m_vars.push_back(std::move(child));
    }
    const unsigned subCount = version >= 2 ? r.U16() : r.U8();
    if (!r.CanHold(subCount, kMinUnitRecord))
        return false;
    m_subUnits.reserve(m_subUnits.size() + subCount);
    for (unsigned i = 0; i < subCount; ++i) {
        std::unique_ptr<CUnit> child = ReadChildUnit(r, ctx);
        if (!child)
            return false;
        m_subUnits.push_back(std::move(child));
    }

    const uint32_t itemCount = version >= 4 ? r.U32() : r.U8();
    if (!r.CanHold(itemCount, version >= 4 ? kMinItemNew : kMinItemOld))
        return false;
    m_items.reserve(m_items.size() + itemCount);
    for (uint32_t i = 0; i < itemCount; ++i) {
        const uint16_t nameLength = r.U16();
        std::string name = r.TextField(nameLength);
        const int32_t kind = r.I32();
        if (!r.Ok())
            return false;
        auto created = std::make_unique<CUnitItem>();
        created->name = std::move(name);
        if (created->name.size() > kMaxItemName) {
            r.Fail("named item name of " + std::to_string(created->name.size()) + " bytes without its terminating zero");
            return false;
        }
        created->kind = kind;
        CUnitItem* item = AddItem(std::move(created));

        if (version >= 4) {
            const int32_t variable = r.I32();
            if (variable != -1) {
                ctx.itemSourceFixups.push_back({this, item, true, variable, -1});
            } else {
                const int32_t source = r.I32();
                if (source != -1) {
                    const uint8_t sourceKind = r.U8();
                    const int32_t index = r.I32();
                    item->sourceKind = sourceKind;
                    if (sourceKind != 0) {
                        item->sourcePropertyIndex = index;
                        ctx.itemSourceFixups.push_back({this, item, false, source, -1});
                    } else {
                        ctx.itemSourceFixups.push_back({this, item, false, source, index});
                    }
                }
            }
        } else {
            uint8_t b[5] = {};
            r.Bytes(b, 5);
            if (b[0] != 0xFF) {
                ctx.itemSourceFixups.push_back({this, item, true, b[0], -1});
            } else if (b[1] != 0xFF) {
                item->sourceKind = b[2];
                item->sourcePropertyIndex = b[3];
                ctx.itemSourceFixups.push_back({this, item, false, b[1], b[4]});
            }
        }

        const uint32_t forwardCount = version >= 4 ? r.U32() : r.U8();
        if (!r.CanHold(forwardCount, version >= 4 ? kForwardNew : kForwardOld))
            return false;
        item->forwards.reserve(std::max<size_t>(10, forwardCount));
        for (uint32_t f = 0; f < forwardCount; ++f) {
            CUnitRef ref;
            ref.kind = r.U8();
            const int32_t unitIndex = version >= 4 ? r.I32() : r.U8();
            const int32_t index = version >= 4 ? r.I32() : r.U8();
            item->forwards.push_back(ref);
            ctx.itemForwardFixups.push_back({this, item, item->forwards.size() - 1, unitIndex, index});
        }
        if (!r.Ok())
            return false;
    }

    m_display = r.U8();
    if (version >= 4)
        m_flags = r.I32();
    else if (version == 3)
        m_flags = r.U8();
    m_templateCode = r.I32();
    m_lock = r.U8();
    m_width = r.I32();
    m_height = r.I32();
    m_x = r.I32();
    m_y = r.I32();
    if (!r.Ok())
        return false;
    // A damaged file must not make the geometry overflow, nor draw a line of
    // two billion pixels.
    if (!GeometryInRange(*this)) {
        r.Fail(GeometryRangeError(*this));
        return false;
    }
    CommitGeometry();

    if (version >= 5) {
        m_linkId = r.I32();
        m_linkId2 = r.I32();
    }
    if (version >= 7) {
        const uint8_t nameLength = r.U8();
        m_name = r.TextField(nameLength);
        // The writer's limit: the length byte counts the terminating zero.
        if (r.Ok() && m_name.size() > kMaxUnitName) {
            r.Fail("unit name of " + std::to_string(m_name.size()) + " bytes without its terminating zero");
            return false;
        }
    }
    if (version >= 6) {
        m_layoutMode = r.U8();
        SProportions proportions;
        proportions.fx = r.Double();
        proportions.fy = r.Double();
        proportions.fw = r.Double();
        proportions.fh = r.Double();
        // Fractions of all zero bits are the part's defaults: it stays unmade.
        const bool zeros = std::bit_cast<uint64_t>(proportions.fx) == 0 && std::bit_cast<uint64_t>(proportions.fy) == 0
                           && std::bit_cast<uint64_t>(proportions.fw) == 0
                           && std::bit_cast<uint64_t>(proportions.fh) == 0;
        if (zeros)
            m_proportions.Reset();
        else
            EditProportions() = proportions;
    }
    ReadBinding(r, m_bindX, ctx);
    ReadBinding(r, m_bindY, ctx);
    ReadBinding(r, m_bindWidth, ctx);
    ReadBinding(r, m_bindHeight, ctx);
    return r.Ok();
}

bool CUnit::SkipBinding(CByteReader& r) const
{
    if (m_dataVersion < 4)
        return r.Skip(5);
    if (r.I32() != -1 || !r.Ok())
        return r.Ok();
    if (r.I32() == -1 || !r.Ok())
        return r.Ok();
    r.U8();
    r.I32();
    return r.Ok();
}

bool CUnit::ReadBinding(CByteReader& r, CUnitBinding& out, CUnitLoadContext& ctx) const
{
    // A binding on the stack is a reader's local, gone when the fix-ups run:
    // a fix-up queued for it would later write into whatever the stack then
    // holds. Readers read past a binding they do not keep with SkipBinding;
    // one that does not is read the same way here.
    if (IsOnThreadStack(&out)) {
        assert(!"a binding in a reader's frame");
        out.variable = nullptr;
        out.SetSource(nullptr);
        return SkipBinding(r);
    }
    if (m_dataVersion >= 4) {
        const int32_t variable = r.I32();
        if (!r.Ok())
            return false;
        if (variable != -1) {
            out.variable = nullptr;
            out.SetSource(nullptr);
            ctx.variableFixups.push_back({&out.variable, variable});
            return true;
        }
        out.variable = nullptr;
        out.SetSource(nullptr);
        const int32_t source = r.I32();
        if (!r.Ok())
            return false;
        if (source == -1)
            return true;
        const uint8_t kind = r.U8();
        const int32_t index = r.I32();
        if (!r.Ok())
            return false;
        out.SetKind(kind);
        if (kind != 0) {
            out.SetPropertyIndex(index);
            ctx.linkFixups.push_back({&out, source, -1});
        } else {
            ctx.linkFixups.push_back({&out, source, index});
        }
        return true;
    }

    // The 5-byte form of the first versions: variable index, source index,
    // kind, property or combined index, item index; 0xFF for "none".
    uint8_t b[5] = {};
    if (!r.Bytes(b, 5))
        return false;
    out.variable = nullptr;
    out.SetSource(nullptr);
    if (b[0] != 0xFF) {
        ctx.variableFixups.push_back({&out.variable, b[0]});
        return true;
    }
    if (b[1] == 0xFF)
        return true;
    out.SetKind(b[2]);
    out.SetPropertyIndex(b[3]);
    ctx.linkFixups.push_back({&out, b[1], b[2] == 0 ? b[3] : b[4]});
    return true;
}

// ---- resolution --------------------------------------------------------------------

bool CUnit::LinksToProperty(CUnit& unit, int index)
{
    return index >= 0 && unit.GetProperty(index, nullptr, nullptr);
}

void CUnit::ResolveUnitFixups(CUnitLoadContext& ctx)
{
    for (const auto& f : ctx.variableFixups)
        *f.place = ctx.UnitAt(f.unitIndex);
}

void CUnit::ResolveLinkFixups(CUnitLoadContext& ctx, const CUnit* topLevel)
{
    // The old form stores combined indexes (properties first, then items).
    const bool combined = topLevel && topLevel->m_dataVersion < 4;
    for (const auto& f : ctx.linkFixups) {
        CUnit* unit = ctx.UnitAt(f.unitIndex);
        f.binding->SetSource(nullptr);
        if (!unit)
            continue;
        // A link is kept only when the unit has what it names: a property
        // (kind 1) or a named item (kind 0). Anything else only a damaged
        // file holds; the binding is left unbound rather than pointing at
        // nothing (and written back with an index out of range).
        if (f.binding->Kind() != 0) {
            if (!LinksToProperty(*unit, f.binding->PropertyIndex()))
                continue;
        } else {
            int32_t index = f.itemIndex;
            if (combined)
                index -= unit->GetPropertyCount();
            CUnitItem* item = unit->ItemAt(index);
            if (!item)
                continue;
            f.binding->SetItem(item);
        }
        f.binding->SetSource(unit);
    }
}

void CUnit::ResolveItemSourceFixups(CUnitLoadContext& ctx)
{
    for (const auto& f : ctx.itemSourceFixups) {
        CUnit* unit = ctx.UnitAt(f.unitIndex);
        if (f.variable) {
            f.item->variable = unit;
            f.item->source = nullptr;
            continue;
        }
        // As for a binding's link: only a property or an item the unit has.
        f.item->variable = nullptr;
        f.item->source = nullptr;
        f.item->sourceItem = nullptr;
        if (!unit)
            continue;
        if (f.item->sourceKind != 0) {
            if (!LinksToProperty(*unit, f.item->sourcePropertyIndex))
                continue;
        } else {
            f.item->sourceItem = unit->ItemAt(f.itemIndex);
            if (!f.item->sourceItem)
                continue;
        }
        f.item->source = unit;
    }
}

void CUnit::ResolveItemForwardFixups(CUnitLoadContext& ctx)
{
    std::vector<CUnitItem*> damaged;
    for (const auto& f : ctx.itemForwardFixups) {
        CUnitRef& ref = f.item->forwards[f.forward];
        CUnit* unit = ctx.UnitAt(f.unitIndex);
        ref.unit = nullptr;
        ref.valueField = nullptr;
        ref.nestedUnit = nullptr;
        ref.nestedItem = nullptr;
        bool resolved = false;
        if (ref.IsItemForward()) {
            CUnitItem* nested = unit ? unit->ItemAt(f.index) : nullptr;
            if (nested) {
                ref.nestedUnit = unit;
                ref.nestedItem = nested;
                resolved = true;
            }
        } else {
            void* field = nullptr;
            if (unit && unit->GetProperty(f.index, &field, nullptr) && field) {
                ref.unit = unit;
                ref.valueField = field;
                resolved = true;
            }
        }
        if (!resolved)
            damaged.push_back(f.item);
    }
    // A forward that names no unit, property or item of the record cannot be
    // followed by anyone; such forwards only come from damaged files and are
    // dropped rather than left as traps for every later reader of the item.
    for (CUnitItem* item : damaged) {
        std::erase_if(item->forwards, [](const CUnitRef& ref) {
            return ref.IsItemForward() ? (!ref.nestedUnit || !ref.nestedItem) : (!ref.unit || !ref.valueField);
        });
    }
}
