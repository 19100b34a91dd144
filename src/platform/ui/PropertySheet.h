#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

class CPropertyPage;
class QPushButton;
class QStackedWidget;
class QTabBar;

// Wizard button flags and results, with the numbers the system compares.
constexpr unsigned PSWIZB_BACK = 0x1;
constexpr unsigned PSWIZB_NEXT = 0x2;
constexpr unsigned PSWIZB_FINISH = 0x4;
constexpr unsigned PSWIZB_DISABLEDFINISH = 0x8;
constexpr int ID_WIZBACK = 12323;
constexpr int ID_WIZNEXT = 12324;
constexpr int ID_WIZFINISH = 12325;
constexpr int ID_APPLY_NOW = 12321;

// A modal property sheet: pages on tabs with OK, Cancel and Apply, or, in
// wizard mode, one page at a time with Back, Next, Finish and Cancel. The
// buttons carry their command ids as object names ("1" OK, "2" Cancel,
// "12321" Apply, "12323" Back, "12324" Next, "12325" Finish).
//
// OK and Apply run OnApply of every page that has been set up; a page that
// refuses keeps the sheet open on it. Pages added by pointer stay the
// caller's (a page may live on the caller's stack beside the sheet); pages
// added by unique_ptr belong to the sheet.
class CPropertySheet : public QDialog
{
public:
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    void AddPage(std::unique_ptr<CPropertyPage> page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    int GetActiveIndex() const { return m_active; }
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }

    // Makes a page active: sets it up on its first activation and asks its
    // OnSetActive. False when the index is out of range or the page refused.
    bool SetActivePage(int index);

    void SetWizardMode();
    bool IsWizardMode() const { return m_wizard; }
    void SetWizardButtons(unsigned flags);
    unsigned WizardButtons() const { return m_wizardButtons; }
    // Hides the Apply button (OK and Cancel stay).
    void SetApplyButtonVisible(bool visible);

    // Runs the sheet: IDOK or IDCANCEL, ID_WIZFINISH or IDCANCEL in wizard mode.
    int DoModal();

    // The buttons' actions, also for tests and for pages that press them.
    void PressNext();
    void PressBack();
    void PressFinish();
    bool PressApply();
    void PressOk();
    void PressCancel();

    QPushButton* Button(int id) const;

    // Called by pages when their modified flag changes.
    void PageModifiedChanged();

protected:
    // After every apply (OK or Apply); the library sheet redraws the window
    // that opened it.
    virtual void AfterApply() {}
    void showEvent(QShowEvent* event) override;
    // Escape and the window's close box cancel like the Cancel button.
    void reject() override { PressCancel(); }

private:
    void ShowPage(int index);
    bool ApplyAll();
    void UpdateButtons();

    std::vector<QPointer<CPropertyPage>> m_pages;
    std::vector<std::unique_ptr<CPropertyPage>> m_owned;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    int m_firstPage = 0;
    int m_active = -1;
    bool m_wizard = false;
    bool m_started = false;
    unsigned m_wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    int m_result = 0;
};
