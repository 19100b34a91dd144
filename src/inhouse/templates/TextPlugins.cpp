/*
 * Registers one plug-in per text shape and runs its dialog. Each opening builds a
 * CTextTemplateEdit on the unit, which looks up the named parts, reads them into m_values and
 * m_colours and keeps a snapshot. Run hands the pages pointers to those members and to fields of
 * the unit itself. Sync then compares everything with the snapshot and, on a difference, lets
 * Write carry the settings to the parts that depend on them. The edit borrows the unit, so both
 * must outlive the sheet.
 */
#include "inhouse/templates/TemplatePlugins.h"

#include "inhouse/templates/TemplateParts.h"
#include "inhouse/templates/TextParts.h"
#include "inhouse/templates/TextTemplateSetup.h"
#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/PageFontCommonExSetup.h"
#include "model/PageObjectCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/TemplatePlugin.h"
#include "model/TemplatePluginRegistry.h"
#include "model/UnitGroup.h"
#include "model/UnitRecord.h"
#include "model/UnitRecordLayout.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "units/actions/UnitActInputdata.h"
#include "units/actions/UnitActPassword.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActRtc.h"
#include "units/data/UnitAlter.h"
#include "units/data/UnitArray.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarWrite.h"

#include <QObject>

#include <algorithm>
#include <bit>
#include <cmath>

// The plug-ins of the text templates: one dialog per shape of element (see
// TextParts.h). Each gathers the element's settings from its named parts,
// shows the family page with the address, font, colour and position pages,
// and after an apply writes the settings back into every part that carries
// them (the pressed look follows the display, the variable that receives an
// entry follows the address shown, the rows of a block follow the first).

namespace {

using namespace TextParts;

// Chooses the branch Write takes and the sections Run offers; within a shape, the parts actually
// found decide the rest. ValueText, for instance, serves both a SWITCH of texts and an option
// list.
enum class EShape { Text, BitText, ValueText, NumericDisplay, AsciiDisplay, NumericInput, AsciiInput, PasswordInput, Clock };

// Sheet captions by template type (strings of the family's range, and the
// English name where the language has none).
struct SCaption
{
    // Compared with the low 16 bits of the unit's m_templateCode.
    unsigned type;
    int id;
    const char* name;
};
constexpr SCaption kCaptions[] = {
    {112, 61230, "Static Text"},   {113, 61231, "Dynamic Text"},      {114, 61232, "Text by Value"},
    {115, 61232, "Text by Value"}, {10, 61233, "Message Display"},    {16, 61234, "Option List"},
    {116, 61235, "Numeric Display"}, {117, 61236, "Warning Display"}, {102, 61237, "Data Block Display"},
    {118, 61238, "ASCII Display"}, {108, 61239, "Numeric Input"},     {119, 61240, "Data Input"},
    {121, 61241, "ASCII Input"},   {122, 61242, "Chinese Input"},     {103, 61243, "Text Input"},
    {26, 61244, "Password Input"}, {69, 61245, "Date Display"},       {93, 61246, "Time Display"},
    {70, 61247, "Clock Setting"},
};
constexpr int kPageCaption = 61224;
constexpr int kNormalRange = 61220;
constexpr int kWarningColour = 61221;
constexpr int kPressedText = 61222;
constexpr int kPressedBack = 61223;
// Names of the colours and of the transparency.
constexpr int kTextColour = 61225;
constexpr int kBackColour = 136;
constexpr int kTransparent = 61226;

QString Str(int id) { return CCodePage::ToQString(UnitServices().LoadString(id)); }

QString CaptionOf(const CUnit& unit)
{
    // The upper bits of the code are ignored: 0x00010070 gives 0x70, which is 112 and finds
    // "Static Text". A type missing from the table gets the general caption.
    const unsigned type = unsigned(unit.m_templateCode) & 0xFFFFu;
    for (const SCaption& c : kCaptions) {
        if (c.type != type)
            continue;
        const QString text = Str(c.id);
        return text.isEmpty() ? QString::fromLatin1(c.name) : text;
    }
    const QString text = Str(kPageCaption);
    return text.isEmpty() ? QStringLiteral("Settings") : text;
}

// Null when no part has the name, and also when the first part with that name is of another class;
// the search does not go on to a later one.
template <typename T> T* Part(CUnit& root, const char* name) { return dynamic_cast<T*>(FindTemplatePart(root, name)); }

// The i-th member as a T, null when the index is past the end or the member is of another class,
// so callers test only the result.
template <typename T> T* Child(CUnit& unit, size_t i)
{
    return i < unit.m_subUnits.size() ? dynamic_cast<T*>(unit.m_subUnits[i].get()) : nullptr;
}

// Font, effects and alignment of one text given to another; the colours too
// when asked.
void CopyLook(const CUnitText& from, CUnitText& to, bool colours)
{
    // Text, width and number format are left out, because callers set those separately for each
    // text.
    to.m_font = from.m_font;
    to.m_effects = from.m_effects;
    to.m_systemFont = from.m_systemFont;
    to.m_hAlign = from.m_hAlign;
    to.m_vAlign = from.m_vAlign;
    if (colours) {
        to.m_textColor = from.m_textColor;
        to.m_backColor = from.m_backColor;
        to.m_transparent = from.m_transparent;
    }
}

// What a display shows of its value.
void CopyNumber(const CUnitText& from, CUnitText& to)
{
    to.m_format = from.m_format;
    to.m_textWidth = from.m_textWidth;
    to.m_decimals = from.m_decimals;
    to.m_leadingZeros = from.m_leadingZeros;
    to.m_displayMode = from.m_displayMode;
    to.m_timeFormat = from.m_timeFormat;
}

// Copies the address except for what ADDR_UNITKEY covers. A null on either side, or the same
// variable twice, does nothing, so results of Part can be passed in untested.
void FollowAddress(const CUnitVar* from, CUnitVar* to)
{
    if (from && to && from != to)
        to->CopyAddress(from, ADDR_ALL_MASK & ~ADDR_UNITKEY);
}

// A limit of a range check in its number format.
double LimitOf(const CUnitActRange& range, int32_t bits)
{
    // Limits are kept as 32 raw bits whatever the format: 0x3F800000 is 1.0 in a float check, but
    // 1065353216 in an integer one.
    return range.IsFloat() ? double(std::bit_cast<float>(bits)) : double(bits);
}

// The reverse of LimitOf. Infinite and NaN input becomes 0 in either format.
int32_t LimitBits(bool isFloat, double value)
{
    if (isFloat)
        return std::bit_cast<int32_t>(float(std::isfinite(value) ? value : 0.0));
    if (!std::isfinite(value))
        return 0;
    // Clamped before rounding so the result fits 32 bits: 3000000000 becomes 2147483647, and 2.5
    // rounds to 3.
    return int32_t(std::llround(std::clamp(value, -2147483648.0, 2147483647.0)));
}

// Makes `list` hold `count` units, adding copies of its last one, each
// `step` pixels below the one before it; true when it took away or added
// one.
bool ResizeRows(CUnit& owner, size_t count, int step)
{
    // Without a row there is nothing to copy, and a count of 0 is refused so that one row stays as
    // the model for later ones.
    if (owner.m_subUnits.empty() || count == 0)
        return false;
    const size_t before = owner.m_subUnits.size();
    while (owner.m_subUnits.size() > count)
        owner.m_subUnits.pop_back();
    while (owner.m_subUnits.size() < count) {
        // The newest row is cloned each time, so the offsets add up: with the last row at y 100
        // and a step of 20, the new ones land at 120 and 140.
        std::unique_ptr<CUnit> copy = AppServices().CloneUnit(*owner.m_subUnits.back());
        // A failed clone ends the growth early. The list may then be shorter than `count`, which
        // is why the loops in Write test the number of members as well as the number of texts.
        if (!copy)
            break;
        copy->CommitGeometry();
        copy->TrackMove(nullptr, QPoint(0, 0), QPoint(0, step));
        copy->CommitGeometry();
        owner.AddSubUnit(std::move(copy));
    }
    return owner.m_subUnits.size() != before;
}

// A group stretches over its members, once rows were taken away or added:
// a group sized on the position page keeps the height typed, though its
// rows, scaled to it, may end a pixel short of it.
void FitGroup(CUnit& group)
{
    // Starts at the group's own top, so an empty group gets height 0. Heights may be negative,
    // hence the abs below. A group at y 50 whose lowest member starts at 110 and is 20 high
    // becomes 80 high.
    int bottom = group.m_y;
    for (const auto& member : group.m_subUnits)
        bottom = std::max(bottom, member->m_y + std::abs(member->m_height));
    group.m_height = bottom - group.m_y;
    group.CommitGeometry();
}

// One dialog run on one template unit.
class CTextTemplateEdit
{
public:
    // Find must come first, since Read works through the pointers it sets. The snapshot is taken
    // last, so that Sync measures changes from the state the dialog opened with.
    CTextTemplateEdit(CUnit& root, EShape shape)
        : m_root(root)
        , m_shape(shape)
    {
        Find();
        Read();
        m_read = m_values;
        m_readColours = m_colours;
        m_bytes = CUnitRecord::ToBytes(m_root);
    }

    void Run(CWnd* parent);

private:
    // The two entries of the colour array, unpacked so the colour page can edit them as plain
    // numbers. Write packs them back.
    struct SColours
    {
        uint32_t warning = 0;
        uint32_t normal = 0;
        bool operator==(const SColours&) const = default;
    };

    void Find();
    void Read();
    void Write();
    // Writes the values back when something was changed on a page.
    void Sync();
    // Whether the unit, given `values`, can still be written to a file:
    // tried on a copy, the unit itself stays as it is.
    bool Fits(const STextTemplateValues& values) const;
    std::vector<CUnitText*> Rows() const;

    // The tree is borrowed, and the part pointers below lead into it. They are looked up once, so
    // a part they point to must not be deleted while this object is in use. ResizeRows removes
    // units from the back and leaves at least one.
    CUnit& m_root;
    EShape m_shape;
    CUnitText* m_display = nullptr;
    CUnitText* m_pressed = nullptr;
    CUnitVar* m_value = nullptr;
    CUnitVar* m_condition = nullptr;
    CUnitKey* m_key = nullptr;
    CUnitAlter* m_texts = nullptr;
    CUnitGroup* m_options = nullptr;
    CUnitGroup* m_block = nullptr;
    CUnitActRange* m_limits = nullptr;
    CUnitArray* m_colourArray = nullptr;
    // m_values is what the family page edits; m_read is its state at the last write, or at
    // opening.
    STextTemplateValues m_values, m_read;
    SColours m_colours, m_readColours;
    // The unit's serialised form at the same moment, which reveals edits made directly in the
    // unit's fields.
    std::vector<uint8_t> m_bytes;
};

void CTextTemplateEdit::Find()
{
    m_key = Part<CUnitKey>(m_root, kKey);
    m_texts = Part<CUnitAlter>(m_root, kTexts);
    m_options = Part<CUnitGroup>(m_root, kOptions);
    m_block = Part<CUnitGroup>(m_root, kBlock);
    m_display = Part<CUnitText>(m_root, kDisplay);
    m_pressed = Part<CUnitText>(m_root, kPressed);
    // Needs m_options from above: an option list has its address in the WRITE of a key, other
    // shapes in the READ of the value.
    m_value = Part<CUnitVar>(m_root, m_options ? kOptionValue : kValue);
    m_condition = Part<CUnitVar>(m_root, kCondition);
    m_limits = Part<CUnitActRange>(m_root, kLimits);
    m_colourArray = Part<CUnitArray>(m_root, kColors);
    // Read and Write use elements 0 and 1 as 32-bit colours, so an array of another kind or size
    // is treated as absent.
    if (m_colourArray && (m_colourArray->m_elementKind != CUnitArrayBase::KindColor || m_colourArray->m_items.size() != 2))
        m_colourArray = nullptr;
}

// The displays of a data block, or the one display.
std::vector<CUnitText*> CTextTemplateEdit::Rows() const
{
    std::vector<CUnitText*> rows;
    // A block takes precedence over m_display, which is then just one of its rows. Members that
    // are not texts are skipped.
    if (m_block) {
        for (const auto& member : m_block->m_subUnits)
            if (auto* row = dynamic_cast<CUnitText*>(member.get()))
                rows.push_back(row);
    } else if (m_display) {
        rows.push_back(m_display);
    }
    return rows;
}

// A value whose part is absent keeps the default of STextTemplateValues; Run offers sections by
// the parts found.
void CTextTemplateEdit::Read()
{
    STextTemplateValues& v = m_values;
    if (m_display) {
        v.format = m_display->m_format;
        // The text width fills both `digits` and `characters`; Write takes back the one that
        // belongs to the shape.
        v.digits = m_display->m_textWidth;
        v.decimals = m_display->m_decimals;
        v.characters = m_display->m_textWidth;
        v.text = m_display->m_text;
        v.timeFormat = m_display->m_timeFormat;
    }
    if (m_limits) {
        v.lower = LimitOf(*m_limits, m_limits->m_lower);
        v.upper = LimitOf(*m_limits, m_limits->m_upper);
    }
    if (m_block)
        v.words = int32_t(Rows().size());
    if (auto* level = Part<CUnitActPassword>(m_root, kLevel))
        v.level = level->m_operand;
    if (auto* clock = Part<CUnitActRtc>(m_root, kClock))
        v.selection = clock->m_selection;
    if (m_texts) {
        for (const auto& alternative : m_texts->m_subUnits)
            if (auto* text = dynamic_cast<CUnitText*>(alternative.get()))
                v.texts.push_back(text->m_text);
    }
    if (m_options) {
        // The first member of each key is its normal look. The pressed look carries the same text,
        // so it is not read.
        for (const auto& member : m_options->m_subUnits)
            if (auto* key = dynamic_cast<CUnitKey*>(member.get()))
                if (auto* text = Child<CUnitText>(*key, 0))
                    v.texts.push_back(text->m_text);
    }
    if (m_colourArray) {
        // Joins up to four bytes, lowest first: 11 22 33 00 in hexadecimal gives 0x00332211. Bytes
        // missing from a short item count as zero.
        const auto colour = [](const ArrayItem& item) {
            uint32_t c = 0;
            for (size_t i = 0; i < 4 && i < item.value.size(); ++i)
                c |= uint32_t(item.value[i]) << (8 * i);
            return c;
        };
        m_colours.warning = colour(m_colourArray->m_items[0]);
        m_colours.normal = colour(m_colourArray->m_items[1]);
    }
}

// Runs on the real unit from Sync and on a clone from Fits, so it may touch nothing outside
// m_root. Parts that were not found are skipped. Besides storing m_values, it brings the dependent
// parts in line with what the address, font and colour pages changed directly in the unit.
void CTextTemplateEdit::Write()
{
    const STextTemplateValues& v = m_values;
    switch (m_shape) {
    case EShape::Text:
        if (m_display) {
            m_display->m_text = v.text;
            // A fixed text has no width setting of its own; the width is the length of the string.
            m_display->m_textWidth = int32_t(v.text.size());
        }
        break;
    case EShape::BitText:
    case EShape::ValueText:
        if (m_texts) {
            // A text by a bit keeps its number of alternatives. The step is 0 because alternatives
            // share one place, and an empty list of texts leaves the unit as it is.
            if (m_shape == EShape::ValueText && !v.texts.empty()) {
                ResizeRows(*m_texts, v.texts.size(), 0);
                // The selected alternative may have been dropped: going from five texts to three,
                // index 4 falls back to 0 while index 2 stays.
                if (m_texts->m_selectIndex >= int32_t(m_texts->m_subUnits.size()))
                    m_texts->m_selectIndex = 0;
            }
            // The font and colour pages edit the first alternative alone, so its look is handed to
            // the others here.
            CUnitText* first = Child<CUnitText>(*m_texts, 0);
            for (size_t i = 0; i < m_texts->m_subUnits.size() && i < v.texts.size(); ++i) {
                if (auto* text = Child<CUnitText>(*m_texts, i)) {
                    text->m_text = v.texts[i];
                    text->m_textWidth = int32_t(v.texts[i].size());
                    if (first && text != first)
                        CopyLook(*first, *text, true);
                }
            }
        }
        if (m_options && !m_options->m_subUnits.empty() && !v.texts.empty()) {
            // The step is the height of the last key, so an added key starts right where the one
            // above it ends.
            const int step = std::abs(m_options->m_subUnits.back()->m_height);
            if (ResizeRows(*m_options, v.texts.size(), step))
                FitGroup(*m_options);
            // Fetched after the resize, which never removes the first key. Member 0 of a key is
            // its normal look, 1 the pressed look and 2 the write action.
            auto* firstKey = Child<CUnitKey>(*m_options, 0);
            CUnitText* firstText = firstKey ? Child<CUnitText>(*firstKey, 0) : nullptr;
            CUnitText* firstPressed = firstKey ? Child<CUnitText>(*firstKey, 1) : nullptr;
            for (size_t i = 0; i < m_options->m_subUnits.size() && i < v.texts.size(); ++i) {
                auto* key = Child<CUnitKey>(*m_options, i);
                if (!key)
                    continue;
                // Each look follows the same look of the first key, which keeps pressed colours
                // apart from normal ones.
                for (size_t look = 0; look < 2; ++look) {
                    if (auto* text = Child<CUnitText>(*key, look)) {
                        text->m_text = v.texts[i];
                        text->m_textWidth = int32_t(v.texts[i].size());
                        CUnitText* model = look == 0 ? firstText : firstPressed;
                        if (model && model != text)
                            CopyLook(*model, *text, true);
                    }
                }
                // Keys share one address and differ in the value written, the zero-based position
                // of the key: the third one writes 2. Numbering them again on each write gives
                // cloned keys their own value.
                if (auto* write = Child<CUnitVarWrite>(*key, 2)) {
                    FollowAddress(m_value, write);
                    write->m_valueText = std::to_string(i);
                }
            }
        }
        break;
    case EShape::NumericDisplay: {
        const std::vector<CUnitText*> rows = Rows();
        if (m_block && v.words > 0 && !rows.empty()) {
            if (ResizeRows(*m_block, size_t(v.words), std::abs(rows.back()->m_height)))
                FitGroup(*m_block);
        }
        // Gathered again because the resize may have deleted rows that the earlier list still
        // points to, and new rows are not in it.
        const std::vector<CUnitText*> now = Rows();
        if (now.empty())
            break;
        CUnitText* first = now.front();
        first->m_format = v.format;
        first->m_textWidth = v.digits;
        first->m_decimals = v.decimals;
        // Taken from the display's binding rather than by name, so each row leads to its own
        // variable.
        auto* firstValue = dynamic_cast<CUnitVar*>(first->m_bindValue.variable.Get());
        for (size_t i = 1; i < now.size(); ++i) {
            CopyLook(*first, *now[i], true);
            CopyNumber(*first, *now[i]);
            auto* value = dynamic_cast<CUnitVar*>(now[i]->m_bindValue.variable.Get());
            if (firstValue && value) {
                FollowAddress(firstValue, value);
                // A double word fills two addresses. With the first row at 100, the row with index
                // 3 reads 106 for TYPE_DWORD and 103 otherwise. The address is copied afresh just
                // before, so the offset does not pile up over repeated applies.
                const uint32_t step = firstValue->m_addr.DataType == TYPE_DWORD ? 2 : 1;
                if (!value->m_addr.SegValue.empty())
                    value->m_addr.SegValue[0] += uint32_t(i) * step;
            }
        }
        if (m_limits) {
            // The format is set before the limits are converted, because LimitBits asks IsFloat
            // which kind of bits to store. A limit of 50 is stored as 0x42480000 in a float check
            // and as 50 in an integer one.
            m_limits->m_format = v.format == CUnitActRange::kFloatFormat ? CUnitActRange::kFloatFormat : 0;
            m_limits->m_lower = LimitBits(m_limits->IsFloat(), v.lower);
            m_limits->m_upper = LimitBits(m_limits->IsFloat(), v.upper);
            // The address page edits only the variable shown; the second READ, which the range
            // check tests, must look at the same place.
            FollowAddress(m_value, Part<CUnitVar>(m_root, kLimitValue));
        }
        if (m_colourArray) {
            m_colourArray->SetElement(0, &m_colours.warning);
            m_colourArray->SetElement(1, &m_colours.normal);
            // The text's own colour is kept equal to the array's normal entry.
            first->m_textColor = m_colours.normal;
        }
        break;
    }
    case EShape::AsciiDisplay:
    case EShape::AsciiInput:
    case EShape::PasswordInput:
        if (m_display) {
            m_display->m_textWidth = v.characters;
            if (m_value)
                m_value->m_addr.RegNumber = (v.characters + 1) / 2;
        }
        if (auto* level = Part<CUnitActPassword>(m_root, kLevel))
            level->m_operand = v.level;
        break;
    case EShape::NumericInput:
        if (m_display) {
            m_display->m_format = v.format;
            m_display->m_textWidth = v.digits;
            m_display->m_decimals = v.decimals;
        }
        // The input action has its own copy of the format and digit counts, which must agree with
        // what the display shows.
        if (auto* input = Part<CUnitActInputdata>(m_root, kInput)) {
            input->m_choice = v.format;
            input->m_number1 = v.digits;
            input->m_number2 = v.decimals;
        }
        if (m_limits) {
            m_limits->m_format = v.format == CUnitActRange::kFloatFormat ? CUnitActRange::kFloatFormat : 0;
            m_limits->m_lower = LimitBits(m_limits->IsFloat(), v.lower);
            m_limits->m_upper = LimitBits(m_limits->IsFloat(), v.upper);
        }
        break;
    case EShape::Clock:
        if (m_display)
            m_display->m_timeFormat = v.timeFormat;
        if (auto* clock = Part<CUnitActRtc>(m_root, kClock))
            clock->m_selection = v.selection;
        break;
    }
    // An input's pressed look and the variables that follow the one shown.
    if (m_display && m_pressed && m_key) {
        // Placed after the switch so that the pressed look receives the width and format just set.
        // Its colours are left alone, since the colour page offers them separately.
        CopyNumber(*m_display, *m_pressed);
        CopyLook(*m_display, *m_pressed, false);
    }
    if (m_key) {
        // Also after the switch, so that changes made there to m_value's address come before the
        // copies.
        FollowAddress(m_value, Part<CUnitVar>(m_root, kPressedValue));
        FollowAddress(m_value, Part<CUnitVar>(m_root, kTarget));
    }
}

void CTextTemplateEdit::Sync()
{
    // All three comparisons are needed: m_values and m_colours live outside the unit, while other
    // pages change fields inside it, which shows only in the bytes. When nothing differs, Write is
    // not run and the unit stays exactly as it was.
    if (m_values == m_read && m_colours == m_readColours && CUnitRecord::ToBytes(m_root) == m_bytes)
        return;
    Write();
    // The written state becomes the new baseline, so the call at the end of Run does nothing if
    // nothing changed after the last apply.
    m_read = m_values;
    m_readColours = m_colours;
    m_bytes = CUnitRecord::ToBytes(m_root);
}

bool CTextTemplateEdit::Fits(const STextTemplateValues& values) const
{
    std::unique_ptr<CUnit> copy = AppServices().CloneUnit(m_root);
    if (!copy)
        return true; // nothing to try it on: the write itself decides
    // A second edit finds the parts inside the clone, so its Write cannot reach the real unit. The
    // values under test then replace those it read, together with the colours as they stand now.
    CTextTemplateEdit edit(*copy, m_shape);
    edit.m_values = values;
    edit.m_colours = m_colours;
    edit.Write();
    // An empty result is taken to mean that the unit could not be serialised.
    return !CUnitRecord::ToBytes(*copy).empty();
}

// The order of AddPage calls is the order in which pages are requested: family page, address,
// font, colours, position. Those with nothing to edit are left out.
void CTextTemplateEdit::Run(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CTextTemplate";
    request.caption = CaptionOf(m_root);
    request.subject = &m_root;
    // Null when the parent is absent or is not a QObject.
    request.owner = dynamic_cast<QObject*>(parent);

    // The family page.
    auto page = std::make_shared<SPageTextTemplateSetup>();
    // The page points into this object and its callbacks capture `this`, so neither may be used
    // once Run has returned and OnShowProperty has dropped the edit.
    page->values = &m_values;
    page->applied = [this] { Sync(); };
    page->fits = [this](const STextTemplateValues& values) { return Fits(values); };
    switch (m_shape) {
    case EShape::Text: page->sections = m_display ? unsigned(SPageTextTemplateSetup::Text) : 0u; break;
    case EShape::BitText:
    case EShape::ValueText:
        if (!m_values.texts.empty()) {
            page->sections = SPageTextTemplateSetup::Texts;
            // Equal bounds fix the number of texts for a bit; a text by value or an option list
            // may have from 1 to kMaxTexts.
            const bool fixed = m_shape == EShape::BitText;
            page->minTexts = fixed ? int(m_values.texts.size()) : 1;
            page->maxTexts = fixed ? int(m_values.texts.size()) : kMaxTexts;
        }
        break;
    case EShape::NumericDisplay:
    case EShape::NumericInput:
        if (m_display)
            page->sections = SPageTextTemplateSetup::Number;
        if (m_limits)
            page->sections |= SPageTextTemplateSetup::Limits;
        // With a colour array the limits mark where the normal colour applies, so they get a
        // caption of their own.
        if (m_colourArray)
            page->limitsCaptionId = kNormalRange;
        if (m_block)
            page->sections |= SPageTextTemplateSetup::Words;
        break;
    case EShape::AsciiDisplay:
    case EShape::AsciiInput:
    case EShape::PasswordInput:
        if (m_display)
            page->sections = SPageTextTemplateSetup::Characters;
        if (Part<CUnitActPassword>(m_root, kLevel))
            page->sections |= SPageTextTemplateSetup::Level;
        break;
    case EShape::Clock:
        if (m_display)
            page->sections = SPageTextTemplateSetup::TimeFormat;
        if (Part<CUnitActRtc>(m_root, kClock))
            page->sections |= SPageTextTemplateSetup::Selection;
        break;
    }
    // A data block's rows read the words that follow its address: the
    // words page and the address page check the count and the address
    // against each other as each shows them now.
    std::shared_ptr<SAddressSpan> span;
    if (m_shape == EShape::NumericDisplay && m_block) {
        span = std::make_shared<SAddressSpan>();
        // At least 1, even for a block without any text row.
        span->count = std::max(1, int(Rows().size()));
        page->wordsSpan = span;
    }
    if (page->sections)
        request.AddPage("CPageTextTemplate", page);

    // The address of the value shown (or of the bit or word that chooses
    // the text, or of the word an option list writes).
    CUnitVar* address = m_condition ? m_condition : m_value;
    if (m_shape == EShape::Clock)
        address = nullptr; // the panel's clock
    if (address) {
        auto setup = std::make_shared<SPageObjectCommonSetup>();
        setup->AddItem(20, 10);
        setup->AddStation(0);
        setup->AddObject(0);
        // The data type is offered for register variables only.
        if (address->m_addr.UnitType == VAR_KIND_REG)
            setup->AddDataType(0);
        setup->SetVar(0, address);
        // A data block's rows read the words that follow the address.
        if (span) {
            // `span` gives the page the count at opening; `shared` is the same object the words
            // page holds, so both see later changes.
            setup->span = span->count;
            span->variable = address;
            setup->shared = span;
        }
        request.AddPage("CPageObjectCommon", std::move(setup));
    }

    // Font and colours of the text shown first; the others follow it.
    CUnitText* text = m_display;
    // Starts with the pressed look of an input; the branches below replace text and pressed by
    // those of the first alternative, option key or row.
    CUnitText* pressed = m_key ? m_pressed : nullptr;
    if (m_texts)
        text = Child<CUnitText>(*m_texts, 0);
    if (m_options)
        if (auto* key = Child<CUnitKey>(*m_options, 0)) {
            text = Child<CUnitText>(*key, 0);
            pressed = Child<CUnitText>(*key, 1);
        }
    if (m_block) {
        const std::vector<CUnitText*> rows = Rows();
        text = rows.empty() ? nullptr : rows.front();
    }
    if (text) {
        auto font = std::make_shared<SPageFontCommonExSetup>();
        font->InitDlgText(text, 1);
        font->AddLogfont(&text->m_font);
        font->AddTextEffect(&text->EditEffects());
        request.AddPage("CPageFontCommonEx", std::move(font));

        auto colours = std::make_shared<SPageColorCommonSetup>();
        // Inputs and option lists are not offered the transparency box.
        if (!m_key && !m_options) {
            colours->SetCheckBox(Str(kTransparent), 0, 0);
            colours->AppendCheck(&text->m_transparent, 1);
        }
        colours->AddItem(Str(kBackColour), &text->m_backColor, 1);
        // With a colour array the page must edit m_colours.normal: Write copies that over the
        // text's colour, so a change made to m_textColor itself would be lost.
        colours->AddItem(Str(kTextColour), m_colourArray ? &m_colours.normal : &text->m_textColor, 1);
        if (m_colourArray)
            colours->AddItem(Str(kWarningColour), &m_colours.warning, 1);
        if (pressed) {
            colours->AddItem(Str(kPressedBack), &pressed->m_backColor, 1);
            colours->AddItem(Str(kPressedText), &pressed->m_textColor, 1);
        }
        colours->SetColorTable(AppServices().GetPanelIniPath());
        request.AddPage("CPageColorCommon", std::move(colours));
    }

    auto position = std::make_shared<SPagePosStdCommonSetup>();
    UnitRecord::ToPage(m_root, CUnit::PositionPage(), *position);
    request.AddPage("CPagePosStdCommon", std::move(position));

    CPropertySheetService::Show(request);
    // Catches changes no callback reported. Only the family page has an `applied` callback, so on
    // a sheet without it this is the one place where dependent parts are brought up to date.
    Sync();
}

class CTextTemplatePlugin final : public ITemplatePlugin
{
public:
    // The shape is all a plug-in stores; each opening gets a fresh edit, so nothing carries over
    // from one dialog to the next.
    explicit CTextTemplatePlugin(EShape shape)
        : m_shape(shape)
    {
    }
    bool HasShowProperty() const override { return true; }
    void OnShowProperty(CUnit* unit, const char*, const char*, CWnd* parent) override
    {
        if (!unit)
            return;
        CTextTemplateEdit edit(*unit, m_shape);
        edit.Run(parent);
    }

private:
    EShape m_shape;
};

void Register(const char* name, EShape shape)
{
    // The shape is captured by value because the factory can run after Register has returned.
    CTemplatePluginRegistry::RegisterBuiltIn(name, [shape] { return std::make_unique<CTextTemplatePlugin>(shape); });
}

} // namespace

// The strings are the keys the plug-ins are registered under, so they must match the plug-in names
// used by the template types.
void InstallTextTemplatePlugins()
{
    Register("Text", EShape::Text);
    Register("BitText", EShape::BitText);
    Register("ValueText", EShape::ValueText);
    Register("NumericDisplay", EShape::NumericDisplay);
    Register("AsciiDisplay", EShape::AsciiDisplay);
    Register("NumericInput", EShape::NumericInput);
    Register("AsciiInput", EShape::AsciiInput);
    Register("PasswordInput", EShape::PasswordInput);
    Register("Clock", EShape::Clock);
}
