#include "model/Pic.h"

#include "model/AppServices.h"
#include "model/CountedOnlyScope.h"
#include "model/DeviceOut.h"
#include "model/DownEncoders.h"
#include "model/PollDevices.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "platform/ByteWriter.h"
#include "units/data/UnitAlter.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitVar.h"

#include <algorithm>

// The compiled screen: the download copy of a screen with the compile steps,
// and its byte form with the units' download records and the devices' poll
// tables.

namespace {

// A damaged register count must not make one variable poll millions of
// addresses: no variable adds more address pairs than this.
constexpr int kMaxPollBits = 0x10000;

// The units of a screen's compiled form cannot outnumber its u16 count.
constexpr size_t kMaxCompiledUnits = 0xFFFF;

// The room a screen's bytes are written into on this thread: that of the
// largest screen written so far. A compile writes its screens and windows
// one after another, each into a block of this room, which the heap hands
// out again for the next, and keeps a copy of the screen's own size; a
// buffer grown from nothing for each screen took a dozen ever larger blocks
// and their copies per screen, which in a new process come from memory an
// open left in pieces or the system has yet to fault in.
thread_local size_t t_screenRoom = 0;

// The units of the trees left, sorted for the search.
using LiveUnits = std::vector<const CUnit*>;

bool IsLive(const LiveUnits& live, const CUnit* unit) { return std::binary_search(live.begin(), live.end(), unit); }

void CollectLiveUnits(const CUnit& unit, LiveUnits& live)
{
    live.push_back(&unit);
    for (const auto& u : unit.m_vars)
        CollectLiveUnits(*u, live);
    for (const auto& u : unit.m_subUnits)
        CollectLiveUnits(*u, live);
}

// After the steps have deleted units (unused variables, dissolved groups,
// dropped branches), nothing may still point at them: a binding, an item's own
// binding or a forward naming a deleted unit is cleared, so no later step or
// download writer follows a dangling pointer.
void ClearDeadReferences(CUnit& unit, const LiveUnits& live)
{
    for (auto& u : unit.m_vars)
        ClearDeadReferences(*u, live);
    for (auto& u : unit.m_subUnits)
        ClearDeadReferences(*u, live);
    const int count = unit.GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        void* field = nullptr;
        CUnitBinding* b = nullptr;
        if (!unit.GetProperty(i, &field, &b) || !b)
            continue;
        if (b->variable && !IsLive(live, b->variable))
            b->variable = nullptr;
        if (b->Source() && !IsLive(live, b->Source())) {
            b->SetSource(nullptr);
            b->SetItem(nullptr);
        }
    }
    for (auto& item : unit.m_items) {
        if (item->variable && !IsLive(live, item->variable))
            item->variable = nullptr;
        if (item->source && !IsLive(live, item->source)) {
            item->source = nullptr;
            item->sourceItem = nullptr;
        }
        for (CUnitRef& ref : item->forwards) {
            if (ref.unit && !IsLive(live, ref.unit)) {
                ref.unit = nullptr;
                ref.valueField = nullptr;
            }
            if (ref.nestedUnit && !IsLive(live, ref.nestedUnit)) {
                ref.nestedUnit = nullptr;
                ref.nestedItem = nullptr;
            }
        }
    }
}

// The poll variable order: port, virtual station, station, object, then the
// two address components as the u16 values the tables carry.
struct PollKey
{
    int32_t comNo, virtualStation, station;
    uint8_t objectType;
    uint16_t word, sub;
    auto operator<=>(const PollKey&) const = default;
};

PollKey KeyOf(const CUnitVar& v)
{
    const VarAddress& a = v.m_addr;
    const uint16_t word = a.SegValue.empty() ? 0 : uint16_t(a.SegValue[0]);
    const uint16_t sub = a.SegValue.size() > 1 ? uint16_t(a.SegValue[1]) : 0;
    return {a.ComNO, a.VirStaNO, a.StationNO, a.ObjectType, word, sub};
}

// Adds the pairs one variable polls: `bits` pairs from (word, sub), the
// sub-address counting up to n, the word stepping by inc. A pair goes in front
// of the first pair with a greater key (word * n + sub), unless a pair with
// the same key is there. Within one variable the keys mostly grow, and every
// pair in front of the last one placed has a key no greater than it, so the
// search for a greater key starts there.
void AddAddressPairs(std::vector<SPollAddress>& list, uint16_t word, uint16_t sub, int n, int bits, uint16_t inc)
{
    auto keyOf = [n](const SPollAddress& p) { return int64_t(p.word) * n + p.sub; };
    size_t from = 0;
    int64_t lastKey = -1;
    for (int i = 0; i < bits; ++i) {
        const SPollAddress pair{word, sub};
        const int64_t key = keyOf(pair);
        if (key <= lastKey)
            from = 0;
        size_t at = from;
        bool present = false;
        for (; at < list.size(); ++at) {
            const int64_t k = keyOf(list[at]);
            if (k == key) {
                present = true;
                break;
            }
            if (k > key)
                break;
        }
        if (!present)
            list.insert(list.begin() + std::ptrdiff_t(at), pair);
        from = at;
        lastKey = key;
        sub = uint16_t(sub + 1);
        if (sub == n) {
            word = uint16_t(word + inc);
            sub = 0;
        }
    }
}

void CollectBoundConditions(CUnit& unit, std::vector<CUnitAlter*>& out)
{
    for (auto& u : unit.m_vars)
        CollectBoundConditions(*u, out);
    for (auto& u : unit.m_subUnits)
        CollectBoundConditions(*u, out);
    if (auto* alter = dynamic_cast<CUnitAlter*>(&unit); alter && alter->IsBound())
        out.push_back(alter);
}

// What a condition that folded to a constant leaves of its unit.
std::string ConstantConditionNote(const CUnitAlter& alter)
{
    const int live = alter.LiveIndex();
    const bool isIf = dynamic_cast<const CUnitAlterIf*>(&alter) != nullptr;
    std::string kept;
    if (live < 0 || size_t(live) >= alter.m_subUnits.size())
        kept = "nothing of it is kept";
    else if (isIf)
        kept = std::string("only its ") + (live == 0 ? "first" : "second") + " alternative is kept";
    else
        kept = "only its alternative " + std::to_string(live) + " is kept";
    return "its condition is a constant when compiled (" + std::string(isIf ? (live == 0 ? "on" : "off")
                                                                            : std::to_string(live))
           + "), so the panel never evaluates it: " + kept + ".";
}

} // namespace

// ---- the download copy ---------------------------------------------------------

void CPic::FoldUnitBindings(CUnit& unit)
{
    for (auto& u : unit.m_vars)
        FoldUnitBindings(*u);
    for (auto& u : unit.m_subUnits)
        FoldUnitBindings(*u);
    unit.FoldConstantBindings();
}

void CPic::ReduceUnit(std::unique_ptr<CUnit> unit, bool convertStatePictures, UnitList& out,
                      CUnitCompileContext* ctx)
{
    if (!unit)
        return;
    std::vector<CUnitAlter*> conditions;
    if (ctx)
        CollectBoundConditions(*unit, conditions);
    FoldUnitBindings(*unit);
    for (CUnitAlter* alter : conditions)
        if (!alter->IsBound())
            ctx->WarnUnit(*alter, ConstantConditionNote(*alter));
    unit->ResolveItemBindings();
    std::vector<CUnit*> dead;
    unit->CollectDeadBranches(dead);
    unit->UnlinkBindingsTo(dead);
    std::vector<CUnit*> bound;
    unit->CollectBoundVariables(bound);
    unit->DeleteUnreferencedVariables(bound);

    const size_t first = out.size();
    if (unit->m_items.empty()) {
        CUnit* self = unit.get();
        self->Flatten(unit, out);
        if (convertStatePictures)
            for (size_t i = first; i < out.size(); ++i)
                out[i]->ConvertStatePictures();
    } else {
        CUnit* self = unit.get();
        if (self->Simplify(unit) && unit) {
            if (convertStatePictures)
                unit->ConvertStatePictures();
            out.push_back(std::move(unit));
        }
    }

    LiveUnits live;
    for (size_t i = first; i < out.size(); ++i)
        CollectLiveUnits(*out[i], live);
    std::sort(live.begin(), live.end());
    for (size_t i = first; i < out.size(); ++i)
        ClearDeadReferences(*out[i], live);
}

std::unique_ptr<CPic> CPic::BuildDownloadCopy(std::vector<uint16_t>& windowNumbers, CUnitCompileContext& ctx,
                                              std::string* error) const
{
    auto copy = std::make_unique<CPic>();
    for (const auto& unit : m_units) {
        std::string why;
        std::unique_ptr<CUnit> clone = ctx.copyUnitsMemberwise ? unit->Clone() : nullptr;
        if (!clone)
            clone = AppServices().CloneUnit(*unit, &why);
        if (!clone) {
            if (error)
                *error = "screen " + std::to_string(m_number) + ": a unit cannot be copied for the download (" + why
                         + ")";
            return nullptr;
        }
        ReduceUnit(std::move(clone), ctx.g_ConvertStatePictures, copy->m_units, &ctx);
    }
    FinishDownloadCopy(*copy, windowNumbers);
    return copy;
}

std::unique_ptr<CPic> CPic::TakeDownloadCopy(std::vector<uint16_t>& windowNumbers, CUnitCompileContext& ctx)
{
    auto copy = std::make_unique<CPic>();
    UnitList units = std::move(m_units);
    m_units.clear();
    for (auto& unit : units)
        ReduceUnit(std::move(unit), ctx.g_ConvertStatePictures, copy->m_units, &ctx);
    FinishDownloadCopy(*copy, windowNumbers);
    return copy;
}

void CPic::FinishDownloadCopy(CPic& copy, std::vector<uint16_t>& windowNumbers) const
{
    copy.m_number = m_number;
    copy.m_height = m_height;
    copy.m_width = m_width;
    copy.m_background = m_background;
    copy.m_display = m_display;
    for (auto& u : copy.m_units)
        u->GatherWindowNumbers(windowNumbers);
}

// ---- poll tables ------------------------------------------------------------------

void CPic::CollectPollVariables(std::vector<CUnitVar*>& sorted) const
{
    sorted.clear();
    for (const auto& unit : m_units) {
        std::vector<CUnit*> read;
        unit->CollectReadVariables(read);
        for (CUnit* u : read) {
            // Only device addresses are polled; a panel address never is.
            auto* v = dynamic_cast<CUnitVar*>(u);
            if (v && v->m_addr.IsOut != 0)
                sorted.push_back(v);
        }
    }
    // Equal keys keep their collection order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CUnitVar* a, const CUnitVar* b) { return KeyOf(*a) < KeyOf(*b); });
}

void CPic::BuildPollTables(CUnitCompileContext& ctx) const
{
    const SPollDevices& devices = ctx.pollDevices;
    const std::vector<CDeviceOut*> tables = devices.TableDevices(ctx.g_PcSimulationBuild);
    std::vector<CUnitVar*> sorted;
    CollectPollVariables(sorted);
    for (CUnitVar* v : sorted) {
        CDeviceOut* device = devices.DeviceOfPort(v->m_addr.ComNO);
        // A device whose table this build does not write (a network device
        // outside a PC simulation build) gets no addresses either: they would
        // stay in its frames and reach the next screen that writes its table.
        if (!device || std::find(tables.begin(), tables.end(), device) == tables.end())
            continue;
        CDeviceFrame* frame = device->AddAddressToFrames(v->m_addr.VirStaNO, v->m_addr.StationNO, v->m_addr.ObjectType);
        if (!frame)
            continue;
        const PollKey key = KeyOf(*v);
        int n = v->GetSubAddressCount();
        if (n == 0)
            n = v->GetRegisterBitLength();
        const int bits = std::clamp(v->GetBitSize(), 0, kMaxPollBits);
        AddAddressPairs(frame->addresses, key.word, key.sub, n, bits, v->GetObjNoIncrement());
    }
}

// ---- the compiled screen -----------------------------------------------------------

namespace {

std::vector<CUnit*> WritingOrder(const CPic::UnitList& units)
{
    // Hidden units first (the panel sets them up before it shows the others),
    // then the rest, each group in list order.
    std::vector<CUnit*> order;
    std::vector<CUnit*> waiting;
    const size_t count = std::min(units.size(), kMaxCompiledUnits);
    for (size_t i = 0; i < count; ++i) {
        CUnit* u = units[i].get();
        if (u->m_flags & CUnit::kFlagHidden)
            order.push_back(u);
        else
            waiting.push_back(u);
    }
    order.insert(order.end(), waiting.begin(), waiting.end());
    return order;
}

int ColorSize(const PanelFormat& panel)
{
    CByteWriter counter = CByteWriter::Counter();
    WriteDownColor(counter, 0, panel);
    return int(counter.Size());
}

} // namespace

void CPic::WriteUnitIndexes(CByteWriter& w, const CUnitDownloadContext& record) { record.ResolveIndexFixups(w); }

// A screen's compiled size is the compiler's work, as its download is; the tree node only
// forwards to its screen.
int CTreeNode::GetCompiledSize(CUnitCompileContext& ctx) const
{
    return IsLeaf() && m_pic ? m_pic->GetCompiledSize(ctx) : 0;
}

int CPic::GetCompiledSize(CUnitCompileContext& ctx)
{
    // The frame indexes hold this screen's addresses only.
    for (CDeviceOut* d : ctx.pollDevices.AllDevices())
        if (d)
            d->ClearFrames();
    int64_t size = ColorSize(ctx.Panel()) + 2;
    for (CUnit* u : WritingOrder(m_units))
        size += 2 + u->GetDownloadSize(ctx);
    BuildPollTables(ctx);
    for (CDeviceOut* d : ctx.pollDevices.TableDevices(ctx.g_PcSimulationBuild)) {
        if (d)
            d->FrameForm();
        size += d ? d->GetPollTableSize() : 2;
    }
    return int(size);
}

std::vector<uint8_t> CPic::CompileToBuffer(CUnitCompileContext& ctx)
{
    // The poll tables first, as the size pass finds them; then every record
    // is written once, straight into the screen's bytes.
    for (CDeviceOut* d : ctx.pollDevices.AllDevices())
        if (d)
            d->ClearFrames();
    BuildPollTables(ctx);
    const std::vector<CDeviceOut*> tables = ctx.pollDevices.TableDevices(ctx.g_PcSimulationBuild);
    for (CDeviceOut* d : tables)
        if (d)
            d->FrameForm();
    CByteWriter w;
    w.Reserve(t_screenRoom);
    WriteDownColor(w, m_background, ctx.Panel());
    const std::vector<CUnit*> order = WritingOrder(m_units);
    w.U16(uint16_t(order.size()));
    // The C-code actions written into these bytes may leave their numbers
    // for later (the caller places the bytes).
    struct SScreenWriter
    {
        CUnitCompileContext& ctx;
        ~SScreenWriter() { ctx.codeScreenWriter = nullptr; }
    } screenWriter{ctx};
    ctx.codeScreenWriter = ctx.deferCodeChecks ? &w : nullptr;
    for (CUnit* u : order) {
        // The entry is 2 + the record's size: the record, then zeros for the
        // bytes its size counts but its writer leaves out.
        w.U16(u->GetUnitCount());
        CUnitDownloadContext record(ctx);
        CCountedOnlyScope countedOnly(record);
        u->WriteDownloadRecord(w, record);
        WriteUnitIndexes(w, record);
        w.Fill(countedOnly.Bytes());
    }
    for (CDeviceOut* d : tables) {
        if (d)
            d->WriteFrames(w);
        else
            w.U16(0);
    }
    for (CDeviceOut* d : ctx.pollDevices.AllDevices())
        if (d)
            d->ClearFrames();
    std::vector<uint8_t> bytes(w.Buffer().begin(), w.Buffer().end());
    t_screenRoom = std::max(t_screenRoom, bytes.size());
    return bytes;
}
