/*
 * Turns text between the bytes of the active code page and UTF-16 through iconv. The public
 * conversions go to DecodeImpl or EncodeImpl, strict or lenient; these fetch the calling thread's
 * converters, take a shortcut for plain ASCII where the code page allows it, and otherwise hand
 * the text to Run, whose callback stops or replaces at a bad sequence. Threads share the code
 * page's name, guarded by g_nameMutex, and a generation counter that tells them when to reopen
 * their converters.
 */
#include "platform/CodePage.h"

#include "platform/PlatformState.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iconv.h>
#include <mutex>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "QString's code units are handed to iconv as UTF-16LE");

namespace {

std::mutex g_nameMutex;
std::atomic<uint64_t> g_generation{1};

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One thread's pair of converters for the active code page; reopened when
// SetName changes the code page (the generation moves on).
struct SConverters
{
    uint64_t generation = 0;
    std::string name;
    iconv_t toUnicode = kNoConverter;
    iconv_t fromUnicode = kNoConverter;
    // The code page writes each ASCII character as its own byte and reads it
    // back so: texts of ASCII alone (most of a project's) skip iconv.
    bool asciiAsIs = false;

    ~SConverters() { Close(); }
    void Close()
    {
        if (toUnicode != kNoConverter)
            iconv_close(toUnicode);
        if (fromUnicode != kNoConverter)
            iconv_close(fromUnicode);
        toUnicode = fromUnicode = kNoConverter;
    }
    bool Ready()
    {
        // The generation is read before the name. If SetName comes in between, the newer name is
        // stored with the older generation, and the next call simply reopens. The counter starts
        // at 1 and a new SConverters at 0, so a thread's first call opens its pair.
        const uint64_t now = g_generation.load(std::memory_order_acquire);
        if (now != generation) {
            Close();
            {
                std::lock_guard lock(g_nameMutex);
                name = PlatformState().codePage;
            }
            toUnicode = iconv_open("UTF-16LE", name.c_str());
            fromUnicode = iconv_open(name.c_str(), "UTF-16LE");
            // Recorded even when an open failed: the thread then reports the code page as
            // unavailable without trying again until SetName moves the generation on.
            generation = now;
            asciiAsIs = toUnicode != kNoConverter && fromUnicode != kNoConverter && AsciiAsIs();
        }
        return toUnicode != kNoConverter && fromUnicode != kNoConverter;
    }

private:
    // Every ASCII character, and the sequences that switch the state of the
    // stateful code pages (ISO-2022, HZ, UTF-7), both ways through iconv:
    // each must come out as the same bytes.
    bool AsciiAsIs();
};

SConverters& Converters()
{
    // An iconv converter carries shift state from call to call, so two threads must not use one at
    // the same time. The destructor closes the pair when the thread ends.
    thread_local SConverters converters;
    return converters;
}

// Upper-case hex, padded with zeros to at least `width` digits: 0xA at width 2 gives "0A", while
// 0x1F600 at width 4 keeps its five digits.
std::string Hex(unsigned v, int width)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", width, v);
    return buf;
}

// Runs iconv over the whole input. `onBad` is called at an invalid or
// incomplete sequence with the input position; it returns the number of
// input bytes to skip (0 to stop) after appending its replacement to out.
template <typename OnBad>
bool Run(iconv_t cd, const char* data, size_t size, std::string& out, OnBad onBad)
{
    // Puts the converter back in its initial state, since an earlier run that stopped at a bad
    // sequence may have left it shifted.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.assign(size * 2 + 16, '\0');
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    size_t used = 0;
    for (;;) {
        char* dst = out.data() + used;
        size_t dstLeft = out.size() - used;
        const size_t r = inLeft ? iconv(cd, &in, &inLeft, &dst, &dstLeft) : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        used = out.size() - dstLeft;
        if (r != static_cast<size_t>(-1)) {
            if (inLeft == 0 && in != nullptr) {
                in = nullptr; // one more round flushes a stateful code page's shift state
                continue;
            }
            break;
        }
        // The output is full, not the input bad. `in`, `inLeft` and `used` already stand after
        // what was converted, so the next round goes on from there in the larger buffer.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // Trimmed to the converted bytes so that the callback's replacement lands right behind
        // them; the room for the rest of the input is added again afterwards.
        out.resize(used);
        const size_t skip = onBad(static_cast<size_t>(in - data), out);
        used = out.size();
        out.resize(used + inLeft * 2 + 16);
        if (skip == 0 || skip > inLeft) {
            out.resize(used);
            return false;
        }
        in += skip;
        inLeft -= skip;
        if (inLeft == 0)
            in = nullptr;
    }
    out.resize(used);
    return true;
}

bool SConverters::AsciiAsIs()
{
    std::string all;
    for (int c = 0; c < 0x80; ++c)
        all += char(c);
    // The escapes are tried as runs because a character that converts to itself alone may switch
    // the state together with those after it. The first probe holds all 128 characters, NUL
    // included.
    const std::string probes[] = {all, "~{~}~~", "+-+AGE-", "\x1B$B\x1B(B", "\x0E\x0F"};
    auto never = [](size_t, std::string&) -> size_t { return 0; };
    for (const std::string& probe : probes) {
        std::string units;
        for (const char c : probe) {
            units += c;
            units += '\0';
        }
        std::string bytes, back;
        if (!Run(fromUnicode, units.data(), units.size(), bytes, never) || bytes != probe
            || !Run(toUnicode, probe.data(), probe.size(), back, never) || back != units)
            return false;
    }
    return true;
}

QString FromUtf16(const std::string& units)
{
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size() / 2));
}

// A strict failure still leaves in `out` the text converted before the bad byte. Without
// converters `out` is empty and the result false, in the lenient mode too.
bool DecodeImpl(std::string_view bytes, QString& out, bool strict, std::string* error)
{
    SConverters& c = Converters();
    if (!c.Ready()) {
        if (error)
            *error = "code page " + c.name + " is not available";
        out.clear();
        return false;
    }
    if (c.asciiAsIs
        && std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; })) {
        out = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return true;
    }
    bool clean = true;
    std::string units;
    const bool done = Run(c.toUnicode, bytes.data(), bytes.size(), units, [&](size_t at, std::string& o) -> size_t {
        if (clean && error)
            *error = "byte 0x" + Hex(static_cast<unsigned char>(bytes[at]), 2) + " at offset " + std::to_string(at)
                   + " is not valid " + c.name;
        clean = false;
        if (strict)
            return 0;
        o += "\xFD\xFF"; // U+FFFD, little-endian
        // Skips one byte, so the byte after it is tried afresh. In GBK, 0x81 0x20 gives U+FFFD and
        // then a space, as 0x20 cannot be the second byte of a character.
        return 1;
    });
    out = FromUtf16(units);
    return done && clean;
}

bool EncodeImpl(const QString& text, std::string& out, bool strict, std::string* error)
{
    SConverters& c = Converters();
    if (!c.Ready()) {
        if (error)
            *error = "code page " + c.name + " is not available";
        out.clear();
        return false;
    }
    if (c.asciiAsIs && std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; })) {
        out.resize(static_cast<size_t>(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i)
            out[static_cast<size_t>(i)] = static_cast<char>(text[i].unicode());
        return true;
    }
    const char* data = reinterpret_cast<const char*>(text.utf16());
    const size_t size = static_cast<size_t>(text.size()) * 2;
    bool clean = true;
    // iconv reports byte offsets, hence the halving to a code unit. A surrogate pair is one
    // character and gets one '?': for "A", U+1F600, "B" in GBK the run stops at byte 2, unit 1,
    // skips 4 bytes and ends as "A?B". A lone surrogate skips 2.
    const bool done = Run(c.fromUnicode, data, size, out, [&](size_t at, std::string& o) -> size_t {
        const size_t unit = at / 2;
        const char16_t ch = text.at(static_cast<qsizetype>(unit)).unicode();
        const bool pair = QChar::isHighSurrogate(ch) && unit + 1 < static_cast<size_t>(text.size())
                       && text.at(static_cast<qsizetype>(unit + 1)).isLowSurrogate();
        if (clean && error) {
            const unsigned code = pair ? QChar::surrogateToUcs4(ch, text.at(static_cast<qsizetype>(unit + 1)).unicode())
                                       : ch;
            *error = "character U+" + Hex(code, 4) + " at position " + std::to_string(unit) + " has no " + c.name
                   + " code";
        }
        clean = false;
        if (strict)
            return 0;
        o += '?';
        return pair ? 4 : 2;
    });
    return done && clean;
}

} // namespace

std::string CCodePage::Name()
{
    std::lock_guard lock(g_nameMutex);
    return PlatformState().codePage;
}

bool CCodePage::SetName(const std::string& name, std::string* error)
{
    // Opened just to learn whether iconv knows the name, before anything shared changes; each
    // thread opens converters of its own later.
    iconv_t probe = iconv_open("UTF-16LE", name.c_str());
    if (probe == kNoConverter) {
        if (error)
            *error = "unknown code page " + name;
        return false;
    }
    iconv_close(probe);
    {
        std::lock_guard lock(g_nameMutex);
        PlatformState().codePage = name;
    }
    // Moved on after the name is stored. The other way round, a thread could reopen with the old
    // name, record the new generation and keep the wrong converters.
    g_generation.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

bool CCodePage::Decode(std::string_view bytes, QString& out, std::string* error)
{
    return DecodeImpl(bytes, out, true, error);
}

bool CCodePage::Encode(const QString& text, std::string& out, std::string* error)
{
    return EncodeImpl(text, out, true, error);
}

QString CCodePage::ToQString(std::string_view bytes, bool* ok)
{
    QString out;
    // No error text is asked for, as a lenient caller learns of replaced bytes through `ok` alone.
    const bool clean = DecodeImpl(bytes, out, false, nullptr);
    if (ok)
        *ok = clean;
    return out;
}

std::string CCodePage::FromQString(const QString& text, bool* ok)
{
    std::string out;
    const bool clean = EncodeImpl(text, out, false, nullptr);
    if (ok)
        *ok = clean;
    return out;
}
