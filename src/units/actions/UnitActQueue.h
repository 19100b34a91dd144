#pragma once

#include "model/UnitAct.h"
#include "platform/PropertySheetRequest.h"
#include "units/actions/QueuePageSetups.h"

#include <array>
#include <memory>

// Base of the actions that work on a data queue the panel keeps: four queue
// parameters with their bindings, their project record and properties 1 to
// 4 (the operand is property 0). The kinds add their rows to QueueFields.
class CUnitActQueue : public CUnitLayouts<CUnitActQueue, CUnitAct>
{
public:
    static constexpr uint16_t kQueueVersion = 0;
    static constexpr int kQueueKind = 10;

    // Version 0, parameter 2, parameter 1, parameters 3 and 4, then their
    // bindings in the same order.
    // Version 0, parameters 2, 1, 3 and 4 (32 bits each), then their bindings
    // in the same order.
    static CUnitRecordLayout<CUnitActQueue> Record();

    // The operand and the parameters (names 72 to 76, kind 10); the operand
    // and parameters 1 and 2 answer their values, 3 and 4 are known only on
    // the panel; all five fold as ints.
    template <class U> static constexpr std::array<SUnitField<U>, 5> QueueFields()
    {
        return {{
            {0, 72, kQueueKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
            {1, 73, kQueueKind, &U::m_param1, &U::m_bindParam1, EFieldValue::Int, EFieldFold::Int},
            {2, 74, kQueueKind, &U::m_param2, &U::m_bindParam2, EFieldValue::Int, EFieldFold::Int},
            {3, 75, kQueueKind, &U::m_param3, &U::m_bindParam3, EFieldValue::Runtime, EFieldFold::Int},
            {4, 76, kQueueKind, &U::m_param4, &U::m_bindParam4, EFieldValue::Runtime, EFieldFold::Int},
        }};
    }
    static CUnitFieldTable<CUnitActQueue> Fields();

    // The operand and the four parameters on the queue page.
    static CUnitPageExchange<CUnitActQueue, SPageQueueSetup> Page();

    // The sheet of the kinds that edit the base on "CPageQueue": the kind's
    // own page first (none when `page` is null), then the queue page.
    void ShowQueueSheet(CWnd* parent, const char* className, int captionId, const char* page,
                        std::shared_ptr<const SPropertyPageSetup> setup);

    // The operand, parameter 1 (its low byte, or all 32 bits), parameter 2,
    // parameter 3 and its binding, parameter 4 and its binding (the bindings
    // when the flag is 255): the part the queue kinds' download records share.
    void WriteQueueParams(CByteWriter& w, CUnitDownloadContext& ctx, bool fullParam1) const;

    int32_t m_param1 = 0;
    int32_t m_param2 = 0;
    int32_t m_param3 = 0;
    int32_t m_param4 = 0;
    CUnitBinding m_bindParam1;
    CUnitBinding m_bindParam2;
    CUnitBinding m_bindParam3;
    CUnitBinding m_bindParam4;
};
