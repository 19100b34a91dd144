#pragma once

#include "model/UnitRecordLayout.h"
#include "platform/PropertySheetRequest.h"
#include "units/actions/PageActSetup.h"

#include <memory>
#include <string>

class CUnit;
class CUnitAct;
class CWnd;

// The property sheet of an action kind: its own pages, then the action
// position page with the action's place, lock and display flags. Captions
// are language strings.
class CActionSheet
{
public:
    // The request with the caption and the edited action; pages are added by
    // the caller, the position page by Run.
    static SPropertySheetRequest Begin(CUnit& action, const char* className, int captionId, CWnd* parent);
    // Adds the action position page and runs the sheet modally.
    static void Run(SPropertySheetRequest& request, const CUnit& action);

    // The sheet of the actions that edit one value: the generic action page
    // with a label (a language string) and the operand (ValuePage). These
    // sheets have no owner window.
    // The action's own class gives the limit of the value.
    template <class A> static void ShowValuePage(A& action, const char* className, int captionId, int labelId)
    {
        auto page = std::make_shared<SPageActSetup>();
        UnitRecord::ToPage(action, ValuePage(), *page);
        RunValuePage(action, className, captionId, labelId, std::move(page));
    }

    // What the generic action page shows of any action: the operand as text,
    // hexadecimal for the input and data-location input actions, decimal for
    // the others. Back, hexadecimal text that does not start with a
    // hexadecimal digit keeps the operand, decimal text is read as atoi does
    // (a text that is no number gives 0).
    static CUnitPageExchange<CUnitAct, SPageActSetup> ValuePage();

private:
    static void RunValuePage(CUnitAct& action, const char* className, int captionId, int labelId,
                             std::shared_ptr<SPageActSetup> page);
};
