// What a new user sees first in the running program: the colours a new text
// takes on each installed panel model, and the status bar's prompt of a
// toolbar button, which lasts only while the mouse is over it.

#include "model/PanelSettings.h"
#include "model/UnitFactory.h"
#include "units/data/UnitText.h"
#include "units/data/UnitTimeChart.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

class FirstLook : public MainFrameFixture
{
};

// The contrast of two colours (0x00BBGGRR) as the usual rule for readable
// text measures it: 1 for the same colour, 21 for black on white.
double Contrast(uint32_t a, uint32_t b)
{
    auto luminance = [](uint32_t c) {
        auto channel = [](uint32_t v) {
            const double s = double(v & 0xFF) / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c) + 0.7152 * channel(c >> 8) + 0.0722 * channel(c >> 16);
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A text drawn on a new project of every installed model can be read: its
// characters stand out from what lies behind them (its own background, or
// the screen's where it is transparent), and a new time chart's grid from
// its background. (On the 256-colour models both came from the first two
// colours of the panel's palette, which were black and a dark navy.)
TEST_F(FirstLook, NewTextsAreReadableOnEveryInstalledModel)
{
    CMainFrame& frame = StartApp();
    for (const char* model : {"TK30-S5", "TK30-X8", "RF85-T10", "KV85-C7"}) {
        SCOPED_TRACE(model);
        m_messages.Reply(IDNO);
        ASSERT_TRUE(frame.CreateProject(Choose(model)));
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(32804);
        auto* text = dynamic_cast<CUnitText*>(unit.get());
        ASSERT_NE(text, nullptr);
        const uint32_t behind = text->m_transparent ? PanelSettings().g_ProjectBackground : text->m_backColor;
        EXPECT_GE(Contrast(text->m_textColor, behind), 7.0) << std::hex << text->m_textColor << " on " << behind;

        std::unique_ptr<CUnit> chartUnit = CUnitFactory::Create(32899);
        auto* chart = dynamic_cast<CUnitTimeChart*>(chartUnit.get());
        ASSERT_NE(chart, nullptr);
        EXPECT_GE(Contrast(chart->m_gridColor, chart->m_backColor), 7.0)
            << std::hex << chart->m_gridColor << " on " << chart->m_backColor;
    }
}

// A toolbar button's prompt shows in the status bar while the mouse is over
// the button and goes when the mouse leaves it, the bar showing again what
// it showed before: on a docked toolbar and on one floating in a window of
// its own (whose buttons' prompts did not reach the status bar).
TEST_F(FirstLook, ToolbarPromptGoesWhenTheMouseLeaves)
{
    CMainFrame& frame = StartApp();
    frame.show();
    QApplication::processEvents();
    const QString ready = frame.statusBar()->currentMessage();
    int tried = 0;
    for (bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
            QToolButton* button = nullptr;
            for (QToolButton* b : bar->findChildren<QToolButton*>())
                if (!button && b->defaultAction() && !b->defaultAction()->statusTip().isEmpty() && b->isVisible())
                    button = b;
            if (!button)
                continue;
            if (floating) {
                // As the toolbar's handle leaves it when dragged off the frame.
                bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
                bar->show();
                QApplication::processEvents();
                ASSERT_TRUE(bar->isWindow());
            }
            ++tried;
            QAction* action = button->defaultAction();
            SCOPED_TRACE(action->objectName().toStdString());
            const QPointF inside(2, 2);
            QEnterEvent enter(inside, inside, button->mapToGlobal(inside));
            QApplication::sendEvent(button, &enter);
            EXPECT_EQ(frame.statusBar()->currentMessage(), action->statusTip());
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
            QApplication::processEvents();
            EXPECT_EQ(frame.statusBar()->currentMessage(), ready);
            break;
        }
    }
    EXPECT_EQ(tried, 2);
}

} // namespace
