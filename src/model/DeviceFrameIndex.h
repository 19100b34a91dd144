#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One address a screen polls, as the screen compile adds it to a frame: the
// register (word) number and the sub-address.
struct SPollAddress
{
    uint16_t word = 0;
    uint16_t sub = 0;
    bool operator==(const SPollAddress&) const = default;
};

// One formed poll frame item: three u16 values whose meaning belongs to the
// device's download library.
struct SPollItem
{
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
    bool operator==(const SPollItem&) const = default;
};

// The addresses of one station and address area. The screen compile fills
// `addresses`; the download library's frame forming turns them into `items`
// (and empties `addresses`).
struct CDeviceFrame
{
    std::vector<SPollAddress> addresses;
    std::vector<SPollItem> items;
};

// The poll frames of one device while one screen compiles: a three-level
// index by virtual station, station and object type number, each level in
// the order its entries were first asked for.
class CDeviceFrameIndex
{
public:
    struct SObjectEntry
    {
        int objectType = 0;
        std::unique_ptr<CDeviceFrame> frame;
    };
    struct SStationEntry
    {
        int station = 0;
        std::vector<SObjectEntry> objects;
    };
    struct SVirtualEntry
    {
        int virtualStation = 0;
        std::vector<SStationEntry> stations;
    };

    // The frame of these keys, created (at the end of each level) when
    // missing. The pointer stays valid until Clear.
    CDeviceFrame* FindOrAdd(int virtualStation, int station, int objectType);
    // The frame of these keys, or null.
    const CDeviceFrame* Find(int virtualStation, int station, int objectType) const;

    // Formed items of all frames.
    size_t ItemCount() const;
    bool Empty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

    const std::vector<SVirtualEntry>& Entries() const { return m_entries; }
    std::vector<SVirtualEntry>& Entries() { return m_entries; }

private:
    std::vector<SVirtualEntry> m_entries;
};
