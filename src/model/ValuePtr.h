#pragma once

#include <memory>
#include <utility>

// A part of an object kept out of line because most objects leave it at its
// defaults: empty until first written, and copied with its owner as a value
// (a copy gets its own part, equal to the original's). Reading an empty one
// gives the part's defaults, so callers need not care whether it was made.
template <class T> class CValuePtr
{
public:
    CValuePtr() = default;
    CValuePtr(const CValuePtr& other) : m_part(other.m_part ? std::make_unique<T>(*other.m_part) : nullptr) {}
    CValuePtr(CValuePtr&&) noexcept = default;
    CValuePtr& operator=(const CValuePtr& other)
    {
        if (this != &other)
            m_part = other.m_part ? std::make_unique<T>(*other.m_part) : nullptr;
        return *this;
    }
    CValuePtr& operator=(CValuePtr&&) noexcept = default;

    // The part to read: the defaults while none was made.
    const T& Get() const
    {
        static const T defaults{};
        return m_part ? *m_part : defaults;
    }
    // The part to write, made on first use.
    T& Edit()
    {
        if (!m_part)
            m_part = std::make_unique<T>();
        return *m_part;
    }
    bool Made() const { return m_part != nullptr; }
    void Reset() { m_part.reset(); }

private:
    std::unique_ptr<T> m_part;
};
