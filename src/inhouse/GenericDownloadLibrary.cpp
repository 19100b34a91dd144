/*
 * Packs the register addresses gathered in each device frame into poll items, then tells where a
 * given register lies among those items. The rules must be in place first, through the constructor
 * or InitLibrary, because FrameForm takes the run limits and the bit widths from them. FrameForm
 * uses up a frame's addresses and leaves items in their stead. DownUnit only reads the items, so
 * it has to follow FrameForm on the same index, and its numbers hold as long as neither items nor
 * their order change.
 */
#include "inhouse/GenericDownloadLibrary.h"

#include "model/DeviceFrameIndex.h"

#include <algorithm>

CGenericDownloadLibrary::CGenericDownloadLibrary(CGenericDeviceRules rules)
    : m_rules(std::move(rules)), m_fixedRules(true)
{
}

void CGenericDownloadLibrary::InitLibrary(const std::string& iniPath)
{
    if (!m_fixedRules)
        m_rules = CGenericDeviceRules::FromIni(iniPath);
}

void CGenericDownloadLibrary::FrameForm(CDeviceFrameIndex& index)
{
    for (auto& v : index.Entries()) {
        for (auto& s : v.stations) {
            for (auto& o : s.objects) {
                CDeviceFrame& frame = *o.frame;
                std::vector<uint16_t> words;
                words.reserve(frame.addresses.size());
                for (const SPollAddress& a : frame.addresses)
                    words.push_back(a.word);
                // The scan below needs ascending numbers without repeats: the unsigned differences
                // would wrap otherwise.
                std::sort(words.begin(), words.end());
                words.erase(std::unique(words.begin(), words.end()), words.end());

                const CGenericDeviceRules::SArea* area = m_rules.FindArea(o.objectType);
                // A type number without an area still gets its items, with a bit width of 0.
                const uint16_t unitBits = area ? area->bitLength : 0;
                // A setting of 0 counts as 1, which gives each register an item of its own.
                const uint32_t maxRun = std::max<uint16_t>(m_rules.maxRunLength, 1);
                frame.items.clear();
                for (size_t i = 0; i < words.size();) {
                    const uint32_t first = words[i];
                    uint32_t last = first;
                    size_t j = i + 1;
                    // A gap of up to maxGap unused registers is polled through
                    // rather than opening a new frame; no run grows beyond
                    // maxRunLength registers.
                    while (j < words.size() && words[j] - last <= uint32_t(m_rules.maxGap) + 1
                           && words[j] - first + 1 <= maxRun) {
                        last = words[j];
                        ++j;
                    }
                    // With maxGap 2 and maxRunLength 32, registers 10, 11, 14 and 20 give two
                    // items: start 10 with length 5, and start 20 with length 1. The step from 11
                    // to 14 is 3 and still allowed, the step from 14 to 20 is 6 and is not.
                    frame.items.push_back(
                        SPollItem{uint16_t(first), uint16_t(last - first + 1), unitBits});
                    i = j;
                }
                // The addresses are spent here. A second call without new ones would clear the
                // items and have nothing to rebuild them from.
                frame.addresses.clear();
            }
        }
    }
}

std::array<uint8_t, 4> CGenericDownloadLibrary::DownUnit(const CDeviceFrameIndex& index, int virtualStation,
                                                         int station, uint8_t objectType, uint16_t part1,
                                                         uint16_t)
{
    // The frame number counts the items in the order the poll table lists
    // them, over all stations and areas of the device.
    uint32_t number = 0;
    for (const auto& v : index.Entries()) {
        for (const auto& s : v.stations) {
            for (const auto& o : s.objects) {
                const bool mine = v.virtualStation == virtualStation && s.station == station
                                  && o.objectType == objectType;
                for (const SPollItem& item : o.frame->items) {
                    // The end is computed in 32 bits, so a run that reaches register 65535 does
                    // not wrap to 0. A register inside a polled gap is found as well.
                    if (mine && part1 >= item.a && uint32_t(part1) < uint32_t(item.a) + item.b) {
                        const uint16_t offset = uint16_t(part1 - item.a);
                        // Both halves go low byte first: item 300 with offset 5 gives 2C 01 05 00.
                        return {uint8_t(number), uint8_t(number >> 8), uint8_t(offset), uint8_t(offset >> 8)};
                    }
                    // Items of other stations and areas count too, since the number runs over the
                    // whole device.
                    ++number;
                }
            }
        }
    }
    // Not polled on this screen: a reference the panel recognises as none.
    return {0xFF, 0xFF, 0xFF, 0xFF};
}
