#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// A list that keeps its first N elements inside itself and takes memory of
// its own only past them: for the short lists that many small objects each
// hold (a variable's one or two address components, say), where a
// std::vector would make one allocation per object. The elements are in one
// contiguous run as a vector's; growing past N moves them to the heap, and
// an element's address changes only then (or when the list is moved).
// Shrinking keeps the memory the list has.
template <class T, size_t N> class CSmallList
{
    static_assert(N > 0, "a small list keeps at least one element inside itself");

public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    CSmallList() = default;
    CSmallList(std::initializer_list<T> values) { Append(values.begin(), values.end()); }
    explicit CSmallList(const std::vector<T>& values) { Append(values.begin(), values.end()); }
    CSmallList(const CSmallList& other) { Append(other.begin(), other.end()); }
    CSmallList(CSmallList&& other) noexcept(std::is_nothrow_move_constructible_v<T>) { TakeFrom(other); }
    ~CSmallList()
    {
        clear();
        FreeHeap();
    }

    CSmallList& operator=(const CSmallList& other)
    {
        if (this != &other) {
            clear();
            Append(other.begin(), other.end());
        }
        return *this;
    }
    CSmallList& operator=(CSmallList&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
    {
        if (this != &other) {
            clear();
            FreeHeap();
            TakeFrom(other);
        }
        return *this;
    }
    CSmallList& operator=(std::initializer_list<T> values)
    {
        clear();
        Append(values.begin(), values.end());
        return *this;
    }
    CSmallList& operator=(const std::vector<T>& values)
    {
        clear();
        Append(values.begin(), values.end());
        return *this;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& front() { return m_data[0]; }
    const T& front() const { return m_data[0]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    const T* cbegin() const { return m_data; }
    const T* cend() const { return m_data + m_size; }

    operator std::span<T>() { return {m_data, m_size}; }
    operator std::span<const T>() const { return {m_data, m_size}; }
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

    void reserve(size_t n)
    {
        if (n > m_capacity)
            MoveTo(n);
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <class... A> T& emplace_back(A&&... args)
    {
        if (m_size == m_capacity) {
            // The value may be one of the list's own elements: it is made
            // before they move.
            T made(std::forward<A>(args)...);
            MoveTo(m_capacity * 2);
            ::new (static_cast<void*>(m_data + m_size)) T(std::move(made));
        } else {
            ::new (static_cast<void*>(m_data + m_size)) T(std::forward<A>(args)...);
        }
        return m_data[m_size++];
    }
    void pop_back()
    {
        --m_size;
        std::destroy_at(m_data + m_size);
    }
    void clear()
    {
        std::destroy(m_data, m_data + m_size);
        m_size = 0;
    }
    void resize(size_t n) { Resize(n, [this] { ::new (static_cast<void*>(m_data + m_size)) T(); }); }
    void resize(size_t n, const T& value)
    {
        Resize(n, [this, &value] { ::new (static_cast<void*>(m_data + m_size)) T(value); });
    }

    friend bool operator==(const CSmallList& a, const CSmallList& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const CSmallList& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    template <class It> void Append(It first, It last)
    {
        reserve(m_size + size_t(std::distance(first, last)));
        for (; first != last; ++first)
            emplace_back(*first);
    }
    template <class Make> void Resize(size_t n, Make make)
    {
        if (n < m_size) {
            std::destroy(m_data + n, m_data + m_size);
            m_size = uint32_t(n);
            return;
        }
        reserve(n);
        while (m_size < n) {
            make();
            ++m_size;
        }
    }
    // Moves the elements into new memory of `capacity` elements.
    void MoveTo(size_t capacity)
    {
        T* moved = std::allocator<T>().allocate(capacity);
        std::uninitialized_move(m_data, m_data + m_size, moved);
        std::destroy(m_data, m_data + m_size);
        FreeHeap();
        m_data = moved;
        m_capacity = uint32_t(capacity);
    }
    void FreeHeap()
    {
        if (m_data != Inline())
            std::allocator<T>().deallocate(m_data, m_capacity);
        m_data = Inline();
        m_capacity = N;
    }
    // Takes the other list's elements; the other list is left empty.
    void TakeFrom(CSmallList& other)
    {
        if (other.m_data != other.Inline()) {
            m_data = std::exchange(other.m_data, other.Inline());
            m_capacity = std::exchange(other.m_capacity, uint32_t(N));
            m_size = std::exchange(other.m_size, 0u);
            return;
        }
        std::uninitialized_move(other.m_data, other.m_data + other.m_size, m_data);
        m_size = other.m_size;
        other.clear();
    }
    T* Inline() { return std::launder(reinterpret_cast<T*>(m_inline)); }

    alignas(T) unsigned char m_inline[N * sizeof(T)];
    T* m_data = Inline();
    uint32_t m_size = 0;
    uint32_t m_capacity = N;
};
