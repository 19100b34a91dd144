#pragma once

#include "model/TemplatePlugin.h"
#include "platform/PropertySheetRequest.h"

#include <string>
#include <utility>
#include <vector>

class CUnitActIO;

// The template plug-in of the data export and import actions (template type
// 65535, library "IOData"): its property dialog edits every setting of the
// action on one page ("CPageIOData") and the action position page.
class CIODataPlugin final : public ITemplatePlugin
{
public:
    static constexpr const char* kLibraryName = "IOData";

    bool HasShowProperty() const override { return true; }
    void OnShowProperty(CUnit* unit, const char* panelIni, const char* deviceIni, CWnd* parent) override;
};

// What the plug-in gives its page: the action's settings as they stand.
struct SPageIODataSetup final : SPropertyPageSetup
{
    bool isImport = false;
    int option1 = 0;
    int option2 = 0;
    int number1 = 0;
    int number16 = 0;
    std::vector<std::pair<std::string, uint32_t>> entries;
    bool extraFlag = true;
    int extra1 = 0;
    int extra2 = 0;
    int boundByte = 1;
    std::string text;
    int operand = 1;
    int mode = 0;
    int number2 = 0;
    int tail1 = 1;   // export
    int tail2 = 0;   // export
    int number3 = 0; // import

    static SPageIODataSetup Of(const CUnitActIO& action);
};

// Makes the built-in template plug-ins known to the registry (start-up).
void InstallBuiltInTemplatePlugins();
