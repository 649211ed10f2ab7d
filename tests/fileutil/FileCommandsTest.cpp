// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Back Up, Compact and Set Password, and the NewPassword dialog.
#include "fileutil/NewPassword.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "shell/FileDialogs.h"
#include "shell/Settings.h"
#include "support/LedgerFixture.h"
#include "support/ModalHelper.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tarvo::test {

namespace {

// Answers the save dialog for one test and remembers what it proposed.
class ScriptedSaveAs {
public:
    // Replaces the shared SaveAsDialog hook with a lambda that counts calls, records the filter
    // and proposed path, and returns the scripted answer. The destructor puts back the hook it
    // saved, so the script lasts exactly as long as the object's scope. The lambda captures this,
    // so the object must outlive every trigger that can open the dialog.
    explicit ScriptedSaveAs(QString answer) : saved_(SaveAsDialog())
    {
        SaveAsDialog() = [this, answer](QWidget *, const QString &, const QString &filter, const QString &proposed) {
            ++shown;
            this->filter = filter;
            this->proposed = proposed;
            // An empty answer acts as Cancel: the first backup test answers QString() and expects
            // the ledger still attached and no message shown.
            return answer;
        };
    }
    ~ScriptedSaveAs() { SaveAsDialog() = saved_; }
    int shown = 0;
    QString filter;
    QString proposed;

private:
    SaveAsDialogFunction saved_;
};

class FileCommands : public LedgerWindow {
protected:
    void SetUp() override
    {
        // chart() provides the cash and sales accounts. Two balanced vouchers are posted to them,
        // so the next voucher number shown is 3.
        chart();
        ledger.post(QDate(2026, 3, 5), {{cash, Money(-40)}, {sales, Money(40)}});
        ledger.post(QDate(2026, 3, 6), {{cash, Money(-2)}, {sales, Money(2)}});
    }
    // Clears the remembered ledger password after each test, so a password set in one test is not
    // seen by the next.
    void TearDown() override { SetLedgerPassword(QString()); }
    // A line typed into the voucher and entered: a voucher in progress.
    void startVoucher()
    {
        // A debit of 5 to account 1010 is entered with nothing to balance it. This leaves one line
        // in the session as an unfinished voucher.
        QTest::keyClicks(child<QLineEdit>("AccountBox"), "1010");
        QTest::keyClicks(child<QLineEdit>("DebitBox"), "5");
        child<QPushButton>("EnterButton")->click();
        ASSERT_EQ(session().Lines().LineCount(), 1);
    }
    QString backupFolder()
    {
        const QString folder = env.file("Save");
        EXPECT_TRUE(QDir().mkpath(folder));
        // The backup setting is stored with a trailing slash, the form in which backup paths are
        // saved.
        Settings::SetBackPath(folder + "/");
        return folder;
    }
    // Runs the NewPassword dialog the command opens with keys typed into its boxes, then last
    // (Return on OK, or Escape).
    static void whenPasswordAsked(const QString &first, const QString &second, Qt::Key last = Qt::Key_Return)
    {
        // Captured by value, because the handler runs after this helper has returned, once the
        // command opens the dialog.
        WhenModalShows([=](QWidget *dialog) {
            auto *firstBox = dialog->findChild<QLineEdit *>("PasswordBox");
            auto *secondBox = dialog->findChild<QLineEdit *>("ConfirmBox");
            QTest::keyClicks(firstBox, first);
            QTest::keyClick(firstBox, Qt::Key_Return);
            QTest::keyClicks(secondBox, second);
            QTest::keyClick(secondBox, Qt::Key_Return);
            QWidget *target = dialog->findChild<QPushButton *>("OKButton");
            // Return goes to OK to accept the dialog. Any other key, such as Escape, goes to the
            // second box, so it reaches the dialog without pressing OK.
            QTest::keyClick(last == Qt::Key_Return ? target : secondBox, last);
        });
    }
};

} // namespace

// Cancelling the dialog leaves the ledger open; a completed backup leaves it closed.
TEST_F(FileCommands, BackUpProposesTheFolderAndNameAndLeavesTheLedgerDetached)
{
    const QString folder = backupFolder();
    start();
    {
        // The empty answer cancels the save: the ledger stays attached and no message is shown.
        ScriptedSaveAs dialog{QString()};
        entry("mnuFileBackup")->trigger();
        EXPECT_EQ(dialog.proposed, folder + "/BOOKS.MDB");
        EXPECT_EQ(dialog.filter, "Database Files (*.mdb)");
        EXPECT_TRUE(window->Attached());
        EXPECT_TRUE(ui.messages().empty());
    }
    ScriptedSaveAs dialog{folder + "/BOOKS.MDB"};
    entry("mnuFileBackup")->trigger();
    EXPECT_EQ(ui.texts(), QStringList{"Backup complete."});
    EXPECT_EQ(ui.messages().front().caption, "Tarvo");
    EXPECT_FALSE(window->Attached());
    EXPECT_FALSE(entry("mnuFileBackup")->isEnabled());
    // Database::find returning nullptr shows that no open connection remains for the ledger's
    // path.
    EXPECT_EQ(Database::find(ledger.path()), nullptr);
    // The backup is a byte-for-byte copy of the ledger file.
    EXPECT_EQ(FileBytes(folder + "/BOOKS.MDB"), FileBytes(ledger.path()));
    // Although detached, the ledger stays the current database in the settings.
    EXPECT_EQ(Settings::CurrentDatabase(), ledger.path());
}

TEST_F(FileCommands, BackUpToAFolderThatIsNotThereIsAnInvalidPath)
{
    const QString folder = backupFolder();
    start();
    ScriptedSaveAs dialog{env.file("Missing/BOOKS.MDB")};
    entry("mnuFileBackup")->trigger();
    EXPECT_EQ(ui.texts(), QStringList{"Invalid backup path name: " + folder + "/BOOKS.MDB"});
    EXPECT_TRUE(window->Attached());
}

// The commands let go of the file: a voucher in progress is given up only when the user says so.
TEST_F(FileCommands, AVoucherInProgressIsGivenUpOnlyAfterTheQuestion)
{
    const QString folder = backupFolder();
    start();
    startVoucher();
    ScriptedSaveAs dialog{folder + "/BOOKS.MDB"};
    // Both commands ask "Are you sure?" under the caption Checking. Answering No keeps the line
    // and the attachment; ui.clear() empties the recorded messages before the next command.
    for (const char *command : {"mnuFileBackup", "mnuFileSetupCompact"}) {
        ui.answer(Answer::No);
        entry(command)->trigger();
        ASSERT_EQ(ui.messages().size(), 1u) << command;
        EXPECT_EQ(ui.messages().back().caption, "Checking");
        EXPECT_EQ(ui.messages().back().text, "Are you sure?");
        EXPECT_TRUE(window->Attached());
        EXPECT_EQ(session().Lines().LineCount(), 1);
        ui.clear();
    }
    // The refused backup wrote no file.
    EXPECT_FALSE(QFileInfo::exists(folder + "/BOOKS.MDB"));
    ui.answer(Answer::Yes);
    entry("mnuFileSetupCompact")->trigger();
    // Answering Yes gives up the voucher in progress, so the line count drops to 0.
    EXPECT_EQ(ui.texts(), (QStringList{"Are you sure?", "Compacting complete."}));
    EXPECT_EQ(session().Lines().LineCount(), 0);
}

TEST_F(FileCommands, CompactLeavesTheBakFileAndTheLedgerAttached)
{
    start();
    const QByteArray before = FileBytes(ledger.path());
    entry("mnuFileSetupCompact")->trigger();
    EXPECT_EQ(ui.texts(), QStringList{"Compacting complete."});
    EXPECT_TRUE(window->Attached());
    // The .BAK file beside the ledger holds its bytes from before compaction. The working file
    // Tarvo.compact does not remain.
    EXPECT_EQ(FileBytes(env.file("Books.BAK")), before);
    EXPECT_FALSE(QFileInfo::exists(env.file("Tarvo.compact")));
    EXPECT_EQ(text("VoucherNumberBox"), "3");
}

// Compaction and backup both offer Cancel; a stopped compaction leaves the ledger as it was,
// attached again, and a stopped backup writes nothing.
TEST_F(FileCommands, StoppedCompactionAndBackupChangeNothing)
{
    start();
    const QByteArray before = FileBytes(ledger.path());
    // The scripted progress is cancelled when it reaches the named step: "export" here during
    // compaction, and "copy" below during backup.
    ui.cancelAtStep("export");
    entry("mnuFileSetupCompact")->trigger();
    EXPECT_EQ(ui.texts(), QStringList{"Compacting was stopped. The ledger is as it was."});
    EXPECT_TRUE(window->Attached());
    EXPECT_EQ(FileBytes(ledger.path()), before);
    EXPECT_FALSE(QFileInfo::exists(env.file("Books.BAK")));
    // Each progress shown is recorded. The last one belongs to the compaction and offered Cancel.
    ASSERT_FALSE(ui.progresses().empty());
    EXPECT_EQ(ui.progresses().back().title, "Compact Ledger");
    EXPECT_TRUE(ui.progresses().back().cancellable);

    ui.clear();
    ui.cancelAtStep("copy");
    const QString target = env.file("BOOKS.MDB");
    ScriptedSaveAs dialog{target};
    entry("mnuFileBackup")->trigger();
    EXPECT_EQ(ui.texts(), QStringList{"The backup was stopped. Nothing was written."});
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(ui.progresses().back().title, "Back Up Ledger");
}

// A compaction refused says why; the ledger, unchanged, stays detached.
TEST_F(FileCommands, ARefusedCompactionLeavesTheLedgerAsItWas)
{
    {
        // Deleting one transaction row directly leaves voucher 1 out of balance. The block closes
        // this connection before the window opens the file.
        auto db = Database::open(ledger.path(), QString());
        db->exec("DELETE FROM Transactions WHERE ID = 1");
    }
    start();
    const QByteArray before = FileBytes(ledger.path());
    entry("mnuFileSetupCompact")->trigger();
    EXPECT_EQ(ui.texts(),
              QStringList{"The ledger is damaged. It was not compacted.\nThese vouchers do not balance: 1."});
    EXPECT_FALSE(window->Attached());
    EXPECT_EQ(FileBytes(ledger.path()), before);
    EXPECT_FALSE(QFileInfo::exists(env.file("Books.BAK")));
}

// Without a password the dialog comes at once; the new one is asked for when the ledger is
// opened next.
TEST_F(FileCommands, APasswordIsSetAndAskedForAtTheNextOpen)
{
    start();
    // The spaces around the first entry are trimmed, so it agrees with the second and the stored
    // password is "s3cret".
    whenPasswordAsked("  s3cret ", "s3cret");
    entry("mnuSetupPassword")->trigger();
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(window->Attached());
    EXPECT_TRUE(IsLedgerPassword("s3cret"));
    window.reset();

    // Forgetting the remembered password makes the next open ask for it. ui.input queues the reply
    // for that masked "Password: " prompt.
    SetLedgerPassword(QString());
    ui.input(QString("s3cret"));
    start();
    EXPECT_EQ(ui.texts(), QStringList{"Password: "});
    EXPECT_TRUE(ui.lastInputMasked());
    EXPECT_TRUE(window->Attached());
}

// The current password is asked first (masked); a wrong one ends the command without a word.
// Both boxes empty removes the password.
TEST_F(FileCommands, TheCurrentPasswordIsAskedAndBothBoxesEmptyRemoveIt)
{
    // The file gets a password, and the same password is remembered, so start() opens the ledger
    // without asking.
    ChangeFilePassword(ledger.path(), QString(), "old");
    SetLedgerPassword("old");
    start();
    ui.input(QString("wrong"));
    // With the wrong current password, the only message is the masked prompt itself, and the
    // password stays "old".
    entry("mnuSetupPassword")->trigger();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages().front().caption, "Please enter your current password");
    EXPECT_EQ(ui.messages().front().text, "Current Password");
    EXPECT_TRUE(ui.lastInputMasked());
    EXPECT_TRUE(IsLedgerPassword("old"));

    ui.clear();
    ui.input(QString("old"));
    whenPasswordAsked("", "");
    entry("mnuSetupPassword")->trigger();
    EXPECT_TRUE(window->Attached());
    EXPECT_TRUE(IsLedgerPassword(""));
    // Opening with an empty password now succeeds, so the password was removed from the file.
    EXPECT_NO_THROW(OpenLedgerFile(ledger.path(), QString()).reset());
}

// Escape cancels: the password stays as it was (an empty result would remove it).
TEST_F(FileCommands, EscapeInThePasswordDialogChangesNothing)
{
    ChangeFilePassword(ledger.path(), QString(), "old");
    SetLedgerPassword("old");
    start();
    // The bytes are compared as well, so it shows that Escape wrote nothing to the file.
    const QByteArray before = FileBytes(ledger.path());
    ui.input(QString("old"));
    whenPasswordAsked("new", "new", Qt::Key_Escape);
    entry("mnuSetupPassword")->trigger();
    EXPECT_TRUE(IsLedgerPassword("old"));
    EXPECT_EQ(FileBytes(ledger.path()), before);
    EXPECT_TRUE(window->Attached());
}

TEST_F(FileCommands, TheFileCommandsAreNotOfferedWhileEditing)
{
    start();
    // mnuJournalEdit toggles editing: this trigger enters edit mode and the second one below
    // leaves it.
    entry("mnuJournalEdit")->trigger();
    ASSERT_TRUE(session().Editing());
    for (const char *command : {"mnuFileBackup", "mnuFileSetupCompact", "mnuSetupPassword"})
        EXPECT_FALSE(entry(command)->isEnabled()) << command;
    entry("mnuJournalEdit")->trigger();
    for (const char *command : {"mnuFileBackup", "mnuFileSetupCompact", "mnuSetupPassword"})
        EXPECT_TRUE(entry(command)->isEnabled()) << command;
}

// ---- the dialog itself ----

class NewPasswordDialog : public ::testing::Test {
protected:
    TestEnvironment env;
    ScriptedUserInterface ui;
    NewPassword dialog;
    // Members are initialised in declaration order, so these lookups run after dialog is built and
    // find its widgets.
    QLineEdit *first = dialog.findChild<QLineEdit *>("PasswordBox");
    QLineEdit *second = dialog.findChild<QLineEdit *>("ConfirmBox");
    QPushButton *ok = dialog.findChild<QPushButton *>("OKButton");

    void SetUp() override
    {
        // The dialog must be shown and active for the focus checks and key clicks to land.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
};

TEST_F(NewPasswordDialog, BoxesAreMaskedAndEnterMovesOn)
{
    EXPECT_EQ(dialog.findChild<QLabel *>("Label1")->text(), "Please enter a new password");
    EXPECT_EQ(dialog.findChild<QLabel *>("Label2")->text(), "Please enter a  second time to confirm");
    EXPECT_EQ(first->echoMode(), QLineEdit::Password);
    EXPECT_EQ(second->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(dialog.isVisible());
    // Key_Enter moves on just as Return does, and the dialog stays open.
    QTest::keyClick(second, Qt::Key_Enter);
    EXPECT_TRUE(ok->hasFocus());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(NewPasswordDialog, DifferentEntriesWarnAndKeepTheDialogOpen)
{
    first->setText("alpha");
    second->setText("alpha2");
    ok->click();
    EXPECT_EQ(ui.texts(), QStringList{"Your entries do not agree. Please try again"});
    // The warning is recorded with kind "exclamation". Password() stays empty while the entries
    // disagree.
    EXPECT_EQ(ui.messages().front().kind, "exclamation");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Password(), "");
    // " alpha  " agrees with "alpha", since both entries are trimmed before comparison. Password()
    // returns the trimmed text.
    second->setText(" alpha  ");
    ok->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Password(), "alpha");
}

TEST_F(NewPasswordDialog, AnEmptyFirstBoxNeedsNoConfirmationAndEscapeCancels)
{
    // With the first box empty, the second is not compared: the dialog accepts with an empty
    // password and no warning.
    second->setText("anything");
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Password(), "");
    EXPECT_TRUE(ui.messages().empty());

    // A second dialog is used because the first has already been accepted. Escape rejects it and
    // discards the typed text, so Password() is empty.
    NewPassword other;
    other.show();
    other.findChild<QLineEdit *>("PasswordBox")->setText("typed");
    QTest::keyClick(other.findChild<QLineEdit *>("PasswordBox"), Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_EQ(other.Password(), "");
}

} // namespace tarvo::test
