#include "compile/DataBaseOperation.h"

#include "compile/DownNode.h"
#include "platform/ByteWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// The panel reads a name field of fixed width: cut to it, zero-padded; a name
// that fills the field has no terminating NUL.
void WriteNameField(CByteWriter& w, const std::string& name, size_t width)
{
    const size_t n = std::min(name.size(), width);
    w.Bytes(name.data(), n);
    w.Fill(width - n);
}

// The field count is one byte on the panel, and a name's length with its NUL
// a u16: what goes beyond is left out rather than written with a count that
// no longer matches the bytes behind it.
constexpr size_t kMaxFields = 255;
constexpr size_t kMaxFieldName = 0xFFFE;

} // namespace

CDataBaseOperation::CDataBaseOperation(std::string name, int first, int second, const std::vector<DataBaseField>& fields)
    : m_Name(std::move(name)), m_nFirst(first), m_nSecond(second)
{
    SetFields(fields);
}

CDataBaseOperation::~CDataBaseOperation() = default;

void CDataBaseOperation::SetFields(const std::vector<DataBaseField>& fields)
{
    ClearFields();
    for (const DataBaseField& f : fields) {
        // A field name is a NUL-terminated text: it ends at its first NUL.
        DataBaseField copy{std::string(f.name.c_str(), strnlen(f.name.c_str(), f.name.size())), f.type};
        m_Fields.push_back(std::move(copy));
    }
}

void CDataBaseOperation::ClearFields() { m_Fields.clear(); }

std::unique_ptr<CDownNode> CDataBaseOperation::CreateDownNode() const
{
    CByteWriter nameRecord;
    WriteNameField(nameRecord, m_Name, 32);
    auto node = std::make_unique<CDownNode>(DownNodeRecord, nameRecord.Take());

    const size_t count = std::min(m_Fields.size(), kMaxFields);
    CByteWriter params;
    params.U8(uint8_t(m_nFirst));
    params.U8(uint8_t(m_nSecond));
    params.U8(uint8_t(count));
    for (size_t i = 0; i < count; ++i) {
        const DataBaseField& f = m_Fields[i];
        const size_t n = std::min(f.name.size(), kMaxFieldName);
        params.U16(uint16_t(n + 1));
        params.Bytes(f.name.data(), n);
        params.U8(0);
        params.I32(f.type);
    }
    node->AddChild(std::make_unique<CDownNode>(DownNodeRecord, params.Take()));
    return node;
}
