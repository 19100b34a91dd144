/*
 * Lists the variable units gathered in the setup and opens the property dialog of the chosen one.
 * OnInitDialog takes the variables from the setup once and adds a row for each in the same order,
 * so a row number is also the index into m_variables. OpenSelected, reached from the button and
 * from a double click, relies on that match.
 */
#include "inhouse/ui/PageSubVarCommon.h"

#include "model/Unit.h"
#include "platform/CodePage.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CPageSubVarCommon::CPageSubVarCommon(QWidget* parent)
    : CPropertyPage(tr("Variables"), parent)
{
    setObjectName("CPageSubVarCommon");
}

CPageSubVarCommon::CPageSubVarCommon(const SPageSubVarCommonSetup& setup, QWidget* parent)
    : CPageSubVarCommon(parent)
{
    m_setup = setup;
}

QString CPageSubVarCommon::EntryText(const CUnit& variable)
{
    QString text = QString::fromStdString(variable.GetTypeName());
    if (!variable.m_name.empty())
        text += ": " + CCodePage::ToQString(variable.m_name);
    return text;
}

void CPageSubVarCommon::OnInitDialog()
{
    m_variables = m_setup.Variables();
    m_list = new QListWidget(this);
    m_list->setObjectName("SubVarList");
    for (CUnit* var : m_variables)
        m_list->addItem(EntryText(*var));
    m_properties = new QPushButton(tr("&Properties..."), this);
    m_properties->setObjectName("SubVarProperties");
    m_properties->setEnabled(false);

    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_properties->setEnabled(row >= 0); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
    connect(m_properties, &QPushButton::clicked, this, [this] { OpenSelected(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_properties);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // Done after the connections, so that selecting the first row also enables the button; with an
    // empty list it stays disabled.
    if (!m_variables.empty())
        m_list->setCurrentRow(0);
}

void CPageSubVarCommon::OpenSelected()
{
    const int row = m_list->currentRow();
    // currentRow() is -1 when no row is current.
    if (row < 0 || row >= static_cast<int>(m_variables.size()))
        return;
    CUnit* var = m_variables[static_cast<size_t>(row)];
    // The variable's sheet applies to the variable itself; the outer sheet
    // has nothing of its own to write for it.
    var->ShowPropertyDialog(nullptr);
    // The dialog may have changed the name, so the row's text is built again.
    m_list->item(row)->setText(EntryText(*var));
}
