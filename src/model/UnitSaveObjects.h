#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class CUnit;

// One data-logging save object the compile gave out: which unit it serves
// (its template type, link id and second id; for a real-time trend curve or an
// XY trend member, the member), the area (1 the first, 2 the second) and its
// places.
struct SSaveObjectPlace
{
    int templateType = 0;
    int32_t linkId = 0;
    int32_t secondId = 0;
    int area = 0;
    int32_t start = 0;
    int32_t places = 0;
    bool operator==(const SSaveObjectPlace&) const = default;
};

// The function library's data-logging save objects, as the compile asks for
// them: a view export gives a trend or event unit its storage from a start
// place and tells how many places it took; a pick export gives the unit's
// companion in the PickSave screen the same start; "FindUnit" finds the
// variable unit that tells a history trend's save area. The library is
// closed: what an object records is its own.
class IUnitSaveObjects
{
public:
    virtual ~IUnitSaveObjects() = default;

    // The places the view object uses from `start`; none when the library has
    // no such export (the unit then gets no save object).
    virtual std::optional<int> CallView(std::string_view exportName, CUnit& view, int start) = 0;
    // False when the library has no such export.
    virtual bool CallPick(std::string_view exportName, CUnit& companion, int start) = 0;
    // "FindUnit"(unit, a, b, c, d); null when it finds none or is missing.
    virtual CUnit* FindUnit(CUnit& unit, int a, int b, int c, int d) = 0;
};

// The save objects of the function library in use (not owned; null: none);
// a compile whose request names none takes these.
IUnitSaveObjects* SaveObjectFunctions();
void SetSaveObjectFunctions(IUnitSaveObjects* functions);
