#pragma once

#include "app/NewProjectChoices.h"

#include <memory>

class CPageProject1;
class CPageProject2;
class CPageProject3;
class CPageProject4;
class CPropertySheet;
class QWidget;

// The new-project wizard: the sheet "Project wizard" with the panel page,
// the three device pages (main, slave, expansion port), the remote-device
// page and the final page, built anew for every run.
class CNewProjectWizard
{
public:
    explicit CNewProjectWizard(QWidget* parent = nullptr);
    ~CNewProjectWizard();

    // Runs the sheet; true when it ended with Finish.
    bool Run();
    // What the pages hand on (meaningful after Finish).
    SNewProjectChoices Choices() const;
    // Keeps the choices for the next run in the user's option file.
    static void StoreChoices(const SNewProjectChoices& choices);

    CPropertySheet& Sheet() { return *m_sheet; }

private:
    std::unique_ptr<CPropertySheet> m_sheet;
    CPageProject1* m_panel = nullptr;
    CPageProject2* m_devices[3] = {};
    CPageProject4* m_remote = nullptr;
    CPageProject3* m_final = nullptr;
};
