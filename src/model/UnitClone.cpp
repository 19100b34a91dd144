#include "model/Unit.h"

#include <algorithm>
#include <string>
#include <cstdint>
#include <typeinfo>
#include <utility>

namespace {

// Names are written with a terminating zero and read up to the first one.
std::string TextBeforeZero(const std::string& text)
{
    const size_t end = text.find('\0');
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

// The member-wise copy of a unit tree. It must give what the unit record
// gives (UnitProjectRecord.cpp): the record names units by their place in a
// pre-order walk of the tree (variables list before members), so a reference
// to a unit outside the tree reads back as none, and a forward is written
// only when its unit was written before the item (the unit itself, the
// units before it and its own children).

CUnit::CUnit(const CUnit& other)
    : m_flags(other.m_flags),
      m_display(other.m_display),
      // Set by writing a download record, which a read unit has not done.
      m_dynamic(0),
      m_lock(other.m_lock),
      m_x(other.m_x),
      m_y(other.m_y),
      m_width(other.m_width),
      m_height(other.m_height),
      m_linkId(other.m_linkId),
      m_linkId2(other.m_linkId2),
      m_name(TextBeforeZero(other.m_name)),
      m_templateCode(other.m_templateCode),
      m_bindX(other.m_bindX),
      m_bindY(other.m_bindY),
      m_bindWidth(other.m_bindWidth),
      m_bindHeight(other.m_bindHeight),
      m_proportions(other.m_proportions),
      m_layoutMode(uint8_t(other.m_layoutMode)),
      m_dataVersion(kDataVersion)
{
    // The record stores these in a byte.
    m_display = uint8_t(m_display);
    m_lock = uint8_t(m_lock);
    // The reader commits the geometry it reads.
    m_savedX = m_x;
    m_savedY = m_y;
    m_savedWidth = m_width;
    m_savedHeight = m_height;
}

std::unique_ptr<CUnit> CUnit::CopySelf() const { return nullptr; }

void CUnit::FinishCopy() {}

void CUnit::CollectBindings(std::vector<CUnitBinding*>& out)
{
    out.push_back(&m_bindX);
    out.push_back(&m_bindY);
    out.push_back(&m_bindWidth);
    out.push_back(&m_bindHeight);
    const int count = GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        void* field = nullptr;
        CUnitBinding* b = nullptr;
        if (GetProperty(i, &field, &b) && b)
            out.push_back(b);
    }
}

std::unique_ptr<CUnit> CUnit::Clone() const
{
    // Units of the source tree in record order with their copies, and where
    // each unit's own subtree ends in that order.
    struct SPlace
    {
        const CUnit* source;
        CUnit* copy;
        size_t end;
    };
    std::vector<SPlace> places;

    struct SCopier
    {
        std::vector<SPlace>& places;
        bool CopyList(const UnitList& from, UnitList& to)
        {
            to.reserve(from.size());
            for (const auto& u : from) {
                std::unique_ptr<CUnit> c = Copy(*u);
                if (!c)
                    return false;
                to.push_back(std::move(c));
            }
            return true;
        }
        std::unique_ptr<CUnit> Copy(const CUnit& source)
        {
            std::unique_ptr<CUnit> copy = source.CopySelf();
            if (!copy)
                return nullptr;
            // A class that inherits its base's copy has none of its own.
            const CUnit& made = *copy;
            if (typeid(made) != typeid(source))
                return nullptr;
            const size_t at = places.size();
            places.push_back({&source, copy.get(), at + 1});
            if (!source.RecordKeepsLists()) {
                copy->FinishCopy();
                return copy;
            }
            if (!CopyList(source.m_vars, copy->m_vars) || !CopyList(source.m_subUnits, copy->m_subUnits))
                return nullptr;
            places[at].end = places.size();
            copy->m_items.reserve(source.m_items.size());
            for (const auto& item : source.m_items) {
                // Its references are set once the whole tree is copied.
                auto fresh = std::make_unique<CUnitItem>();
                fresh->name = TextBeforeZero(item->name);
                fresh->kind = item->kind;
                copy->m_items.push_back(std::move(fresh));
            }
            copy->FinishCopy();
            return copy;
        }
    };
    std::unique_ptr<CUnit> top = SCopier{places}.Copy(*this);
    if (!top)
        return nullptr;

    // Source unit -> its place, searched by address.
    std::vector<std::pair<const CUnit*, size_t>> order;
    order.reserve(places.size());
    for (size_t i = 0; i < places.size(); ++i)
        order.emplace_back(places[i].source, i);
    std::sort(order.begin(), order.end());
    auto placeOf = [&](const CUnit* u) -> const SPlace* {
        if (!u)
            return nullptr;
        const auto it = std::lower_bound(order.begin(), order.end(), std::pair<const CUnit*, size_t>(u, 0));
        return it != order.end() && it->first == u ? &places[it->second] : nullptr;
    };
    auto copyOf = [&](const CUnit* u) -> CUnit* {
        const SPlace* p = placeOf(u);
        return p ? p->copy : nullptr;
    };
    // The item at the same place in the copy of the unit whose table holds it.
    auto itemIn = [](const CUnit* source, const CUnit* copy, const CUnitItem* item) -> CUnitItem* {
        return copy ? copy->ItemAt(source ? IndexOfItem(source->m_items, item) : -1) : nullptr;
    };

    std::vector<CUnitBinding*> bindings;
    for (const SPlace& place : places) {
        CUnit& copy = *place.copy;

        // Bindings as the record keeps them: a variable alone, or a source
        // with its kind and either its property index or its item.
        bindings.clear();
        copy.CollectBindings(bindings);
        std::sort(bindings.begin(), bindings.end());
        bindings.erase(std::unique(bindings.begin(), bindings.end()), bindings.end());
        for (CUnitBinding* b : bindings) {
            CUnitBinding kept;
            if (b->variable) {
                kept.variable = copyOf(b->variable);
            } else if (const CUnit* source = b->Source(); source && IsWritableLink(*b)) {
                const int kind = uint8_t(b->Kind());
                kept.SetKind(kind);
                if (kind != 0)
                    kept.SetPropertyIndex(b->PropertyIndex());
                // The record keeps a link only to a unit of the tree that has
                // the property or item it names.
                CUnit* target = copyOf(source);
                if (target && kind != 0 && LinksToProperty(*target, b->PropertyIndex()))
                    kept.SetSource(target);
                CUnitItem* item = target && kind == 0 ? itemIn(source, target, b->Item()) : nullptr;
                if (item) {
                    kept.SetItem(item);
                    kept.SetSource(target);
                }
            } else if (source) {
                // Written as no link at all.
                kept = CUnitBinding();
            }
            *b = std::move(kept);
        }

        const CUnit& from = *place.source;
        for (size_t i = 0; i < copy.m_items.size(); ++i) {
            const CUnitItem& src = *from.m_items[i];
            CUnitItem& item = *copy.m_items[i];
            if (src.variable) {
                item.variable = copyOf(src.variable);
            } else if (src.source && IsWritableLink(src.Binding())) {
                item.sourceKind = uint8_t(src.sourceKind);
                if (item.sourceKind != 0)
                    item.sourcePropertyIndex = src.sourcePropertyIndex;
                CUnit* target = copyOf(src.source);
                if (target && item.sourceKind != 0 && LinksToProperty(*target, item.sourcePropertyIndex))
                    item.source = target;
                if (target && item.sourceKind == 0) {
                    item.sourceItem = itemIn(src.source, target, src.sourceItem);
                    if (item.sourceItem)
                        item.source = target;
                }
            }

            // A forward survives when its unit was written before the item
            // and still has the property or item it names.
            item.forwards.reserve(src.forwards.size());
            for (const CUnitRef& ref : src.forwards) {
                CUnitRef kept;
                kept.kind = uint8_t(ref.kind);
                const CUnit* unit = kept.IsItemForward() ? ref.nestedUnit : ref.unit;
                const SPlace* p = placeOf(unit);
                if (!p || size_t(p - places.data()) >= place.end)
                    continue;
                if (kept.IsItemForward()) {
                    kept.nestedItem = itemIn(unit, p->copy, ref.nestedItem);
                    if (!kept.nestedItem)
                        continue;
                    kept.nestedUnit = p->copy;
                } else {
                    void* field = nullptr;
                    const int index = unit->GetPropertyIndex(ref.valueField);
                    if (!p->copy->GetProperty(index, &field, nullptr) || !field)
                        continue;
                    kept.unit = p->copy;
                    kept.valueField = field;
                }
                item.forwards.push_back(kept);
            }
        }
    }
    return top;
}
