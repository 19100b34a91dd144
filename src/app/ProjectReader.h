#pragma once

#include "app/DisplayApp.h"
#include "model/ComInfo.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "platform/ByteReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDevicePLC;
class CProject;
class CTreeNode;

// What a reader takes from the file. A project file is read whole into the
// program-wide state; the panel's template project gives a new project its
// system settings, screens and macros; a panel change takes only the system
// screen and window folders. The two partial readers walk the same layout
// with the same gates and skip what they do not take.
enum class EReadMode { Project, Template, SystemFolders };

// Reads the sections of a project file, with every version gate, into a project.
class CProjectReader
{
public:
    CProjectReader(CByteReader& r, CProject& project, const CProject* old, EReadMode mode = EReadMode::Project)
        : m_r(r), m_p(project), m_old(old), m_mode(mode)
    {
    }

    bool Run();
    const std::string& Error() const { return m_error; }

    // The template reader's results, put into the project by the caller only
    // when the whole file was read.
    SProjectSettings m_settings;
    SProjectNodes m_nodes;
    bool m_undoEnabled = true;
    std::string m_templateMainDevice;
    std::vector<uint16_t> m_templatePfwWords;

private:
    bool Fail(const std::string& why)
    {
        if (m_error.empty())
            m_error = why;
        return false;
    }
    // The reader's own reason when it ran out of data, else `why`.
    bool Damaged(const std::string& where)
    {
        return Fail("the project file is damaged or cut short (" + where
                    + (m_r.Error().empty() ? std::string() : ": " + m_r.Error()) + ")");
    }
    std::string Text8();
    std::string Text32();
    bool Device(CDevicePLC& device, const char* what);
    int PanelIni(const char* key, int def) const { return DisplayApp().ReadIniInt("panel", key, def, m_hmiIni); }
    ComInfo IniPort(const char* prefix, const ComInfo& base) const;
    bool ReadShortPort(ComInfo& port, bool slave);
    bool ReadLongPort(ComInfo& port);
    bool ReadNodes(SProjectNodes& nodes, const char* alarmName);
    bool ReadSystemFolders();
    bool ReadTail(SProjectSettings& s);
    bool TemplateRun();
    bool SkipRecord(const char* what);
    bool SkipDevices();
    std::unique_ptr<CTreeNode> Node(const char* what);
    bool Body(CTreeNode& leaf, const char* what);

    CByteReader& m_r;
    // The project read into, and (for a whole project) the one open before.
    CProject& m_p;
    const CProject* m_old;
    EReadMode m_mode;
    uint16_t m_version = 0;
    std::string m_hmiIni;
    std::string m_error;
};
