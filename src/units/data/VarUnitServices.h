#pragma once

#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class CUnit;

// What the variable units take from parts of the program they do not own:
// a deep copy of a unit through its record (the application's unit copy
// service) and the size of a system window by its screen number (the
// project's system-window folder). The application wires them; unset, a copy
// gives nothing and no system window is found. One instance; tests call
// ResetVarUnitServices().
struct SVarUnitServices
{
    std::function<std::unique_ptr<CUnit>(const CUnit&)> cloneUnit;
    std::function<std::optional<QSize>(int screenNumber)> systemWindowSize;

    std::unique_ptr<CUnit> CloneUnit(const CUnit& unit) const { return cloneUnit ? cloneUnit(unit) : nullptr; }
    std::optional<QSize> SystemWindowSize(int number) const
    {
        return systemWindowSize ? systemWindowSize(number) : std::nullopt;
    }
};

SVarUnitServices& VarUnitServices();
void ResetVarUnitServices();
