/*
 * Runs a set of pages as a tabbed dialog or a wizard. Tab clicks, Next and Back go through
 * SetActivePage, which lets pages refuse, and ShowPage then brings m_active, the stack, the tabs
 * and the buttons into step. OK and Apply share ApplyAll, while Finish asks the active page alone.
 * The closing actions store m_result before calling done, and DoModal returns that value. Wizard
 * mode and its flags decide which buttons work and which one Return presses.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/MessageBoxCodes.h"
#include "platform/ui/PropertyPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent)
    , m_firstPage(firstPage)
{
    setWindowTitle(caption);
    setObjectName("PropertySheet");
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName("12320");
    m_tabs->setExpanding(false);
    m_stack = new QStackedWidget(this);

    auto makeButton = [this](const QString& text, int id) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        // In a QDialog a focused auto-default button takes over Return; without this, Return would
        // not stay with the button chosen by setDefault.
        b->setAutoDefault(false);
        return b;
    };
    m_back = makeButton(tr("< &Back"), ID_WIZBACK);
    m_next = makeButton(tr("&Next >"), ID_WIZNEXT);
    m_finish = makeButton(tr("&Finish"), ID_WIZFINISH);
    m_ok = makeButton(tr("OK"), IDOK);
    m_cancel = makeButton(tr("Cancel"), IDCANCEL);
    m_apply = makeButton(tr("&Apply"), ID_APPLY_NOW);
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {m_back, m_next, m_finish, m_ok, m_cancel, m_apply})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    layout->addLayout(buttons);

    m_back->hide();
    m_next->hide();
    m_finish->hide();
    m_apply->setEnabled(false);

    // When a page refuses, the tab bar has already moved, so it is set back. That emits the signal
    // again with index equal to m_active, which ends the exchange.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index != m_active && index >= 0 && !SetActivePage(index))
            m_tabs->setCurrentIndex(m_active);
    });
    connect(m_ok, &QPushButton::clicked, this, &CPropertySheet::PressOk);
    connect(m_cancel, &QPushButton::clicked, this, &CPropertySheet::PressCancel);
    connect(m_apply, &QPushButton::clicked, this, &CPropertySheet::PressApply);
    connect(m_back, &QPushButton::clicked, this, &CPropertySheet::PressBack);
    connect(m_next, &QPushButton::clicked, this, &CPropertySheet::PressNext);
    connect(m_finish, &QPushButton::clicked, this, &CPropertySheet::PressFinish);
}

CPropertySheet::~CPropertySheet()
{
    // Pages that are not ours leave the widget tree before it is deleted.
    for (const QPointer<CPropertyPage>& page : m_pages) {
        // The pointer is null when a caller's page was destroyed before the sheet.
        if (!page)
            continue;
        // A page that outlives the sheet must not call it from SetModified.
        page->m_sheet = nullptr;
        bool owned = false;
        for (const auto& o : m_owned)
            owned = owned || o.get() == page.data();
        if (!owned) {
            m_stack->removeWidget(page);
            // Without a parent the page escapes the deletion of child widgets in the base
            // destructor, which would otherwise delete an object the caller owns.
            page->setParent(nullptr);
        }
    }
    // The unique_ptrs delete these pages after this body but before the base class deletes its
    // children, so each page is deleted once.
    for (auto& o : m_owned)
        if (o)
            m_stack->removeWidget(o.get());
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->m_sheet = this;
    m_pages.emplace_back(page);
    m_stack->addWidget(page);
    // The tab comes last: the first tab added to a QTabBar becomes current at once, and the
    // handler then calls SetActivePage(0), which needs the page in m_pages and m_stack.
    m_tabs->addTab(page->Caption().isEmpty() ? page->windowTitle() : page->Caption());
}

void CPropertySheet::AddPage(std::unique_ptr<CPropertyPage> page)
{
    if (!page)
        return;
    CPropertyPage* raw = page.get();
    m_owned.push_back(std::move(page));
    AddPage(raw);
}

// Null for a destroyed page as well as a bad index, so GetActivePage gives null while m_active is
// still -1.
CPropertyPage* CPropertySheet::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)].data();
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)].data() == page)
            return i;
    return -1;
}

bool CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    // The page being left is asked first, so its refusal leaves the new page untouched. Wizard
    // pages are not asked here; their OnWizardNext and OnWizardBack decide instead.
    if (CPropertyPage* current = GetActivePage(); current && current != page && !m_wizard &&
                                                  !current->OnKillActive())
        return false;
    page->EnsureInitialized();
    if (!page->OnSetActive())
        return false;
    ShowPage(index);
    return true;
}

// Asks no page, so showEvent and ApplyAll can use it to show a page whatever the pages answer.
void CPropertySheet::ShowPage(int index)
{
    m_active = index;
    m_stack->setCurrentIndex(index);
    // Keeps the tab change from reaching the handler that calls SetActivePage.
    const QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(index);
    UpdateButtons();
}

void CPropertySheet::SetWizardMode()
{
    m_wizard = true;
    m_tabs->hide();
    m_ok->hide();
    m_apply->hide();
    m_back->show();
    m_next->show();
    m_finish->show();
    m_next->setDefault(true);
    UpdateButtons();
}

void CPropertySheet::SetWizardButtons(unsigned flags)
{
    m_wizardButtons = flags;
    UpdateButtons();
}

void CPropertySheet::SetApplyButtonVisible(bool visible)
{
    m_apply->setVisible(visible && !m_wizard);
}

void CPropertySheet::UpdateButtons()
{
    if (m_wizard) {
        // For example, flags 0x5 enable Back and Finish but not Next, so Return presses Finish;
        // with 0xC the 0x8 bit overrides 0x4 and Finish stays disabled.
        m_back->setEnabled(m_wizardButtons & PSWIZB_BACK);
        m_next->setEnabled(m_wizardButtons & PSWIZB_NEXT);
        // The Finish button is always shown; it works only when asked for.
        m_finish->setEnabled((m_wizardButtons & PSWIZB_FINISH) && !(m_wizardButtons & PSWIZB_DISABLEDFINISH));
        // Return presses Next while there is a next page, else Finish.
        (m_next->isEnabled() || !m_finish->isEnabled() ? m_next : m_finish)->setDefault(true);
        return;
    }
    bool modified = false;
    for (const auto& page : m_pages)
        modified = modified || (page && page->IsModified());
    m_apply->setEnabled(modified);
}

void CPropertySheet::PageModifiedChanged()
{
    UpdateButtons();
}

void CPropertySheet::showEvent(QShowEvent* event)
{
    if (!m_started) {
        m_started = true;
        // An index outside the pages falls back to 0: 5 with three pages opens the first.
        int first = m_firstPage >= 0 && m_firstPage < GetPageCount() ? m_firstPage : 0;
        // A first page that refuses is shown all the same, so the sheet does not open without an
        // active page.
        if (GetPageCount() > 0 && !SetActivePage(first))
            ShowPage(first);
    }
    QDialog::showEvent(event);
}

int CPropertySheet::DoModal()
{
    // Preset so that an end that stores no result of its own counts as Cancel.
    m_result = IDCANCEL;
    exec();
    return m_result;
}

void CPropertySheet::PressNext()
{
    CPropertyPage* page = GetActivePage();
    // The enabled state is checked because pages can call this directly, without a click.
    if (!m_wizard || !page || !m_next->isEnabled())
        return;
    if (page->OnWizardNext() != 0)
        return;
    // From the page active now (the page may have moved the sheet on).
    const int next = m_active + 1;
    if (next < GetPageCount())
        SetActivePage(next);
}

void CPropertySheet::PressBack()
{
    CPropertyPage* page = GetActivePage();
    if (!m_wizard || !page || !m_back->isEnabled())
        return;
    if (page->OnWizardBack() != 0)
        return;
    // Read after OnWizardBack, which may have changed the active page; on page 0 this gives -1 and
    // the sheet stays.
    const int back = m_active - 1;
    if (back >= 0)
        SetActivePage(back);
}

void CPropertySheet::PressFinish()
{
    CPropertyPage* page = GetActivePage();
    if (!m_wizard || !page || !m_finish->isEnabled())
        return;
    if (!page->OnWizardFinish())
        return;
    m_result = ID_WIZFINISH;
    done(ID_WIZFINISH);
}

// Stops at the first refusal without undoing earlier pages: if page 1 refuses, page 0 has already
// been applied and its modified flag cleared.
bool CPropertySheet::ApplyAll()
{
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (!page || !page->IsInitialized())
            continue;
        if (!page->OnApply()) {
            ShowPage(i);
            return false;
        }
        // Cleared directly rather than through SetModified, so the buttons are updated once after
        // the loop.
        page->m_modified = false;
    }
    UpdateButtons();
    AfterApply();
    return true;
}

bool CPropertySheet::PressApply()
{
    if (m_wizard)
        return false;
    return ApplyAll();
}

void CPropertySheet::PressOk()
{
    if (m_wizard || !ApplyAll())
        return;
    m_result = IDOK;
    done(IDOK);
}

void CPropertySheet::PressCancel()
{
    // Pages never set up get no OnCancel, just as they get no OnApply.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* page = GetPage(i); page && page->IsInitialized())
            page->OnCancel();
    m_result = IDCANCEL;
    done(IDCANCEL);
}

// Finds the button by the decimal object name given in the constructor, or null if there is none.
QPushButton* CPropertySheet::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}
