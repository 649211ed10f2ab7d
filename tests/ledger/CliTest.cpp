// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "shell/Settings.h"
#include "support/LedgerFixture.h"
#include "support/LegacyLedger.h"
#include "support/ProcessHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace tarvo;
using test::Cli;

namespace {

// The exact rows `info` prints for a ledger that `new` has just made: one "Name: value" row per
// control field, then the six starting category rows. Several tests compare whole outputs against
// this list, so a field that is added, renamed or reordered makes all of them fail together.
const QStringList StartingRows = {"Magic: Moravel Tarvo",
                                  "CompanyName: ",
                                  "DatabaseVersion: 5",
                                  "NextVoucher: 1",
                                  "NextCategoryID: 7",
                                  "NextAccountID: 1",
                                  "LastCheckNumber: 1000",
                                  "LastDepositFolio: ",
                                  "LastGeneralFolio: ",
                                  "LastCashFolio: ",
                                  "LastSalesFolio: ",
                                  "LastCreditCardFolio: ",
                                  "FiscalYearEnds: 2026-12-31",
                                  "PLAccount: 0",
                                  "IncomeSummaryAccount: 0",
                                  "CheckRegisterAccount: 0",
                                  "CashJournalAccount: 0",
                                  "CreditCardJournalAccount: 0",
                                  "SalesAccount: 0",
                                  "VoucherDifferenceAccount: 0",
                                  "UseTodaysDate: False",
                                  "AutoComplete: False",
                                  "EnterDescriptionBox: False",
                                  "1 1 ASSETS",
                                  "2 2 LIABILITIES",
                                  "3 3 EQUITY",
                                  "4 4 REVENUE",
                                  "5 5 COST OF GOODS SOLD",
                                  "6 6 EXPENSES"};

// Each test gets its own TestEnvironment. `path` names Shop.mdb inside it but does not create the
// file, so every test first makes the file it needs.
class CliLedger : public ::testing::Test {
protected:
    test::TestEnvironment env;
    // This initializer uses `env`, so `env` must stay declared above `path`; members are built in
    // declaration order.
    QString path = env.file(QStringLiteral("Shop.mdb"));
};

} // namespace

TEST_F(CliLedger, NewThenInfoPrintsTheStartingRows)
{
    // On success `new` prints only the path it created.
    const auto created = Cli({"new", path});
    EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_EQ(created.out, QStringList{path});
    const auto info = Cli({"info", path});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_EQ(info.out, StartingRows);
    EXPECT_EQ(info.err, "");
}

TEST_F(CliLedger, NewRefusesAnExistingFileUnlessForced)
{
    // Content that is not a ledger is enough to make `new` refuse; the bytes are checked
    // afterwards to show that the refusal wrote nothing.
    test::WriteBytes(path, "keep me");
    const auto refused = Cli({"new", path});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(refused.err, path + " already exists (--force replaces it)\n");
    EXPECT_EQ(test::FileBytes(path), "keep me");
    EXPECT_EQ(Cli({"new", "--force", path}).exitCode, 0);
    EXPECT_EQ(Cli({"info", path}).out, StartingRows);
}

TEST_F(CliLedger, LeavesTheUsersOwnSettingsAlone)
{
    Settings::SetCurrentDatabase(QStringLiteral("/books/Current.mdb"));
    Settings::SetPageLimit(250);
    // A snapshot of the user's settings store, compared byte for byte after the CLI runs.
    const QByteArray store = test::FileBytes(Settings::FilePath());
    // If the store were empty, the later equality checks could pass without proving anything.
    ASSERT_FALSE(store.isEmpty());
    ASSERT_EQ(Cli({"new", path}).exitCode, 0);
    ASSERT_EQ(Cli({"info", path}).exitCode, 0);
    // A file given on the command line is opened without going through the remembered path,
    // so a failed open does not forget it.
    test::WriteBytes(env.file("Broken.mdb"), "not a ledger");
    EXPECT_NE(Cli({"info", env.file("Broken.mdb")}).exitCode, 0);
    EXPECT_EQ(test::FileBytes(Settings::FilePath()), store);
    // The user's current ledger is still protected from being overwritten.
    const auto refused = Cli({"new", "--force", "/books/Current.mdb"});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(refused.err, "Can't overwrite the current ledger\n");
}

// A file that SQLite cannot open at all: repair exits 1 and leaves no copy or backup beside it. In
// contrast, a truncated ledger gets a .damaged- copy and exit code 2.
TEST_F(CliLedger, InfoOnAFileThatIsNoLedger)
{
    test::WriteBytes(path, "Plain text, not a ledger.\n");
    const auto r = Cli({"info", path});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty());
    // The message is DamagedText filled in with the path and the SQLite error text, followed by a
    // newline.
    EXPECT_EQ(r.err, DamagedText.arg(path, "file is encrypted or is not a database") + "\n");
    EXPECT_EQ(test::FileBytes(path), "Plain text, not a ledger.\n");
    const auto repair = Cli({"repair", path});
    EXPECT_EQ(repair.exitCode, 1);
    EXPECT_EQ(repair.err, "The database was corrupt. Can't repair. Bring forward your backup.\n");
    EXPECT_EQ(test::FileBytes(path), "Plain text, not a ledger.\n");
    // Only the original file is listed, so neither `info` nor `repair` left a journal, backup or
    // copy.
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files), QStringList{"Shop.mdb"});
}

// A ledger cut short: no command but repair touches it, and repair says what it kept.
class CutLedger : public CliLedger, public ::testing::WithParamInterface<int> {
protected:
    // One generated ledger is shared by every size parameter. The temporary environment is
    // destroyed when this function returns, so its bytes are copied into the heap-allocated
    // `whole`.
    static void SetUpTestSuite()
    {
        test::TestEnvironment shared;
        // The array is allocated before generating, so TearDownTestSuite always deletes a valid
        // pointer. If `generate` fails, `whole` stays empty and the size ASSERTs in each test
        // fail.
        whole = new QByteArray;
        const QString made = shared.file(QStringLiteral("Whole.mdb"));
        // The cut sizes need a file larger than 400000 bytes. The ASSERTs at the start of each
        // test check this for every parameter.
        ASSERT_EQ(Cli({"generate", made, "--lines", "6000", "--years", "1"}).exitCode, 0);
        *whole = test::FileBytes(made);
    }
    static void TearDownTestSuite() { delete whole; }
    static QByteArray *whole;
};
QByteArray *CutLedger::whole = nullptr;

TEST_P(CutLedger, ReadAndWriteCommandsLeaveItAloneAndRepairReportsTheLoss)
{
    // A positive parameter keeps that many bytes from the start. A negative one counts back from
    // the end: for a 1,000,000-byte file, -20480 keeps 979,520 bytes.
    const qsizetype kept = GetParam() > 0 ? GetParam() : whole->size() + GetParam();
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, whole->size());
    test::WriteBytes(path, whole->left(kept));
    // The truncated bytes as written. Each command below must leave the file exactly like this.
    const QByteArray cut = test::FileBytes(path);

    // The list mixes commands that only read with commands that would write. Every one of them
    // must stop at the damage check before touching the file.
    const QList<QStringList> commands = {{"info", path},
                                         {"vouchers", path},
                                         {"balances", path, "--from", "2026-01-01", "--to", "2026-12-31"},
                                         {"post", path, "--line", "1000:-1", "--line", "4000:1"},
                                         {"upgrade", path},
                                         {"password", path},
                                         {"close", path, "--yes"},
                                         {"reconcile", path, "--account", "1000"}};
    for (const QStringList &command : commands) {
        // TARVO_NEW_PASSWORD gives the `password` command its new password without prompting; the
        // other commands are run with the same environment.
        const auto r = Cli(command, {{"TARVO_NEW_PASSWORD", "x"}});
        EXPECT_NE(r.exitCode, 0) << command.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(path + " is damaged")) << r.err.toStdString();
        EXPECT_EQ(test::FileBytes(path), cut) << command.join(' ').toStdString();
        // No journal, backup or temporary file may be left beside the ledger.
        EXPECT_EQ(QDir(env.path()).entryList(QDir::Files), QStringList{"Shop.mdb"});
    }

    // Exit code 2 means repaired with losses. The four lines report what was kept, the note about
    // unreadable parts, the balance check, and where the damaged original was moved.
    const auto repair = Cli({"repair", path});
    ASSERT_EQ(repair.exitCode, 2) << repair.err.toStdString();
    ASSERT_EQ(repair.out.size(), 4) << repair.out.join('\n').toStdString();
    EXPECT_TRUE(repair.out[0].startsWith("The ledger was repaired. Kept: ")) << repair.out[0].toStdString();
    EXPECT_EQ(repair.out[1], "Parts of the file could not be read: the lines and other rows there are lost.");
    // Whether any kept voucher loses a line depends on where the cut falls, so both answers are
    // accepted.
    EXPECT_TRUE(repair.out[2].startsWith("These vouchers no longer balance: ") ||
                repair.out[2] == "Every voucher kept still balances.")
        << repair.out[2].toStdString();
    EXPECT_TRUE(repair.out[3].startsWith("The damaged file is kept as " + path + ".damaged-"));
    // After the repair the file opens, and a second repair finds nothing to change.
    EXPECT_EQ(Cli({"info", path}).exitCode, 0);
    EXPECT_EQ(Cli({"repair", path}).out, QStringList{path + " opens as it is; nothing was changed"});
}

// A cut inside the first pages, past the middle, and a few pages short of the end.
INSTANTIATE_TEST_SUITE_P(Sizes, CutLedger, ::testing::Values(65536, 400000, -20480));

TEST_F(CliLedger, PasswordMakesTheFileUnreadableWithoutItsKey)
{
    ASSERT_EQ(Cli({"new", path}).exitCode, 0);
    // The spaces around the new password are dropped: the sqlcipher key below is 'Open Sesame'
    // without them.
    const auto set = Cli({"password", path}, {{"TARVO_NEW_PASSWORD", " Open Sesame "}});
    EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, QStringList{"password set"});
    // Once encrypted, the ledger's marker text no longer appears in the raw bytes.
    EXPECT_FALSE(test::FileBytes(path).contains("Moravel Tarvo"));

    // The stock sqlcipher shell cannot read the file without a key. With the key and a 4096-byte
    // cipher page size it can, so the file is an ordinary SQLCipher database.
    const auto shell = test::Run(QStringLiteral("sqlcipher"), {path, "SELECT Magic FROM Control;"});
    EXPECT_NE(shell.exitCode, 0);
    EXPECT_TRUE(shell.err.contains("file is encrypted or is not a database")) << shell.err.toStdString();
    // The fourth argument is fed to the shell's standard input.
    const auto keyed = test::Run(QStringLiteral("sqlcipher"), {path}, {},
                                 "PRAGMA key = 'Open Sesame';\nPRAGMA cipher_page_size = 4096;\n"
                                 "SELECT Magic FROM Control;\n");
    EXPECT_EQ(keyed.out.value(0), "Moravel Tarvo") << keyed.err.toStdString();

    // Without the password the prompt reads nothing (stdin is empty): refused.
    const auto asked = Cli({"info", path});
    EXPECT_NE(asked.exitCode, 0);
    // The prompt has no newline, so the refusal follows it on the same stderr line.
    EXPECT_EQ(asked.err, "Opening Tarvo - Password: Invalid password\n");
    // The password can come from standard input or from TARVO_PASSWORD; both give the same rows.
    EXPECT_EQ(Cli({"info", path}, {}, "Open Sesame\n").out, StartingRows);
    EXPECT_EQ(Cli({"info", path}, {{"TARVO_PASSWORD", "Open Sesame"}}).out, StartingRows);

    // Asked twice; entries that differ change nothing.
    const QByteArray before = test::FileBytes(path);
    // The old password comes from the environment. The new one is asked for twice on standard
    // input, and "one" and "two" differ.
    const auto mismatch = Cli({"password", path}, {{"TARVO_PASSWORD", "Open Sesame"}}, "one\ntwo\n");
    EXPECT_NE(mismatch.exitCode, 0);
    EXPECT_TRUE(mismatch.err.endsWith("Your entries do not agree. Please try again\n")) << mismatch.err.toStdString();
    EXPECT_EQ(test::FileBytes(path), before);
    // "Second" and " Second " count as agreeing because spaces at either end are dropped before
    // the two entries are compared.
    const auto changed = Cli({"password", path}, {{"TARVO_PASSWORD", "Open Sesame"}}, "Second\n Second \n");
    EXPECT_EQ(changed.out, QStringList{"password changed"});
    EXPECT_EQ(Cli({"info", path}, {{"TARVO_PASSWORD", "Second"}}).out, StartingRows);

    // An empty new password removes encryption. The header check and the password-less `info` show
    // the file is plain SQLite again.
    const auto removed = Cli({"password", path}, {{"TARVO_PASSWORD", "Second"}, {"TARVO_NEW_PASSWORD", ""}});
    EXPECT_EQ(removed.out, QStringList{"password removed"});
    EXPECT_TRUE(test::FileBytes(path).startsWith("SQLite format 3"));
    EXPECT_EQ(Cli({"info", path}).out, StartingRows);
}

// Ctrl-C at the password prompt ends the program with the terminal echoing again.
TEST_F(CliLedger, InterruptedPasswordPromptGivesTheEchoBack)
{
    ASSERT_EQ(Cli({"new", path}).exitCode, 0);
    // The password is set directly through the library call, so only the prompt itself is
    // exercised through the terminal.
    ChangeFilePassword(path, QString(), QStringLiteral("pw"));
    const QByteArray program = test::ProgramPath(QStringLiteral("tarvo-cli")).toLocal8Bit();
    const QByteArray file = path.toLocal8Bit();
    int terminal = -1;
    // forkpty gives the child a pseudo-terminal as its controlling terminal. The prompt can then
    // turn echo off, and a Ctrl-C typed on the master side becomes SIGINT.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unsetenv("TARVO_PASSWORD");
        ::execl(program.constData(), program.constData(), "info", file.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    // Reads the pseudo-terminal's current settings and reports whether echo is on.
    const auto echoing = [terminal] {
        termios now = {};
        return tcgetattr(terminal, &now) == 0 && (now.c_lflag & ECHO) != 0;
    };
    // The prompt is up once the echo is off.
    const bool silenced = QTest::qWaitFor([&] { return !echoing(); }, 60000);
    char interrupt = 3;
    // The Ctrl-C character; the terminal turns it into SIGINT for the child.
    EXPECT_EQ(::write(terminal, &interrupt, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(silenced);
    // The process must die from SIGINT itself rather than exit normally after catching it.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    // Checked after the child has gone, so echo was restored before the process died.
    EXPECT_TRUE(echoing());
    ::close(terminal);
}

TEST_F(CliLedger, UpgradeReportsTheVersions)
{
    // A version-2 ledger for `upgrade` to bring up to the current version 5.
    test::LegacyLedger legacy;
    legacy.version = 2;
    legacy.build(path);
    const auto r = Cli({"upgrade", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringList{path + ": version 2 -> 5"});
    EXPECT_TRUE(Cli({"info", path}).out.contains("DatabaseVersion: 5"));
    // Besides the ledger, the upgrade leaves exactly these two backup files.
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files), (QStringList{"SHOP.bak", "SHOP.bak41", "Shop.mdb"}));
}

// Real file system refusals, in a private mount namespace (root only).
TEST_F(CliLedger, FullDiskAndReadOnlyFileSystem)
{
    // Both mount-based tests need `unshare -m`, so they skip where private mounts are not allowed.
    if (!test::CanUsePrivateMounts())
        GTEST_SKIP() << "no private mounts here; the permission test in OpenLedgerTest covers read-only files";
    const QString cli = test::ProgramPath(QStringLiteral("tarvo-cli"));
    const QString small = env.file(QStringLiteral("small"));
    QDir().mkpath(small);
    // Inside a private mount namespace, a 16 KiB tmpfs is mounted over `small`, and `new` is run
    // there so that it runs out of room.
    const auto full = test::Run(
        QStringLiteral("unshare"),
        {"-m", "sh", "-c",
         QStringLiteral("mount -t tmpfs -o size=16k tmpfs '%1' && exec '%2' new '%1/New.mdb'").arg(small, cli)});
    EXPECT_NE(full.exitCode, 0);
    EXPECT_EQ(full.err, "Not enough space on the destination disk\n");
}

// A ledger archived on a read-only medium: the commands that only read read it as it stands,
// those that write are refused, and nothing changes.
TEST_F(CliLedger, ReadOnlyMediumIsReadButNotWritten)
{
    if (!test::CanUsePrivateMounts())
        GTEST_SKIP() << "no private mounts here";
    const QString cli = test::ProgramPath(QStringLiteral("tarvo-cli"));
    // A demo ledger with a password gives the read commands real figures to print.
    ASSERT_EQ(Cli({"demo", path}).exitCode, 0);
    ChangeFilePassword(path, QString(), QStringLiteral("pw"));
    // Used for both reads and writes. TARVO_NEW_PASSWORD lets `password` reach the point where it
    // tries to write.
    const std::map<QString, QString> password = {{"TARVO_PASSWORD", "pw"}, {"TARVO_NEW_PASSWORD", "new"}};
    // Bind-mounts the test directory onto itself, remounts it read-only in a private namespace,
    // then execs the CLI with each argument wrapped in single quotes for sh.
    const auto onReadOnlyMedium = [&](const QStringList &args) {
        QString quoted;
        for (const QString &arg : args)
            quoted += QStringLiteral(" '") + arg + QLatin1Char('\'');
        return test::Run(QStringLiteral("unshare"),
                         {"-m", "sh", "-c",
                          QStringLiteral("mount --bind '%1' '%1' && mount -o remount,bind,ro '%1' && exec '%2'%3")
                              .arg(env.path(), cli, quoted)},
                         password);
    };

    const QList<QStringList> reads = {{"info", path},
                                      {"vouchers", path},
                                      {"balances", path, "--from", "2026-01-01", "--to", "2026-12-31"},
                                      {"report", path, "trial"},
                                      {"reconcile", path, "--account", "2100"}};
    // What they print where the file can be written (where the figures are stored in it).
    QList<QStringList> expected;
    for (const QStringList &command : reads) {
        const auto r = Cli(command, password);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        expected << r.out;
    }
    const QByteArray before = test::FileBytes(path);
    for (qsizetype i = 0; i < reads.size(); ++i) {
        const auto read = onReadOnlyMedium(reads[i]);
        EXPECT_EQ(read.exitCode, 0) << reads[i].join(' ').toStdString() << ": " << read.err.toStdString();
        // A report's first line holds the time it was printed.
        EXPECT_EQ(read.out.mid(1), expected[i].mid(1)) << reads[i].join(' ').toStdString();
        // Guarantees that the comparison above covered at least one line past the first.
        EXPECT_GT(read.out.size(), 1);
    }
    const QList<QStringList> writes = {{"post", path, "--line", "1000:-1", "--line", "4000:1"},
                                       {"password", path},
                                       {"upgrade", path},
                                       {"reconcile", path, "--account", "2100", "--clear", "1"}};
    for (const QStringList &command : writes) {
        const auto write = onReadOnlyMedium(command);
        EXPECT_NE(write.exitCode, 0) << command.join(' ').toStdString();
        // Every write command gives the same refusal message.
        EXPECT_EQ(write.err, "File is locked or write protected\n") << command.join(' ').toStdString();
    }
    // The read-only runs changed neither the file nor the directory listing.
    EXPECT_EQ(test::FileBytes(path), before);
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files), QStringList{"Shop.mdb"});
}

// A write refused on a full disk says so in the program's words and leaves nothing beside
// the ledger (no journal), which is as it was.
TEST_F(CliLedger, FullDiskLeavesTheLedgerAndNothingElse)
{
    if (!test::CanUsePrivateMounts())
        GTEST_SKIP() << "no private mounts here";
    ASSERT_EQ(Cli({"demo", path}).exitCode, 0);
    const QString cli = test::ProgramPath(QStringLiteral("tarvo-cli"));
    const QString disk = env.file(QStringLiteral("disk"));
    QDir().mkpath(disk);
    // On a 2 MiB tmpfs, a copy of the ledger is made and `dd` fills the remaining space; its
    // failure at full disk is expected and ignored. Then `post` and `password` run, each printing
    // its exit code. `cmp` prints "same" only if the copy is unchanged, and `ls -A` shows whatever
    // files are left.
    const auto r =
        test::Run(QStringLiteral("unshare"),
                  {"-m", "sh", "-c",
                   QStringLiteral("mount -t tmpfs -o size=2m tmpfs '%1' && cp '%2' '%1/Shop.mdb' && cd '%1' && "
                                  "(dd if=/dev/zero of=fill bs=4k 2>/dev/null; true) && "
                                  "'%3' post Shop.mdb --line 1000:-1 --line 4000:1; echo \"post $?\"; "
                                  "TARVO_NEW_PASSWORD=pw '%3' password Shop.mdb; echo \"password $?\"; "
                                  "cmp -s Shop.mdb '%2' && echo same; ls -A")
                       .arg(disk, path, cli)});
    // Both writes exit 1. The copy is unchanged, and only the ledger and the filler file remain.
    EXPECT_EQ(r.out, (QStringList{"post 1", "password 1", "same", "Shop.mdb", "fill"})) << r.err.toStdString();
    // `post` adds its own sentence before the shared disk-full message. Each write also adds a
    // Details line carrying the underlying code and the SQLite text.
    EXPECT_EQ(r.err, "The voucher was not posted. Nothing was written to the ledger.\n"
                     "Not enough space on the destination disk\nDetails: 13 : database or disk is full\n"
                     "Not enough space on the destination disk\nDetails: 1 : database or disk is full\n");
}

// Every command answers --help with its own usage, whatever else is on the line, and
// writes nothing.
TEST_F(CliLedger, EachCommandPrintsItsOwnUsageOnHelp)
{
    const auto list = Cli({"--help"});
    ASSERT_EQ(list.exitCode, 0);
    QStringList commands;
    // In the top-level help, command names are on lines indented by exactly two spaces;
    // deeper-indented lines are continuations. The first word of each such line is taken as the
    // command.
    for (const QString &line : list.out) {
        if (line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   ")))
            commands << line.trimmed().section(QLatin1Char(' '), 0, 0);
    }
    // A lower bound, so that a parse that finds nothing cannot pass the loop vacuously.
    ASSERT_GE(commands.size(), 8) << list.out.join('\n').toStdString();
    for (const QString &command : commands) {
        const auto help = Cli({command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command.toStdString() << ": " << help.err.toStdString();
        ASSERT_FALSE(help.out.isEmpty()) << command.toStdString();
        // The usage line is either the command followed by a space and its arguments, or the bare
        // command.
        EXPECT_TRUE(help.out.front().startsWith(QStringLiteral("Usage: tarvo-cli ") + command + QLatin1Char(' ')) ||
                    help.out.front() == QStringLiteral("Usage: tarvo-cli ") + command)
            << help.out.front().toStdString();
        EXPECT_EQ(help.err, "") << command.toStdString();
    }
    // `--help` takes precedence even after a full `post` line, and `post` does not create the
    // ledger.
    EXPECT_EQ(Cli({"post", path, "--line", "1010:5", "--help"}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(CliLedger, AnUnknownOptionNamesItself)
{
    ASSERT_EQ(Cli({"new", path}).exitCode, 0);
    // Exit code 1 is given for an unknown option, and the message names both the option and the
    // command.
    const auto unknown = Cli({"info", path, "--colour", "red"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "info: unknown option --colour (try tarvo-cli info --help)\n");
    const auto withValue = Cli({"vouchers", path, "--form=2026-01-01"});
    // For the `--name=value` form, only the option name is reported.
    EXPECT_EQ(withValue.err, "vouchers: unknown option --form (try tarvo-cli vouchers --help)\n");
    // Known options in the same command are accepted, so the earlier refusals are caused by the
    // unknown names alone.
    EXPECT_EQ(Cli({"vouchers", path, "--from", "2026-01-01", "--yes"}).exitCode, 0);
}

// A current file that still holds Yes as -1 and nulls: a command that only reads takes any
// value but zero as Yes and leaves the file's values alone; one that writes sets them right.
TEST_F(CliLedger, OldYesNoValuesAreReadAsYesAndSetRightOnlyByAWrite)
{
    test::LegacyLedger legacy;
    legacy.version = 5;
    legacy.oldYesNo = true;
    legacy.build(path);
    // Opens a fresh Database on each call, so it reads what the last CLI run left on disk.
    const auto masterOfBank = [this] {
        return Database::open(path, QString())->queryValue(QStringLiteral("SELECT Master FROM Accounts WHERE ID = 1"));
    };

    const auto balances = Cli({"balances", path, "--from", "2026-01-01", "--to", "2026-12-31"});
    EXPECT_EQ(balances.exitCode, 0) << balances.err.toStdString();
    // A read-only command gets these figures with the old -1 and null values still in place.
    EXPECT_EQ(balances.out, (QStringList{"1000\tBank\t0.00\t-30.00", "1000.1\tBank current\t0.00\t-30.00",
                                         "3900\tProfit and loss\t0.00\t30.00", "4000\tSales\t0.00\t30.00"}));
    // The read left the old value untouched.
    EXPECT_EQ(masterOfBank().toInt64(), -1);

    const auto posted = Cli({"post", path, "--date", "2026-01-06", "--line", "1000.1:-5", "--line", "4000:5"});
    EXPECT_EQ(posted.exitCode, 0) << posted.err.toStdString();
    // After a write, the same row holds 1.
    EXPECT_EQ(masterOfBank().toInt64(), 1);
    // After the write, no row in Accounts has a null or a value other than 0 or 1 in either
    // column.
    EXPECT_EQ(Database::open(path, QString())
                  ->queryValue(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE Master IS NULL OR Reconcilable "
                                              "IS NULL OR Master NOT IN (0, 1)"))
                  .toInt64(),
              0);
}
