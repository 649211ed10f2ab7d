// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AutomationIds.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// Installs the filter the way the program does, and takes it away again.
struct Exposed {
    // Whether InstallAutomationIds reported the filter as installed for the variable's value.
    bool installed;
    explicit Exposed(const char *value)
    {
        // The variable must be set before installing, since that call is when it is read.
        qputenv("TARVO_EXPOSE_IDS", value);
        installed = InstallAutomationIds();
    }
    ~Exposed()
    {
        qunsetenv("TARVO_EXPOSE_IDS");
        // Removes the filter from the application so the next test starts without it; when none
        // was installed, findChild gives null and deleting null does nothing.
        delete qApp->findChild<AutomationIds *>();
    }
};

} // namespace

TEST(AutomationIds, CopiesObjectNamesIntoAccessibleDescriptionsWhenAsked)
{
    Exposed exposed("1");
    ASSERT_TRUE(exposed.installed);
    QWidget window;
    auto *box = new QLineEdit(&window);
    box->setObjectName("DateBox");
    auto *button = new QPushButton("Finish &Voucher", &window);
    button->setObjectName("FinishButton");
    auto *unnamed = new QLineEdit(&window);
    // The names are checked once the window has been shown.
    window.show();
    EXPECT_EQ(box->accessibleDescription(), "DateBox");
    EXPECT_EQ(button->accessibleDescription(), "FinishButton");
    // A widget without an object name gets no description.
    EXPECT_EQ(unnamed->accessibleDescription(), "");
}

TEST(AutomationIds, OffUnlessTheVariableIsOne)
{
    // Any value other than "1", here "0", must leave the filter uninstalled.
    Exposed exposed("0");
    EXPECT_FALSE(exposed.installed);
    QLineEdit box;
    box.setObjectName("DateBox");
    box.show();
    EXPECT_EQ(box.accessibleDescription(), "");
}
