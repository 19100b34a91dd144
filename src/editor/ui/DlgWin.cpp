/*
 * Edits a window's properties for a new or an existing tree node. EditWindowNode loads the node
 * into m_fields, InitDialog completes the values of a new window and shows them, and accept()
 * reads them back and checks them against the project's windows and the panel size. The node is
 * written after OK alone, so m_fields may hold refused input in the meantime.
 */
#include "editor/ui/DlgWin.h"

#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PageTextCheck.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// The limits are enforced by the spin box itself: with 1 to 65535 a value of 0 set from code
// becomes 1.
QSpinBox* IntBox(QWidget* parent, const char* id, int min, int max)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(id);
    box->setRange(min, max);
    return box;
}

} // namespace

CDlgWin::CDlgWin(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("198");
    setWindowTitle(tr("Window Properties"));

    // The panel stores sizes and numbers in 16 bits.
    m_number = IntBox(this, "1323", INT_MIN, INT_MAX);
    m_width = IntBox(this, "1233", 1, 65535);
    m_height = IntBox(this, "1234", 1, 65535);
    m_name = new QLineEdit(this);
    m_name->setObjectName("1000");
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName("1097");
    m_mode = new QComboBox(this);
    m_mode->setObjectName("17011");
    // Each entry carries its display value as item data. Lookup and reading go by that data, so
    // they do not depend on the position in the list.
    m_mode->addItem(tr("Mode 0"), 0);
    m_mode->addItem(tr("Mode 1"), 1);
    m_mode->setToolTip(tr("How the panel shows the window"));
    m_background = new CColorComboBox(this);
    m_background->setObjectName("1156");
    m_background->SetColorSource(PanelSettings().g_PanelPalette);

    auto* form = new QFormLayout;
    form->addRow(tr("&Number:"), m_number);
    form->addRow(tr("N&ame:"), m_name);
    form->addRow(tr("&Description:"), m_text2);
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("&Height:"), m_height);
    form->addRow(tr("Display &mode:"), m_mode);
    form->addRow(tr("&Background:"), m_background);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgWin::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CDlgWin::SetBackColor(uint32_t color)
{
    // Sets the field and the control together, since InitDialog does not touch the colour.
    m_fields.background = color;
    m_background->SetCurColor(color);
}

// Reads the control, so it follows the user's choice before ReadFields stores it in m_fields.
uint32_t CDlgWin::GetBackColor() const
{
    return m_background->GetCurColor();
}

int CDlgWin::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CDlgWin::InitDialog()
{
    // A repeated call must not search for another number or replace a name that was already typed.
    if (m_shown)
        return;
    m_shown = true;
    // A new window gets a number and a name made from it, while an existing one keeps its number
    // and has the field locked.
    if (!m_fields.editing) {
        const SProjectNodes& nodes = ProjectNodes();
        // The search is given both folders, since ordinary and system windows must not share a
        // number.
        m_fields.number =
            CWindowProperties::FreeNumber(m_fields.number, nodes.WindowFolder.get(), nodes.SystemWindowFolder.get());
        QString name = CLanguageLibrary::LoadString(197);
        // Puts the number in place of the first "%d": a text "Window %d" with number 3 gives
        // "Window 3". A text without the mark is used unchanged.
        const int at = name.indexOf("%d");
        if (at >= 0)
            name.replace(at, 2, QString::number(m_fields.number));
        bool ok = true;
        m_fields.name = CCodePage::FromQString(name, &ok);
    } else {
        m_number->setEnabled(false);
    }
    m_number->setValue(m_fields.number);
    m_width->setValue(m_fields.width);
    m_height->setValue(m_fields.height);
    PageTextCheck::Show(m_name, m_fields.name);
    PageTextCheck::Show(m_text2, m_fields.text2);
    // A display byte the list does not offer (an older project) stays what it is.
    int index = m_mode->findData(m_fields.display);
    // For a display value of 5 an entry "5" is added as the third, at index 2, and selected.
    // ReadFields then gets 5 back, so OK does not alter a value the user left alone.
    if (index < 0) {
        m_mode->addItem(QString::number(m_fields.display), m_fields.display);
        index = m_mode->count() - 1;
    }
    m_mode->setCurrentIndex(index);
}

// Copies the controls into m_fields and returns false if one of the texts cannot be taken. The
// texts go through local copies, so after a failure m_fields is unchanged.
bool CDlgWin::ReadFields()
{
    std::string name = m_fields.name;
    std::string text2 = m_fields.text2;
    if (!PageTextCheck::Read(m_name, name, PageTextCheck::kMaxNodeText) ||
        !PageTextCheck::Read(m_text2, text2, PageTextCheck::kMaxNodeText))
        return false;
    m_fields.number = m_number->value();
    m_fields.width = m_width->value();
    m_fields.height = m_height->value();
    m_fields.name = std::move(name);
    m_fields.text2 = std::move(text2);
    // Takes the item data and not the index, which would be wrong for an added entry.
    m_fields.display = m_mode->currentData().toInt();
    m_fields.background = GetBackColor();
    return true;
}

void CDlgWin::accept()
{
    // Makes sure the controls hold the fields before they are read, even if accept() is called
    // without exec().
    InitDialog();
    if (!ReadFields())
        return;
    const SProjectNodes& nodes = ProjectNodes();
    const SPanelSettings& panel = PanelSettings();
    // Checks the values just stored in m_fields. A refusal leaves them there, and the next OK
    // reads the controls afresh.
    const CWindowProperties::SProblem problem = m_fields.Check(nodes.WindowFolder.get(), nodes.SystemWindowFolder.get(),
                                                               panel.g_PanelWidth, panel.g_PanelHeight);
    if (problem.text != 0) {
        CMessageService::MessageBox(CLanguageLibrary::LoadString(problem.text), MB_OK | MB_ICONSTOP,
                                    CLanguageLibrary::LoadString(problem.caption));
        // Brings the user to the field at fault; everything but number and width means the height.
        QWidget* field = problem.field == CWindowProperties::Field::Number  ? static_cast<QWidget*>(m_number)
                         : problem.field == CWindowProperties::Field::Width ? static_cast<QWidget*>(m_width)
                                                                            : static_cast<QWidget*>(m_height);
        field->setFocus();
        return;
    }
    // Reached with checked values alone, so Accepted tells EditWindowNode that m_fields can be
    // applied.
    QDialog::accept();
}

bool CDlgWin::EditWindowNode(CTreeNode& node, bool create, QWidget* parent)
{
    CDlgWin dialog(parent);
    // The second argument is the editing flag, which decides in InitDialog whether number and name
    // are generated.
    dialog.m_fields = CWindowProperties::FromNode(node, !create);
    // A window made without a screen template has no number yet (-1): the
    // search for a free number starts at 1 then.
    if (create)
        dialog.m_fields.number = std::max(dialog.m_fields.number, 1);
    // The colour has to be passed on here, or the control would not show the node's background and
    // ReadFields would store another one.
    dialog.SetBackColor(dialog.m_fields.background);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The single place where the node changes; after Cancel it is as before.
    dialog.m_fields.ApplyToNode(node);
    return true;
}
