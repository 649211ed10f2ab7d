// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QtUserInterface.h"

#include "support/ModalHelper.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace tarvo;

struct BoxCase {
    MessageIcon icon;
    MessageButtons buttons;
    QMessageBox::Icon qtIcon;
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton pressed; // NoButton: closed with Escape
    Answer answer;
};

class QtMessageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(QtMessageBoxes, ShowCaptionIconButtonsAndReturnTheAnswer)
{
    const BoxCase c = GetParam();
    QtUserInterface ui;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons shown;
    test::WhenModalShows([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_TRUE(box);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        shown = box->standardButtons();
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

TEST(QtUserInterface, InputBoxMasksPasswordsAndReportsCancel)
{
    QtUserInterface ui;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    test::WhenModalShows([&](QWidget *w) {
        auto *dialog = qobject_cast<QInputDialog *>(w);
        ASSERT_TRUE(dialog);
        mode = dialog->textEchoMode();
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
    InstallUserInterface(&ui);
    {
        BusyCursor outer;
        {
            BusyCursor inner;
            ASSERT_TRUE(QApplication::overrideCursor());
        }
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_FALSE(QApplication::overrideCursor());
    InstallUserInterface(nullptr);
}
