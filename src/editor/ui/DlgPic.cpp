/*
 * Edits a screen's number, two texts and background colour, working on copies held in the dialog's
 * public members. EditScreenNode fills those members from the node and runs the dialog, InitDialog
 * carries them into the controls, and accept() checks the controls and carries them back. The node
 * and its picture are written only after OK. The colour is the exception to the member copies: it
 * lives in the colour combo from start to end.
 */
#include "editor/ui/DlgPic.h"

#include "editor/ScreenEntryCheck.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PageTextCheck.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

CDlgPic::CDlgPic(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("187");
    setWindowTitle(tr("Screen Properties"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("1000");
    m_numberBox = new QSpinBox(this);
    m_numberBox->setObjectName("1323");
    // The full int range lets -1 and unusable numbers be entered, so that accept() can resolve or
    // refuse them; the spin box's default range of 0 to 99 would clamp them.
    m_numberBox->setRange(INT_MIN, INT_MAX);
    m_textEdit = new QLineEdit(this);
    m_textEdit->setObjectName("1097");
    m_background = new CColorComboBox(this);
    m_background->setObjectName("1156");
    m_background->SetColorSource(PanelSettings().g_PanelPalette);
    auto* form = new QFormLayout;
    form->addRow(tr("&Number:"), m_numberBox);
    form->addRow(tr("N&ame:"), m_nameEdit);
    form->addRow(tr("&Description:"), m_textEdit);
    form->addRow(tr("&Background:"), m_background);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPic::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CDlgPic::SetBackColor(uint32_t color)
{
    m_background->SetCurColor(color);
}

uint32_t CDlgPic::GetBackColor() const
{
    return m_background->GetCurColor();
}

void CDlgPic::InitDialog()
{
    // Both exec() and accept() come through here; a second pass would overwrite what the user
    // typed with the member values.
    if (m_initialised)
        return;
    m_initialised = true;
    // A new screen's preset number and name are replaced here, while its second text is kept. With
    // number 7, a loaded "Screen %d" becomes "Screen 7"; a string without "%d" is used as it is.
    if (!m_editing) {
        m_number = CPic::FirstFreeNumber();
        QString name = CLanguageLibrary::LoadString(196);
        const int at = name.indexOf("%d");
        if (at >= 0)
            name.replace(at, 2, QString::number(m_number));
        bool ok = true;
        m_name = CCodePage::FromQString(name, &ok);
    }
    m_numberBox->setEnabled(!m_editing);
    m_numberBox->setValue(m_number);
    PageTextCheck::Show(m_nameEdit, m_name);
    PageTextCheck::Show(m_textEdit, m_text2);
}

int CDlgPic::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CDlgPic::accept()
{
    // Fills the controls if accept() is called without exec(); otherwise the checks below would
    // read controls that never received the member values.
    InitDialog();
    // The number is resolved before the check, so -1 is judged as the free number it stands for.
    // m_ownNumber goes along so that an existing screen may keep its number.
    const int number = CScreenEntryCheck::ResolveScreenNumber(m_numberBox->value());
    const CScreenEntryCheck::SProblem problem =
        CScreenEntryCheck::CheckScreenNumber(number, m_ownNumber, ProjectNodes().ScreenFolder.get());
    if (problem.text) {
        CMessageService::MessageBox(CLanguageLibrary::LoadString(problem.text), MB_OK | MB_ICONSTOP,
                                    CLanguageLibrary::LoadString(problem.caption));
        m_numberBox->setFocus();
        return;
    }
    // Both texts are read into locals first. If the second one fails, m_name still holds its old
    // value and the dialog stays open with no member changed.
    std::string name = m_name;
    std::string text2 = m_text2;
    if (!PageTextCheck::Read(m_nameEdit, name, PageTextCheck::kMaxNodeText) ||
        !PageTextCheck::Read(m_textEdit, text2, PageTextCheck::kMaxNodeText))
        return;
    m_number = number;
    // Shows the resolved number in place of a typed -1.
    m_numberBox->setValue(number);
    m_name = std::move(name);
    m_text2 = std::move(text2);
    QDialog::accept();
}

bool CDlgPic::EditScreenNode(CTreeNode& node, bool create, QWidget* parent)
{
    CDlgPic dialog(parent);
    CPic* pic = node.m_pic.get();
    dialog.m_editing = create ? 0 : 1;
    dialog.m_name = node.m_name.value_or(std::string());
    dialog.m_text2 = node.m_text2.value_or(std::string());
    dialog.m_number = pic ? pic->m_number : -1;
    // A new screen owns no number yet; 0 cannot match a usable one, as these start at 1.
    dialog.m_ownNumber = create ? 0 : dialog.m_number;
    dialog.SetBackColor(pic ? pic->m_background : PanelSettings().g_ProjectBackground);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    node.m_name = dialog.m_name;
    node.m_text2 = dialog.m_text2;
    // A node without a picture takes only the two texts, as number and colour are stored in the
    // picture.
    if (pic) {
        pic->m_number = dialog.m_number;
        pic->m_background = dialog.GetBackColor();
    }
    return true;
}
