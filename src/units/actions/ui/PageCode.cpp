/*
 * Edits the title and C source of a code action and compiles the source when it is applied.
 * OnInitDialog shows the texts from m_setup; OnApply reads them back, stores the title and lets
 * the action take and compile the code. Its result decides whether the sheet may close: errors
 * hold it open, and warnings hold it open until the same code is applied again. m_warnedCode
 * carries that memory from one OnApply call to the next.
 */
#include "units/actions/ui/PageCode.h"

#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "platform/CodePage.h"
#include "units/actions/UnitActCode.h"

#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

CPageCode::CPageCode(const SPageCodeSetup& setup, QWidget* parent)
    : CPropertyPage(tr("C Code"), parent)
    , m_setup(setup)
{
    setObjectName("CPageCode");
}

void CPageCode::OnInitDialog()
{
    m_title = new QLineEdit(this);
    m_title->setObjectName("1000");
    PageTextCheck::Show(m_title, m_setup.title);
    m_code = new QPlainTextEdit(this);
    m_code->setObjectName("1097");
    m_code->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_code->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The editor works with single "\n" breaks, so the CR is dropped here and put back in OnApply.
    m_code->setPlainText(CCodePage::ToQString(m_setup.code).replace("\r\n", "\n"));
    m_line = new QLabel("1", this);
    m_line->setObjectName("24004");
    m_messages = new QPlainTextEdit(this);
    m_messages->setObjectName("CompileMessages");
    m_messages->setReadOnly(true);
    // Hidden until a compile has something to report.
    m_messages->setVisible(false);

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Title:"), m_title);
    form->addRow(tr("&Code:"), m_code);
    form->addRow(tr("Line:"), m_line);
    form->addRow(m_messages);

    // Connected after the texts are set, since setPlainText emits textChanged and would otherwise
    // mark an untouched page as modified.
    connect(m_title, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_code, &QPlainTextEdit::textChanged, this, [this] { SetModified(); });
    // Block numbers start at 0, so the first line shows as 1. Wrapping is off, so a block is also
    // one visible line.
    connect(m_code, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { m_line->setText(QString::number(m_code->textCursor().blockNumber() + 1)); });
}

bool CPageCode::OnApply()
{
    if (!CPropertyPage::OnApply())
        return false;
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActCode*>(sheet->m_pUnit) : nullptr;
    // Nothing typed: nothing to store or to check again.
    if (!action || !m_code || !IsModified())
        return true;
    // The code shows with its lines ended by "\n" and is kept with "\r\n".
    std::string title = action->m_title;
    std::string code = action->m_code;
    // Both texts are read into locals before the title is stored, so a refused code does not leave
    // a new title behind. The code is passed in separately because its line breaks must be
    // converted first.
    if (!PageTextCheck::Read(m_title, title, CUnitActCode::kMaxTitle) ||
        !PageTextCheck::Read(m_code, m_code->toPlainText().replace("\n", "\r\n"), code, CUnitActCode::kMaxCode))
        return false;
    // The title is stored before the compile and stays stored if the compile fails.
    action->m_title = std::move(title);
    const CCodeToolChain::SCompile result = action->SetCodeAndCompile(code);
    // Code with warnings passes only if it equals the code whose warnings were shown last.
    // Changing one character after a warning makes the next compile show its warnings again.
    if (result.ok && (result.warnings.empty() || code == m_warnedCode)) {
        m_messages->clear();
        m_messages->setVisible(false);
        return true;
    }
    if (result.ok) {
        // Stored, but the warnings are shown once before the sheet closes:
        // OK again keeps the code as it is.
        m_warnedCode = code;
        m_messages->setPlainText(tr("The code compiles with warnings (OK again keeps it as it is):") + "\n" +
                                 CCodePage::ToQString(result.warnings).trimmed());
        m_messages->setVisible(true);
        return false;
    }
    // The error list comes first and the failure text follows on its own line; the line break is
    // left out when there is no error list.
    QString text = CCodePage::ToQString(result.errorList);
    if (!result.failure.empty())
        text += (text.isEmpty() ? "" : "\n") + CCodePage::ToQString(result.failure);
    // With no text from either source a general message is used, which names the output file if
    // the compile left a folder.
    if (text.isEmpty())
        text = result.folder.empty() ? tr("The code did not compile.")
                                     : tr("The code did not compile; the compiler's output is in %1.")
                                           .arg(QFile::decodeName((result.folder + "/CompileResult1.txt").c_str()));
    m_messages->setPlainText(text);
    m_messages->setVisible(true);
    return false;
}
