/*
 * Provides two property pages for file actions and the byte-text edit helpers that other pages use
 * too. Both pages fill their edits from a copy of the setup and work in two phases on apply: first
 * every path and option is read and checked, then the setters pass the values to the action. A
 * refusal in the first phase returns false with the action untouched. Without a matching action,
 * or before the controls exist, only the base class's apply runs.
 */
#include "units/actions/ui/PageFile.h"

#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "platform/CodePage.h"
#include "units/actions/UnitActCopyFile.h"
#include "units/actions/UnitActFileOpA.h"
#include "units/actions/ui/DecimalEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

QLineEdit* ByteTextEdit(CPropertyPage* page, const char* id, const std::string& text)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(id);
    PageTextCheck::Show(edit, text);
    // The page is both the parent of the edit and the context of the connection, so it deletes the
    // edit and the lambda is never called for a page that is gone. textEdited reports typing only;
    // text set by code does not mark the page modified.
    QObject::connect(edit, &QLineEdit::textEdited, page, [page] { page->SetModified(); });
    return edit;
}

bool ReadByteText(QLineEdit* edit, std::string& into, size_t most) { return PageTextCheck::Read(edit, into, most); }

namespace {

// One limit for all the paths on both pages, taken from the file action's class so that the pages
// and the action agree.
constexpr size_t kMaxPath = CUnitActFile::kMaxPath;

} // namespace

CPageOptFile::CPageOptFile(const SPageOptFileSetup& setup, QWidget* parent)
    : CPropertyPage(tr("File Operation"), parent)
    , m_setup(setup)
{
    setObjectName("CPageOptFile");
}

void CPageOptFile::OnInitDialog()
{
    m_first = ByteTextEdit(this, "1018", m_setup.firstPath);
    m_second = ByteTextEdit(this, "1019", m_setup.secondPath);
    m_option = DecimalEdit(this, "1017", m_setup.option);
    m_option2 = DecimalEdit(this, "9471", m_setup.option2);
    m_extra = DecimalEdit(this, "9550", m_setup.extraOption);
    m_extraLabel = new QLabel(tr("&Extra option:"), this);
    m_extraLabel->setObjectName("9551");
    // A row added with a ready-made label gets no buddy by itself, unlike the rows added with a
    // string, so the label's shortcut key needs this to reach the edit.
    m_extraLabel->setBuddy(m_extra);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&First path:"), m_first);
    form->addRow(tr("&Second path:"), m_second);
    form->addRow(tr("&Option:"), m_option);
    form->addRow(tr("Option &2:"), m_option2);
    form->addRow(m_extraLabel, m_extra);
    // The extra edit is built even when it is hidden, so m_extra can be used in OnApply whatever
    // showExtra says.
    m_extra->setVisible(m_setup.showExtra);
    m_extraLabel->setVisible(m_setup.showExtra);
}

bool CPageOptFile::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActFile*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_first)
        return CPropertyPage::OnApply();
    // The paths and the options as typed or not at all: each checked before
    // anything is stored (Option2 against the 16 bits the panel gets).
    auto* a = dynamic_cast<CUnitActFileOpA*>(action);
    // Both the class and the type key must match; an object that passes the cast but has another
    // key is handled without the extra option.
    const bool extra = a && a->GetTypeKey() == CUnitActFileOpA::kTypeKey;
    // The paths are read into locals, so a refused second path does not leave the first one
    // already changed in the action.
    std::string first = action->GetFirstPath();
    std::string second = action->GetSecondPath();
    if (!ReadByteText(m_first, first, kMaxPath) || !ReadByteText(m_second, second, kMaxPath))
        return false;
    // The extra option is read only when the action has one, so a hidden edit cannot block the
    // apply for the other types.
    if (!ReadDecimal(m_option, m_setup.option, m_setup) || !ReadDecimal(m_option2, m_setup.option2, m_setup) ||
        (extra && !ReadDecimal(m_extra, m_setup.extraOption, m_setup)))
        return false;
    action->SetFirstPath(first);
    action->SetSecondPath(second);
    action->SetOption(m_setup.option);
    action->SetOption2(m_setup.option2);
    if (extra)
        a->SetExtraOption(m_setup.extraOption);
    return CPropertyPage::OnApply();
}

CPageCopyFile::CPageCopyFile(const SPageCopyFileSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Copy File"), parent)
    , m_setup(setup)
{
    setObjectName("CPageCopyFile");
}

void CPageCopyFile::OnInitDialog()
{
    m_first = ByteTextEdit(this, "1014", m_setup.firstPath);
    m_second = ByteTextEdit(this, "1015", m_setup.secondPath);
    m_third = ByteTextEdit(this, "1016", m_setup.thirdPath);
    m_option = DecimalEdit(this, "1017", m_setup.option);
    m_option2 = DecimalEdit(this, "9471", m_setup.option2);
    m_copyOption = DecimalEdit(this, "9549", m_setup.copyOption);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Source:"), m_first);
    form->addRow(tr("&Target:"), m_second);
    form->addRow(tr("T&hird path:"), m_third);
    form->addRow(tr("&Option:"), m_option);
    form->addRow(tr("Option &2:"), m_option2);
    form->addRow(tr("&Copy option:"), m_copyOption);
}

bool CPageCopyFile::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActCopyFile*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_first)
        return CPropertyPage::OnApply();
    std::string first = action->GetFirstPath();
    std::string second = action->GetSecondPath();
    std::string third = action->GetThirdPath();
    if (!ReadByteText(m_first, first, kMaxPath) || !ReadByteText(m_second, second, kMaxPath) ||
        !ReadByteText(m_third, third, kMaxPath))
        return false;
    // Still part of the checking phase: a bad copy option, the last field read, must stop the
    // apply before the first setter below, or the action would end up with new paths and old
    // options.
    if (!ReadDecimal(m_option, m_setup.option, m_setup) || !ReadDecimal(m_option2, m_setup.option2, m_setup) ||
        !ReadDecimal(m_copyOption, m_setup.copyOption, m_setup))
        return false;
    action->SetFirstPath(first);
    action->SetSecondPath(second);
    action->SetThirdPath(third);
    action->m_option = m_setup.option;
    action->SetOption2(m_setup.option2);
    action->SetCopyOption(m_setup.copyOption);
    return CPropertyPage::OnApply();
}
