#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

// A list of owned objects for the many small objects that own none or one
// of them (a unit's variables or members): the first one is kept inside the
// list itself, and a second one moves them all to one heap block, as a
// vector's. The list takes two words where a vector takes three, and no heap
// block while it holds one object or none. The elements are in one
// contiguous run; an element's address changes when the list grows past its
// room or is moved. Shrinking keeps the room the list has. It offers the
// part of std::vector that owning lists are used through, with the same
// meaning (an erased or replaced element's object is deleted as its place
// is written over, and a list moved into another one is taken whole even
// when the other one owns it).
template <class T> class COwnerList
{
public:
    using value_type = std::unique_ptr<T>;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = value_type&;
    using const_reference = const value_type&;
    using pointer = value_type*;
    using const_pointer = const value_type*;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    COwnerList() noexcept : m_one() {}
    COwnerList(COwnerList&& other) noexcept : m_one() { TakeFrom(other); }
    COwnerList& operator=(COwnerList&& other) noexcept
    {
        if (this != &other) {
            // What this list held goes only after the other list is taken:
            // the other list may belong to one of this list's objects.
            COwnerList old(std::move(*this));
            TakeFrom(other);
        }
        return *this;
    }
    COwnerList(const COwnerList&) = delete;
    COwnerList& operator=(const COwnerList&) = delete;
    ~COwnerList() { Release(); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    value_type* data() { return OnHeap() ? m_heap : &m_one; }
    const value_type* data() const { return OnHeap() ? m_heap : &m_one; }

    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    const_iterator cbegin() const { return data(); }
    const_iterator cend() const { return data() + m_size; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    value_type& operator[](size_t i) { return data()[i]; }
    const value_type& operator[](size_t i) const { return data()[i]; }
    value_type& at(size_t i)
    {
        if (i >= m_size)
            throw std::out_of_range("owner list index out of range");
        return data()[i];
    }
    const value_type& at(size_t i) const { return const_cast<COwnerList*>(this)->at(i); }
    value_type& front() { return data()[0]; }
    const value_type& front() const { return data()[0]; }
    value_type& back() { return data()[m_size - 1]; }
    const value_type& back() const { return data()[m_size - 1]; }

    void reserve(size_t n)
    {
        if (n > m_capacity)
            MoveToHeap(n);
    }
    void push_back(value_type&& value) { emplace_back(std::move(value)); }
    template <class... A> value_type& emplace_back(A&&... args)
    {
        if (m_size == m_capacity) {
            // The value may come from one of the list's own elements: it is
            // made before they move.
            value_type made(std::forward<A>(args)...);
            MoveToHeap(std::max<size_t>(2, size_t(m_capacity) * 2));
            ::new (static_cast<void*>(m_heap + m_size)) value_type(std::move(made));
        } else if (OnHeap()) {
            ::new (static_cast<void*>(m_heap + m_size)) value_type(std::forward<A>(args)...);
        } else {
            m_one = value_type(std::forward<A>(args)...);
        }
        return data()[m_size++];
    }
    void pop_back()
    {
        --m_size;
        DestroyFrom(m_size);
    }
    void clear()
    {
        const size_t count = m_size;
        m_size = 0;
        DestroyFrom(0, count);
    }

    iterator insert(const_iterator at, value_type&& value)
    {
        const size_t index = size_t(at - begin());
        emplace_back(std::move(value));
        std::rotate(begin() + index, end() - 1, end());
        return begin() + index;
    }
    template <class It> iterator insert(const_iterator at, It first, It last)
    {
        const size_t index = size_t(at - begin());
        const size_t before = m_size;
        reserve(m_size + size_t(std::distance(first, last)));
        for (; first != last; ++first)
            emplace_back(*first);
        std::rotate(begin() + index, begin() + before, end());
        return begin() + index;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_t from = size_t(first - begin()), to = size_t(last - begin());
        if (from == to)
            return begin() + from;
        std::move(begin() + to, end(), begin() + from);
        const size_t count = m_size;
        m_size -= uint32_t(to - from);
        DestroyFrom(m_size, count);
        return begin() + from;
    }

    void swap(COwnerList& other) noexcept
    {
        COwnerList kept(std::move(other));
        other.TakeFrom(*this);
        TakeFrom(kept);
    }
    friend void swap(COwnerList& a, COwnerList& b) noexcept { a.swap(b); }

private:
    bool OnHeap() const { return m_capacity > 1; }

    // Destroys the elements from `from` to `count` (the size before); the
    // inline one is emptied instead, as it always holds a pointer.
    void DestroyFrom(size_t from, size_t count)
    {
        if (OnHeap())
            std::destroy(m_heap + from, m_heap + count);
        else if (from == 0)
            m_one.reset();
    }
    void DestroyFrom(size_t from) { DestroyFrom(from, from + 1); }

    void MoveToHeap(size_t capacity)
    {
        value_type* moved = std::allocator<value_type>().allocate(capacity);
        std::uninitialized_move(data(), data() + m_size, moved);
        if (OnHeap()) {
            std::destroy(m_heap, m_heap + m_size);
            std::allocator<value_type>().deallocate(m_heap, m_capacity);
        } else {
            m_one.~value_type();
        }
        m_heap = moved;
        m_capacity = uint32_t(capacity);
    }
    // Deletes the objects and gives back the heap block; the list is left
    // with no inline element made.
    void Release()
    {
        if (OnHeap()) {
            std::destroy(m_heap, m_heap + m_size);
            std::allocator<value_type>().deallocate(m_heap, m_capacity);
        } else {
            m_one.~value_type();
        }
    }
    // Takes the other list's elements into this empty inline list; the
    // other one is left empty and inline.
    void TakeFrom(COwnerList& other) noexcept
    {
        if (other.OnHeap()) {
            m_one.~value_type();
            m_heap = other.m_heap;
            m_capacity = other.m_capacity;
            m_size = other.m_size;
            ::new (static_cast<void*>(&other.m_one)) value_type();
            other.m_capacity = 1;
            other.m_size = 0;
            return;
        }
        m_one = std::move(other.m_one);
        m_size = other.m_size;
        other.m_size = 0;
    }

    // With room for one (m_capacity 1) the element is m_one, made (and
    // null) even while the list is empty; with more the elements are in
    // the heap block m_heap.
    union
    {
        value_type m_one;
        value_type* m_heap;
    };
    uint32_t m_size = 0;
    uint32_t m_capacity = 1;
};

// std::erase_if of a list of owned objects: the objects `pred` picks are
// deleted, the others keep their order; gives how many went.
template <class T, class Pred> size_t erase_if(COwnerList<T>& list, Pred pred)
{
    const auto kept = std::remove_if(list.begin(), list.end(), pred);
    const size_t gone = size_t(list.end() - kept);
    list.erase(kept, list.end());
    return gone;
}
