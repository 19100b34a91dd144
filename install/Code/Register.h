// `CRegister`: one register area of the run-time (the system bits PSB, the
// system words PSW, the retained words PFW) as a C-code action sees it. The
// generated source reaches it through its macros:
//     PSB(a)      psb(a)              bit a
//     wPSB(a)     psb[a>>4]           the word that holds bit a
//     dPSB(a)     psb[double(a>>5)]   the double word that holds bit a
//     bPSW(a,b)   psw((a<<4)+b)       bit b of word a
//     PSW(a)      psw[a]              word a
//     dPSW(a)     psw[a/2.0]          the double word starting at word a
// An index outside the area reads 0 and writes nowhere.
#ifndef KORVINEL_CODE_REGISTER_H
#define KORVINEL_CODE_REGISTER_H

#include <stdint.h>

class CRegister
{
public:
    class CBit
    {
    public:
        CBit(uint16_t* word, unsigned bit) : m_word(word), m_mask(static_cast<uint16_t>(1u << bit)) {}
        operator int() const { return m_word && (*m_word & m_mask) ? 1 : 0; }
        CBit& operator=(int value)
        {
            if (m_word)
                *m_word = static_cast<uint16_t>(value ? (*m_word | m_mask) : (*m_word & ~m_mask));
            return *this;
        }
        CBit& operator=(const CBit& other) { return *this = static_cast<int>(other); }

    private:
        uint16_t* m_word;
        uint16_t m_mask;
    };

    class CDouble
    {
    public:
        explicit CDouble(uint16_t* low) : m_low(low) {}
        operator uint32_t() const { return m_low ? static_cast<uint32_t>(m_low[0] | (uint32_t(m_low[1]) << 16)) : 0; }
        CDouble& operator=(uint32_t value)
        {
            if (m_low) {
                m_low[0] = static_cast<uint16_t>(value);
                m_low[1] = static_cast<uint16_t>(value >> 16);
            }
            return *this;
        }
        CDouble& operator=(const CDouble& other) { return *this = static_cast<uint32_t>(other); }
        CDouble& operator+=(uint32_t v) { return *this = uint32_t(*this) + v; }
        CDouble& operator-=(uint32_t v) { return *this = uint32_t(*this) - v; }

    private:
        uint16_t* m_low;
    };

    CRegister(uint16_t* words, uint32_t count) : m_words(words), m_count(words ? count : 0) {}

    // Bit `bit` of the area, counted from bit 0 of word 0.
    CBit operator()(long long bit) { return CBit(Word(bit >= 0 ? bit >> 4 : -1), static_cast<unsigned>(bit & 15)); }
    CBit operator()(int bit) { return (*this)(static_cast<long long>(bit)); }
    CBit operator()(unsigned bit) { return (*this)(static_cast<long long>(bit)); }
    CBit operator()(long bit) { return (*this)(static_cast<long long>(bit)); }
    CBit operator()(unsigned long bit) { return (*this)(static_cast<long long>(bit)); }
    // Word `index`.
    uint16_t& operator[](long long index)
    {
        uint16_t* w = Word(index);
        m_spare = 0;
        return w ? *w : m_spare;
    }
    uint16_t& operator[](int index) { return (*this)[static_cast<long long>(index)]; }
    uint16_t& operator[](unsigned index) { return (*this)[static_cast<long long>(index)]; }
    uint16_t& operator[](long index) { return (*this)[static_cast<long long>(index)]; }
    uint16_t& operator[](unsigned long index) { return (*this)[static_cast<long long>(index)]; }
    // The double word whose first word is `half` * 2 (so psw[a/2.0] starts at word a).
    CDouble operator[](double half)
    {
        const double first = half * 2.0;
        if (!(first >= 0.0) || first > 4294967295.0)
            return CDouble(nullptr);
        const uint32_t index = static_cast<uint32_t>(first);
        return CDouble(index + 1 < m_count ? m_words + index : nullptr);
    }

    uint32_t Count() const { return m_count; }

private:
    uint16_t* Word(long long index) { return index >= 0 && index < m_count ? m_words + index : nullptr; }

    uint16_t* m_words;
    uint32_t m_count;
    uint16_t m_spare = 0;
};

#endif
