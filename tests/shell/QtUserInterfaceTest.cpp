// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QtUserInterface.h"

#include "shell/ProgressWindow.h"
#include "support/ModalHelper.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tarvo;

// One message box case: the interface's icon and button set, the Qt icon and standard buttons they
// must become, the button the handler presses, and the Answer messageBox must return.
struct BoxCase {
    MessageIcon icon;
    MessageButtons buttons;
    QMessageBox::Icon qtIcon;
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton pressed; // NoButton: closed with Escape
    Answer answer;
};

class QtMessageBoxes : public ::testing::TestWithParam<BoxCase> {};

// The handler runs when the modal box appears. It records what the box shows and then answers it,
// so messageBox returns instead of waiting for a user.
TEST_P(QtMessageBoxes, ShowCaptionIconButtonsAndReturnTheAnswer)
{
    const BoxCase c = GetParam();
    QtUserInterface ui;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons shown;
    // Registered before the call, because messageBox does not return until its modal box has been
    // answered.
    test::WhenModalShows([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_TRUE(box);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        shown = box->standardButtons();
        // reject() acts like Escape. The cases expect it to give No for Yes/No boxes and Cancel
        // for Ok/Cancel boxes.
        if (c.pressed == QMessageBox::NoButton)
            box->reject();
        else
            box->button(c.pressed)->click();
    });
    EXPECT_EQ(ui.messageBox(c.icon, "Checking", "Are you sure?", c.buttons), c.answer);
    EXPECT_EQ(caption, "Checking");
    EXPECT_EQ(text, "Are you sure?");
    EXPECT_EQ(icon, c.qtIcon);
    EXPECT_EQ(shown, c.shown);
}

// Six cases cover each icon, each button set, a press of every button, and Escape on both a Yes/No
// box and an Ok/Cancel box.
INSTANTIATE_TEST_SUITE_P(
    Kinds, QtMessageBoxes,
    ::testing::Values(BoxCase{MessageIcon::Information, MessageButtons::Ok, QMessageBox::Information, QMessageBox::Ok,
                              QMessageBox::Ok, Answer::Ok},
                      BoxCase{MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, Answer::Yes},
                      BoxCase{MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No, Answer::No},
                      BoxCase{MessageIcon::Exclamation, MessageButtons::YesNo, QMessageBox::Warning,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, Answer::No},
                      BoxCase{MessageIcon::Critical, MessageButtons::OkCancel, QMessageBox::Critical,
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, Answer::Cancel},
                      BoxCase{MessageIcon::None, MessageButtons::OkCancel, QMessageBox::NoIcon,
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton, Answer::Cancel}));

// First call: a password input is masked and the accepted text comes back. Second call: a plain
// input shows its default, and rejecting it returns nullopt.
TEST(QtUserInterface, InputBoxMasksPasswordsAndReportsCancel)
{
    QtUserInterface ui;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    test::WhenModalShows([&](QWidget *w) {
        auto *dialog = qobject_cast<QInputDialog *>(w);
        ASSERT_TRUE(dialog);
        mode = dialog->textEchoMode();
        // Setting the value and then accepting returns "secret", as if the user had typed it.
        dialog->setTextValue("secret");
        dialog->accept();
    });
    EXPECT_EQ(ui.inputBox("Password", "Enter the ledger's password", "", true), std::optional<QString>("secret"));
    EXPECT_EQ(mode, QLineEdit::Password);

    QString shownDefault;
    test::WhenModalShows([&](QWidget *w) {
        auto *dialog = qobject_cast<QInputDialog *>(w);
        mode = dialog->textEchoMode();
        shownDefault = dialog->textValue();
        dialog->reject();
    });
    EXPECT_EQ(ui.inputBox("Folio", "Folio", "A9", false), std::nullopt);
    EXPECT_EQ(mode, QLineEdit::Normal);
    EXPECT_EQ(shownDefault, "A9");
}

TEST(QtUserInterface, BusyPointerNests)
{
    QtUserInterface ui;
    // BusyCursor acts through the installed interface, so it is installed first and removed at the
    // end.
    InstallUserInterface(&ui);
    {
        BusyCursor outer;
        {
            BusyCursor inner;
            // Inside the nested scope the cursor is still overridden.
            ASSERT_TRUE(QApplication::overrideCursor());
        }
        // Ending the inner BusyCursor must not remove the wait cursor while the outer one is still
        // alive.
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Only after the outer scope ends is the override gone, so nesting restores the cursor
    // completely.
    EXPECT_FALSE(QApplication::overrideCursor());
    InstallUserInterface(nullptr);
}

// Work that ends within the delay shows no window; longer work shows its title and step,
// Cancel where it may stop (pressing it stops the work at its next safe step), and neither
// Escape nor closing takes the window away from work that can't stop.
TEST(QtProgressWindow, ShowsAfterTheDelayWithCancelOnlyWhereTheWorkCanStop)
{
    QtUserInterface ui;
    InstallUserInterface(&ui);
    // Put back whatever ends the test.
    const std::unique_ptr<QtUserInterface, void (*)(QtUserInterface *)> installed(&ui, [](QtUserInterface *) {
        InstallUserInterface(nullptr);
        ProgressWindow::SetDelay(1000);
    });
    {
        // With the default delay, a checkpoint right after the scope starts shows no window.
        ProgressScope quick(QStringLiteral("Back Up Ledger"), true);
        Checkpoint(quick.progress(), "copy", 50, QStringLiteral("Copying"));
        EXPECT_EQ(ProgressWindow::Current(), nullptr);
    }
    // A zero delay makes the next scope show its window at its first checkpoint.
    ProgressWindow::SetDelay(0);
    {
        ProgressScope scope(QStringLiteral("Back Up Ledger"), true);
        const Progress progress = scope.progress();
        Checkpoint(progress, "copy", 40, QStringLiteral("Copying"));
        auto *window = qobject_cast<QProgressDialog *>(ProgressWindow::Current());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "Back Up Ledger");
        EXPECT_EQ(window->labelText(), "Copying");
        EXPECT_EQ(window->value(), 40);
        auto *cancel = window->findChild<QPushButton *>(QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);
        // Pressing Cancel only requests a stop. Report keeps working, and the next Checkpoint
        // throws OperationCancelled.
        cancel->click();
        EXPECT_NO_THROW(Report(progress, "verify", 80, QStringLiteral("Checking the copy")));
        EXPECT_THROW(Checkpoint(progress, "rename", 90, QString()), OperationCancelled);
    }
    // Leaving the scope removes the window, even after a cancelled operation.
    EXPECT_EQ(ProgressWindow::Current(), nullptr);
    {
        // false marks work that cannot stop, so its window gets no Cancel button.
        ProgressScope scope(QStringLiteral("Upgrading the ledger"), false);
        // -1 means the share done is unknown.
        Report(scope.progress(), "upgrade", -1, QStringLiteral("Bringing Books.mdb up to date"));
        auto *window = qobject_cast<QProgressDialog *>(ProgressWindow::Current());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->findChild<QPushButton *>(QStringLiteral("Cancel")), nullptr);
        EXPECT_EQ(window->maximum(), 0) << "a busy bar when the share done is not known";
        // Both Escape and close() are tried; afterwards the window must still be visible and a
        // checkpoint must not throw.
        QTest::keyClick(window, Qt::Key_Escape);
        window->close();
        EXPECT_NO_THROW(Checkpoint(scope.progress(), "upgrade", -1, QString()));
        EXPECT_TRUE(window->isVisible());
    }
}
