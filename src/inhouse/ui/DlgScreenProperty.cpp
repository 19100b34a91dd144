/*
 * Edits a screen's number, texts and background on behalf of its tree node. The constructor takes
 * the screen's own number out of the list of used ones and fills the fields from the node, or with
 * defaults where there is no screen. accept checks the number and reads both texts before it
 * writes anything, so a refused OK leaves the node unchanged. OnScreen runs the dialog modally on
 * the caller's node, which is held by reference.
 */
#include "inhouse/ui/DlgScreenProperty.h"

#include "inhouse/ScreenPropertyLibrary.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PageTextCheck.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/TreeNode.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Ordinary screens take 1 to 60000; above are the system screens.
constexpr int kMaxNumber = 65000;

} // namespace

CDlgScreenProperty::CDlgScreenProperty(CTreeNode& node, const std::vector<uint32_t>& usedNumbers, QWidget* parent)
    : QDialog(parent)
    , m_node(node)
    , m_used(usedNumbers)
{
    setObjectName("DlgScreenProperty");
    setWindowTitle(tr("Screen Properties"));
    CPic* pic = node.m_pic.get();
    // Without a screen this is -1, which as uint32_t is 4294967295, far above the numbers offered
    // here; it also makes the code below propose a free number.
    const int own = pic ? pic->m_number : -1;
    // The screen's own number is not "used by another".
    const auto self = std::find(m_used.begin(), m_used.end(), static_cast<uint32_t>(own));
    // One occurrence is removed. With 3, 5, 5 in use and an own number of 5, the list keeps 3, 5,
    // and accept refuses 5 because another screen has it.
    if (self != m_used.end())
        m_used.erase(self);

    m_number = new QSpinBox(this);
    m_number->setObjectName("Number");
    // Must come before setValue, since a spin box starts with a range up to 99 and would cut a
    // larger number.
    m_number->setRange(1, kMaxNumber);
    int proposed = own;
    // Looks for the lowest free number: with 1, 2 and 4 in use it proposes 3.
    if (proposed < 1) {
        proposed = 1;
        while (std::find(m_used.begin(), m_used.end(), static_cast<uint32_t>(proposed)) != m_used.end())
            ++proposed;
    }
    m_number->setValue(proposed);
    m_name = new QLineEdit(this);
    PageTextCheck::Show(m_name, node.m_name.value_or(std::string()));
    m_name->setObjectName("Name");
    m_text = new QLineEdit(this);
    PageTextCheck::Show(m_text, node.m_text2.value_or(std::string()));
    m_text->setObjectName("Text");
    m_background = new CColorComboBox(this);
    m_background->setObjectName("Background");
    m_background->SetColorSource(PanelSettings().g_PanelPalette);
    m_background->SetCurColor(pic ? pic->m_background : PanelSettings().g_ProjectBackground);

    auto* form = new QFormLayout;
    form->addRow(tr("&Number:"), m_number);
    form->addRow(tr("N&ame:"), m_name);
    form->addRow(tr("&Description:"), m_text);
    form->addRow(tr("&Background:"), m_background);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgScreenProperty::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CDlgScreenProperty::accept()
{
    const int number = m_number->value();
    if (std::find(m_used.begin(), m_used.end(), static_cast<uint32_t>(number)) != m_used.end()) {
        CMessageService::MessageBox(tr("Another screen already has the number %1. Choose a free number.").arg(number),
                                    MB_OK | MB_ICONSTOP);
        m_number->setFocus();
        return;
    }
    // Both texts are read into local copies, so that a refused description does not leave a new
    // name already written.
    std::string name = m_node.m_name.value_or(std::string());
    std::string text = m_node.m_text2.value_or(std::string());
    if (!PageTextCheck::Read(m_name, name, PageTextCheck::kMaxNodeText) || !PageTextCheck::Read(m_text, text, PageTextCheck::kMaxNodeText))
        return;
    m_node.m_name = name;
    m_node.m_text2 = text;
    // A node without a screen takes over the two texts alone.
    if (CPic* pic = m_node.m_pic.get()) {
        pic->m_number = number;
        pic->m_background = m_background->GetCurColor();
    }
    QDialog::accept();
}

int CDlgScreenProperty::OnScreen(CTreeNode& node, const std::vector<uint32_t>& usedNumbers, int, QWidget* parent)
{
    CDlgScreenProperty dialog(node, usedNumbers, parent);
    // Closing the window in another way than by OK also gives 2.
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}

void CDlgScreenProperty::Install()
{
    CScreenPropertyLibrary::SetDialog(&CDlgScreenProperty::OnScreen);
}
