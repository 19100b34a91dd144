/*
 * Keeps poll frames in nested lists searched linearly by virtual station, station and object type.
 * FindOrAdd creates whatever level is missing, so each key occurs once per level, and Find walks
 * the same path without creating anything.
 */
#include "model/DeviceFrameIndex.h"

CDeviceFrame* CDeviceFrameIndex::FindOrAdd(int virtualStation, int station, int objectType)
{
    SVirtualEntry* level1 = nullptr;
    for (SVirtualEntry& e : m_entries)
        if (e.virtualStation == virtualStation) {
            level1 = &e;
            break;
        }
    if (!level1) {
        m_entries.push_back(SVirtualEntry{virtualStation, {}});
        // Taken after the push, since growing the vector may move its entries; the next level does
        // the same.
        level1 = &m_entries.back();
    }
    SStationEntry* level2 = nullptr;
    for (SStationEntry& e : level1->stations)
        if (e.station == station) {
            level2 = &e;
            break;
        }
    if (!level2) {
        level1->stations.push_back(SStationEntry{station, {}});
        level2 = &level1->stations.back();
    }
    for (SObjectEntry& e : level2->objects)
        if (e.objectType == objectType)
            return e.frame.get();
    // The frame has its own heap allocation, so the returned pointer survives later growth or
    // moves of the lists around it.
    level2->objects.push_back(SObjectEntry{objectType, std::make_unique<CDeviceFrame>()});
    return level2->objects.back().frame.get();
}

const CDeviceFrame* CDeviceFrameIndex::Find(int virtualStation, int station, int objectType) const
{
    for (const SVirtualEntry& v : m_entries) {
        if (v.virtualStation != virtualStation)
            continue;
        for (const SStationEntry& s : v.stations) {
            if (s.station != station)
                continue;
            for (const SObjectEntry& o : s.objects)
                if (o.objectType == objectType)
                    return o.frame.get();
        }
    }
    return nullptr;
}

// Counts formed items; addresses still waiting in a frame add nothing, so a filled but unformed
// index gives 0.
size_t CDeviceFrameIndex::ItemCount() const
{
    size_t n = 0;
    for (const SVirtualEntry& v : m_entries)
        for (const SStationEntry& s : v.stations)
            for (const SObjectEntry& o : s.objects)
                n += o.frame->items.size();
    return n;
}
