#pragma once

#include <QWidget>

class CPropertySheet;

// A page of a property sheet or wizard, in the manner the system's pages are
// written: the sheet calls OnInitDialog once, when the page is first made
// active (a page never shown is never set up and hands on its constructor
// values), OnSetActive whenever it becomes the active page, and OnApply when
// the user confirms. Wizard pages answer Next, Back and Finish.
class CPropertyPage : public QWidget
{
public:
    explicit CPropertyPage(const QString& caption = QString(), QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }

    // The sheet that holds the page, or null before it is added.
    CPropertySheet* GetSheet() const { return m_sheet; }

    bool IsInitialized() const { return m_initialized; }
    // Runs OnInitDialog the first time.
    void EnsureInitialized();

    // Marks the page changed; the sheet enables its Apply button.
    void SetModified(bool modified = true);
    bool IsModified() const { return m_modified; }

    virtual void OnInitDialog() {}
    // False keeps the page from becoming active.
    virtual bool OnSetActive() { return true; }
    // False keeps the page active (a value is wrong).
    virtual bool OnKillActive() { return true; }
    // Writes the page's values back; false when they could not be taken.
    virtual bool OnApply() { return true; }
    virtual void OnCancel() {}

    // Wizard buttons. Next and Back return 0 to step one page on (back) from
    // the page that is active then, -1 to stay. Finish returns false to stay.
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardBack() { return 0; }
    virtual bool OnWizardFinish() { return true; }

private:
    friend class CPropertySheet;

    QString m_caption;
    CPropertySheet* m_sheet = nullptr;
    bool m_initialized = false;
    bool m_modified = false;
};
