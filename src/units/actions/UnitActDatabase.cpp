/*
 * Stores one database operation with its typed fields in the project, and turns it into a download
 * record that refers to a layout registered in the compile's database table. Saving and loading
 * mirror each other item by item, and both take a value's width from the field's type, as the
 * download does. The property methods answer by position: index 0 is the operand and index i is
 * field i - 1. Replacing the field list moves those positions and the addresses behind them.
 */
#include "units/actions/UnitActDatabase.h"

#include "model/DataBaseTable.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DatabasePageSetup.h"
#include "units/actions/PositionName.h"

#include <algorithm>

namespace {

constexpr int kBitKind = 9;
constexpr int kValueKind = 10;
// A field's smallest project record: name length, type, number, one value
// byte and an unbound binding.
constexpr size_t kMinFieldBytes = 1 + 2 + 2 + 1 + 1;

// Narrows the value to the width its type has in ValueBytes, keeping the low bytes: 300 in a byte
// field is written as 44. LoadFromBuffer reads with the same switch, so both must change together.
void WriteValue(CByteWriter& w, int32_t type, int32_t value)
{
    switch (CUnitActDatabase::ValueBytes(type)) {
    case 1: w.U8(uint8_t(value)); break;
    case 2: w.U16(uint16_t(value)); break;
    default: w.I32(value); break;
    }
}

// A text with its 16-bit length that counts the zero; the text ends at its
// zero, the length says where the record goes on.
bool ReadText(CByteReader& r, std::string& text)
{
    // The whole stored length is consumed even when a zero comes earlier: length 4 holding "ab", a
    // zero and one more byte gives "ab", and the reader still moves on four bytes. Length 0 gives
    // an empty text.
    const uint16_t length = r.U16();
    std::string stored(length, '\0');
    if (!r.Ok() || (length > 0 && !r.Bytes(stored.data(), length)))
        return false;
    text.assign(stored.c_str());
    return true;
}

} // namespace

// Single source of the width for saving, loading and downloading. A changed width alters the
// project format and the panel's record at once, and existing projects would then be read out of
// step.
int CUnitActDatabase::ValueBytes(int32_t type)
{
    switch (type) {
    case DatabaseField::kBit:
    case DatabaseField::kByte: return 1;
    case DatabaseField::kWord: return 2;
    default: return 4;
    }
}

bool CUnitActDatabase::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    // The limits are checked before the base part is written, so a refused action leaves no
    // partial record in the writer.
    if (m_fields.size() > kMaxFields) {
        ctx.Fail("A database action holds " + std::to_string(m_fields.size()) + " fields; at most "
                 + std::to_string(kMaxFields) + " can be kept.");
        return false;
    }
    for (const DatabaseField& f : m_fields) {
        if (f.name.size() > kMaxFieldName) {
            ctx.Fail("A database field name of more than " + std::to_string(kMaxFieldName)
                     + " characters cannot be saved.");
            return false;
        }
    }
    const auto tooLong = [](const std::string& t) { return t.size() > kMaxText; };
    if (std::any_of(m_entryNames.begin(), m_entryNames.end(), tooLong) || tooLong(m_operationName)) {
        ctx.Fail("A database action's name of more than 65534 characters cannot be saved.");
        return false;
    }
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    for (const std::string* text : {&m_entryNames[0], &m_entryNames[1], &m_entryNames[2], &m_entryNames[3],
                                    &m_operationName}) {
        // The length counts the closing zero, which is why the limit is 65534: 65534 + 1 = 65535
        // still fits 16 bits, while one character more would wrap to 0.
        w.U16(uint16_t(text->size() + 1));
        w.Bytes(*text);
        w.U8(0);
    }
    w.U8(uint8_t(m_option1));
    w.U8(uint8_t(m_option2));
    w.U8(uint8_t(m_fields.size()));
    for (const DatabaseField& f : m_fields) {
        // Same rule in one byte: a name of 254 characters gives length 255, the largest that fits.
        w.U8(uint8_t(f.name.size() + 1));
        w.Bytes(f.name);
        w.U8(0);
        w.U16(uint16_t(f.type));
        w.U16(uint16_t(f.number));
        WriteValue(w, f.type, f.value);
        WriteBinding(w, f.binding, ctx);
    }
    return ctx.Ok();
}

bool CUnitActDatabase::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    for (std::string* text : {&m_entryNames[0], &m_entryNames[1], &m_entryNames[2], &m_entryNames[3],
                              &m_operationName})
        if (!ReadText(r, *text))
            return false;
    m_option1 = r.U8();
    m_option2 = r.U8();
    const uint8_t count = r.U8();
    // Each field needs at least 7 bytes, so a count the rest of the record cannot hold is refused
    // before the list is allocated. With 20 bytes left, 20 / 7 = 2, and a count of 3 fails.
    if (r.Ok() && count > r.Remaining() / kMinFieldBytes) {
        r.Fail("The database action's field count " + std::to_string(count) + " exceeds the record.");
        return false;
    }
    m_fields.assign(r.Ok() ? count : 0, DatabaseField{});
    for (DatabaseField& f : m_fields) {
        const uint8_t length = r.U8();
        std::string stored(length, '\0');
        if (!r.Ok() || (length > 0 && !r.Bytes(stored.data(), length)))
            return false;
        f.name.assign(stored.c_str());
        f.type = r.U16();
        f.number = r.U16();
        // The type must be known before the value is read, because it decides how many bytes
        // follow. It comes from an unsigned 16-bit read, so only the upper bound needs testing.
        if (r.Ok() && f.type >= DatabaseField::kTypeCount) {
            r.Fail("A database field has the unknown type " + std::to_string(f.type) + ".");
            return false;
        }
        // Byte and word values come back zero-extended: a word saved from -1 loads as 65535.
        switch (ValueBytes(f.type)) {
        case 1: f.value = r.U8(); break;
        case 2: f.value = r.U16(); break;
        default: f.value = r.I32(); break;
        }
        ReadBinding(r, f.binding, ctx);
    }
    return r.Ok();
}

void CUnitActDatabase::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // One bound field is enough to make the whole record dynamic. The flag is settled before the
    // head and the first value, since it decides whether a binding follows the operand and every
    // field, the unbound ones included.
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    for (const DatabaseField& f : m_fields)
        if (f.binding.IsBound())
            m_dynamic = 255;
    const bool dynamic = m_dynamic == 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_operand));
    if (dynamic)
        ctx.Binding(w, m_bindOperand);
    // The layout goes to the table once, in the real write.
    uint32_t id = 0;
    IDataBaseTable* table = ctx.Compile().dataBase;
    // A sizing or counting pass must not register the layout, or the table would get the operation
    // more than once. The identifier then stays 0 but still takes its four bytes, so the measured
    // size matches the real record. It also stays 0 when the compile has no table.
    if (table && !ctx.IsSizing() && !w.IsCounting()) {
        std::vector<DataBaseField> layout;
        layout.reserve(m_fields.size());
        for (const DatabaseField& f : m_fields)
            layout.push_back(DataBaseField{f.name, f.type});
        id = table->AddOperation(m_entryNames[0], m_entryNames[1], m_entryNames[2], m_entryNames[3],
                                 m_operationName, m_option1, m_option2, layout);
    }
    w.U32(id);
    for (const DatabaseField& f : m_fields) {
        WriteValue(w, f.type, f.value);
        if (dynamic)
            ctx.Binding(w, f.binding);
    }
}

// Hands out addresses inside m_fields, which stay valid only until the list is replaced or
// resized. Index 3 leads to m_fields[2]. Either output may be null, which IsIntProperty uses to
// test an index alone.
bool CUnitActDatabase::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    int32_t* field = nullptr;
    CUnitBinding* b = nullptr;
    if (index == 0) {
        field = &m_operand;
        b = &m_bindOperand;
    } else if (index >= 1 && size_t(index) <= m_fields.size()) {
        field = &m_fields[size_t(index - 1)].value;
        b = &m_fields[size_t(index - 1)].binding;
    } else {
        return false;
    }
    if (valueField)
        *valueField = field;
    if (binding)
        *binding = b;
    return true;
}

int CUnitActDatabase::GetPropertyIndex(const void* valueField) const
{
    // Compares addresses, not contents, so fields with equal values are still told apart.
    if (valueField == &m_operand)
        return 0;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (valueField == &m_fields[i].value)
            return int(i) + 1;
    return 0xFF;
}

void CUnitActDatabase::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    names.clear();
    kinds.clear();
    names.push_back(UnitServices().LoadString(kOperandNameId));
    kinds.push_back(kBitKind);
    // Names and kinds grow in step, in the same order GetProperty uses, so one index fits both
    // lists.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        names.push_back(PositionName(kFieldNameId, int(i)));
        kinds.push_back(m_fields[i].type == DatabaseField::kBit ? kBitKind : kValueKind);
    }
}

CUnitValue CUnitActDatabase::GetPropertyValue(int index)
{
    return index == 0 ? CUnitAct::GetPropertyValue(0) : CUnitValue::None(VT_MISSING);
}

void CUnitActDatabase::SetFields(const std::vector<DatabaseField>& fields)
{
    std::vector<DatabaseField> next;
    next.reserve(fields.size());
    // Marks current fields whose binding has been handed over, so that each is used once. With two
    // current fields of the same name and type, the first matching new field takes the first
    // binding and the second takes the next.
    std::vector<bool> taken(m_fields.size(), false);
    for (const DatabaseField& f : fields) {
        DatabaseField n;
        n.name = f.name;
        n.type = f.type;
        n.number = f.number;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (!taken[i] && m_fields[i].name == f.name && m_fields[i].type == f.type) {
                n.binding = m_fields[i].binding;
                taken[i] = true;
                break;
            }
        }
        next.push_back(std::move(n));
    }
    // Runs before m_fields is replaced, because the old bindings are the only way here to find the
    // variable units left without a field. Erasing the entry in m_vars destroys the unit it owns;
    // units of taken fields stay, as the new fields point to them.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        CUnit* variable = m_fields[i].binding.variable;
        if (!taken[i] && variable)
            erase_if(m_vars, [&](const std::unique_ptr<CUnit>& v) { return v.get() == variable; });
    }
    m_fields = std::move(next);
}

bool CUnitActDatabase::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActDatabase", kCaptionId, parent);
    auto page = std::make_shared<SPageDatabaseSetup>();
    page->entryNames = m_entryNames;
    page->operationName = m_operationName;
    page->option1 = m_option1;
    // The page works on its own copy of the fields, so edits there do not touch the action's list
    // directly.
    page->fields = m_fields;
    request.AddPage("CPageDatabase", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
