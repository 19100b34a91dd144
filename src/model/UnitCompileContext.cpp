/*
 * Keeps the shared state of one compile in step: one panel format for the picture pool and the
 * colour reduction, notes without repeats, and a cache of rendered pictures and bytes. For a
 * picture the order is PictureKey, then FindRenderedPicture, and on a miss a render followed by
 * NoteRenderedPicture. PlaceDeferredCodes has to run between two screens, because it gives its
 * bytes to whatever deferred code has none yet.
 */
#include "model/UnitCompileContext.h"

#include "model/Unit.h"
#include "model/UnitBinding.h"
#include "model/UnitRecord.h"

#include <algorithm>
#include <cctype>

void CUnitCompileContext::SetPanel(const PanelFormat& panel)
{
    m_panel = panel;
    g_PicturePool.SetPanel(panel);
    quantizer.SetPanel(panel);
    // A 256-colour palette is searched through the nearest-colour buckets,
    // as the application's own quantizer does.
    if (panel.g_PanelPalette.size() == 256)
        quantizer.BuildColorBuckets();
}

bool CUnitCompileContext::IsChineseFontTemplate(int32_t templateCode)
{
    // The type is in the low 16 bits, so 0x0001003E counts as 0x3E whatever its upper half holds.
    const int type = templateCode & 0xFFFF;
    return type == 0x3E || type == 0x44 || type == 0x46;
}

void CUnitCompileContext::NoteTemplateFont(int32_t templateCode)
{
    if (!IsChineseFontTemplate(templateCode))
        return;
    // Compared in capitals, so "Chinese" matches too; the cast keeps toupper defined for bytes
    // above 0x7F.
    std::string upper = languageName;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "CHINESE")
        g_ChineseFontNeeded = true;
}

void CUnitCompileContext::Warn(const std::string& text)
{
    if (std::find(unitWarnings.begin(), unitWarnings.end(), text) == unitWarnings.end())
        unitWarnings.push_back(text);
}

bool CUnitCompileContext::WarnAt(size_t index, const std::string& text)
{
    if (std::find(unitWarnings.begin(), unitWarnings.end(), text) != unitWarnings.end())
        return false;
    // An index past the end is clamped: with 3 notes, index 7 becomes 3 and the text goes last.
    unitWarnings.insert(unitWarnings.begin() + std::ptrdiff_t(std::min(index, unitWarnings.size())), text);
    return true;
}

void CUnitCompileContext::PlaceDeferredCodes(std::vector<uint8_t>& bytes)
{
    for (SDeferredCode& deferred : deferredCodes)
        if (!deferred.bytes)
            deferred.bytes = &bytes;
}

std::string CUnitCompileContext::DescribeUnit(const CUnit& unit) const
{
    std::string who = unit.GetTypeName();
    if (!unit.m_name.empty())
        who += " \"" + unit.m_name + "\"";
    who += " at (" + std::to_string(unit.m_x) + ", " + std::to_string(unit.m_y) + ")";
    return (place.empty() ? std::string() : place + ", ") + who;
}

void CUnitCompileContext::WarnUnit(const CUnit& unit, const std::string& text)
{
    Warn(DescribeUnit(unit) + ": " + text);
}

bool CUnitCompileContext::PictureKey(CUnit& unit, std::string_view what, std::string& key) const
{
    if (!renderPicturesOnce || !unit.m_subUnits.empty() || !unit.m_vars.empty())
        return false;
    // A bound property draws what its source gives, which the record does
    // not hold.
    const int count = unit.GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        void* field = nullptr;
        CUnitBinding* binding = nullptr;
        if (unit.GetProperty(i, &field, &binding) && binding && binding->IsBound())
            return false;
    }
    const std::vector<uint8_t> record = CUnitRecord::ToBytes(unit);
    if (record.empty())
        return false;
    // The zero byte parts `what` from the record, so that "ab" with "c" and "a" with "bc" give
    // different keys, as long as `what` holds no zero itself.
    key.assign(what);
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(record.data()), record.size());
    return true;
}

const int* CUnitCompileContext::FindRenderedPicture(const std::string& key) const
{
    // The pointer leads into the map; it outlives later insertions, since unordered_map elements
    // stay in place on a rehash.
    const auto found = m_renderedPictures.find(key);
    return found == m_renderedPictures.end() ? nullptr : &found->second;
}

void CUnitCompileContext::NoteRenderedPicture(std::string key, int index)
{
    // emplace keeps the first index when the key is there already.
    m_renderedPictures.emplace(std::move(key), index);
}

const std::vector<uint8_t>* CUnitCompileContext::FindRenderedBytes(const std::string& key) const
{
    if (!renderPicturesOnce)
        return nullptr;
    const auto found = m_renderedBytes.find(key);
    return found == m_renderedBytes.end() ? nullptr : &found->second;
}

void CUnitCompileContext::NoteRenderedBytes(std::string key, std::vector<uint8_t> bytes)
{
    if (renderPicturesOnce)
        m_renderedBytes.emplace(std::move(key), std::move(bytes));
}
