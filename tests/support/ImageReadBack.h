#pragma once

// Reads a download image back the way the panel walks it, apart from the
// writers that made it: the header words, the root record's sections and the
// screen and window tables with their bodies through the program's image
// reader, and here the unit records of a compiled screen for the kinds the
// installation's entry units and system screen are made of (NOP, IF, window
// actions, pulse, READ of a panel or device address). A record of any other
// kind, a count or address outside the image, or a unit count that does not
// match the record refuses the read with the reason.

#include "compile/DownloadImageReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imageread {

// A link of a record to a unit: 0 none, 1 a variable (index), 2 a unit's
// property (index, property). Indexes count the record's units in pre-order,
// members before variables, the record's own unit 0.
struct SBinding
{
    uint8_t kind = 0;
    uint16_t index = 0;
    uint8_t property = 0;
};

// One field of a record and, in a dynamic record, the binding behind it.
struct SField
{
    int64_t value = 0;
    SBinding binding;
};

struct SRecord
{
    uint8_t code = 0;
    uint8_t flag = 0;
    std::vector<SRecord> members;
    std::vector<SRecord> variables;
    std::vector<SField> fields;

    // The units of the record, itself included.
    size_t Units() const
    {
        size_t n = 1;
        for (const SRecord& r : members)
            n += r.Units();
        for (const SRecord& r : variables)
            n += r.Units();
        return n;
    }
};

// A table entry: its own bytes (the number first, u16) and its body.
struct SEntry
{
    std::vector<uint8_t> own;
    std::vector<uint8_t> body;
    int Number() const { return own.size() >= 2 ? own[0] | own[1] << 8 : -1; }
};

struct SImage
{
    uint32_t featureWord = 0;
    std::vector<SEntry> screens;
    std::vector<SEntry> windows;
};

namespace detail {

class Cursor
{
public:
    Cursor(const std::vector<uint8_t>& bytes, size_t at, size_t end) : m_bytes(bytes), m_at(at), m_end(end) {}
    bool ok = true;
    size_t At() const { return m_at; }
    uint64_t Read(size_t width)
    {
        if (!ok || m_end < m_at || m_end - m_at < width || m_end > m_bytes.size()) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i)
            v |= uint64_t(m_bytes[m_at + i]) << (8 * i);
        m_at += width;
        return v;
    }
    bool AtEnd() const { return m_at == m_end; }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at;
    size_t m_end;
};

inline bool Fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

inline SBinding ReadBinding(Cursor& c)
{
    SBinding b;
    b.kind = uint8_t(c.Read(1));
    if (b.kind == 1) {
        b.index = uint16_t(c.Read(2));
    } else if (b.kind == 2) {
        b.index = uint16_t(c.Read(2));
        b.property = uint8_t(c.Read(1));
    } else if (b.kind != 0) {
        c.ok = false;
    }
    return b;
}

// A field of `width` bytes (0: the panel's value width), followed by its
// binding while the record is dynamic when `bindable`.
struct SFieldForm
{
    size_t width;
    bool bindable;
};

inline bool ReadRecord(Cursor& c, size_t valueWidth, SRecord& out, std::string& error, int depth = 0)
{
    if (depth > 64)
        return Fail(error, "records nested too deep");
    out.code = uint8_t(c.Read(1));
    out.flag = uint8_t(c.Read(1));
    for (std::vector<SRecord>* list : {&out.members, &out.variables}) {
        const size_t count = size_t(c.Read(2));
        if (!c.ok)
            return Fail(error, "a record's unit list runs past its block");
        for (size_t i = 0; i < count; ++i) {
            list->emplace_back();
            if (!ReadRecord(c, valueWidth, list->back(), error, depth + 1))
                return false;
        }
    }
    std::vector<SFieldForm> forms;
    switch (out.code) {
    case 0x0E: // NOP
        break;
    case 0x15: // IF: geometry, the condition (1: the first alternative)
        forms = {{0, true}, {0, true}, {0, true}, {0, true}, {1, true}};
        break;
    case 0x2E: // open a window: place, number, option
        forms = {{0, true}, {0, true}, {2, true}, {1, true}};
        break;
    case 0x2F: // close a window, and the third window mode: the number
    case 0x30:
        forms = {{2, true}};
        break;
    case 0x37: // pulse: switch 1, switch 2, number, option
        forms = {{1, true}, {1, true}, {2, true}, {1, false}};
        break;
    case 0x1B: // READ of a panel address: data type, area, two components, count
        forms = {{1, false}, {1, false}, {4, true}, {4, true}, {2, false}};
        break;
    case 0x1C: // READ of a device address: data type, port, stations, area, ...
    case 0x1D: // ... and its 4-byte poll reference
        forms = {{1, false}, {1, false}, {1, false}, {1, true}, {1, false}, {4, true}, {4, true}, {2, false}};
        if (out.code == 0x1D)
            forms.push_back({4, false});
        break;
    default:
        return Fail(error, "a record of kind " + std::to_string(out.code) + " is not read here");
    }
    for (const SFieldForm& form : forms) {
        SField field;
        field.value = int64_t(c.Read(form.width ? form.width : valueWidth));
        if (form.bindable && out.flag == 255)
            field.binding = ReadBinding(c);
        out.fields.push_back(field);
    }
    if (!c.ok)
        return Fail(error, "a record of kind " + std::to_string(out.code) + " runs past its block");
    return true;
}

} // namespace detail

// The image's sections, through the program's own reader (CDownloadImageReader); `base` is the
// address of its first byte, `pcLayout` the run-data layout (no source flags word).
inline bool ReadImage(const std::vector<uint8_t>& image, uint32_t base, bool pcLayout, SImage& out, std::string& error)
{
    CDownloadImageReader reader;
    if (!reader.Read(image, base, pcLayout, &error))
        return false;
    out.featureWord = reader.featureWord;
    const auto u16 = [](std::vector<uint8_t>& own, uint16_t v) {
        own.push_back(uint8_t(v));
        own.push_back(uint8_t(v >> 8));
    };
    for (CDownloadImageReader::SScreen& s : reader.screens) {
        SEntry entry;
        u16(entry.own, s.number);
        entry.body = std::move(s.body);
        out.screens.push_back(std::move(entry));
    }
    for (CDownloadImageReader::SScreen& w : reader.windows) {
        SEntry entry;
        u16(entry.own, w.number);
        u16(entry.own, w.width);
        u16(entry.own, w.height);
        entry.own.push_back(w.display);
        entry.body = std::move(w.body);
        out.windows.push_back(std::move(entry));
    }
    return true;
}

// The unit records of a compiled screen's body: its colour (`colourBytes`),
// the u16 unit count, then per unit its u16 count of units and its record.
// The poll tables after the units are not read.
inline bool ReadScreenUnits(const std::vector<uint8_t>& body, size_t colourBytes, size_t valueWidth,
                            std::vector<SRecord>& out, std::string& error)
{
    detail::Cursor c(body, 0, body.size());
    c.Read(colourBytes);
    const size_t count = size_t(c.Read(2));
    if (!c.ok)
        return detail::Fail(error, "the compiled screen ends inside its head");
    for (size_t i = 0; i < count; ++i) {
        const size_t units = size_t(c.Read(2));
        SRecord record;
        if (!detail::ReadRecord(c, valueWidth, record, error))
            return false;
        if (record.Units() != units)
            return detail::Fail(error, "unit " + std::to_string(i) + " counts " + std::to_string(units)
                                           + " units but its record holds " + std::to_string(record.Units()));
        out.push_back(std::move(record));
    }
    return true;
}

} // namespace imageread
