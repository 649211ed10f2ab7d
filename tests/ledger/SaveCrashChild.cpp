// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper for SaveCrashTest: on the ledger named by its argument, gives every ordinary
// account that carries lines a sub account, one save after another, and reports each step
// on stdout ("ready", "saving N", "asked", "saved", "done"). The question that moves a
// master's lines is answered by a line on stdin ("yes"), so the parent decides when the
// child dies: while it waits, or at any moment after.
#include "ledger/AccountCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "shell/UserInterface.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace tarvo;

namespace {

void say(const std::string &line)
{
    std::fputs((line + '\n').c_str(), stdout);
    std::fflush(stdout);
}

class PipeUserInterface : public UserInterface {
public:
    Answer messageBox(MessageIcon, const QString &, const QString &text, MessageButtons buttons) override
    {
        if (buttons == MessageButtons::Ok) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            return Answer::Ok;
        }
        say("asked");
        std::string answer;
        std::getline(std::cin, answer);
        return answer == "yes" ? Answer::Yes : Answer::No;
    }
    void showWarning(const QString &message, const QString &) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    void ding() override {}
    std::optional<QString> inputBox(const QString &, const QString &, const QString &, bool) override
    {
        return std::nullopt;
    }
    [[noreturn]] void fatal(int code, const QString &text) override
    {
        std::fprintf(stderr, "fatal %d %s\n", code, qPrintable(text));
        std::_Exit(3);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_crash_child LEDGER\n");
        return 2;
    }
    PipeUserInterface ui;
    InstallUserInterface(&ui);
    try {
        auto db = Database::open(QString::fromLocal8Bit(argv[1]), QString());
        AccountCore accounts(db);
        say("ready");
        for (;;) {
            Statement next = db->prepare(
                QStringLiteral("SELECT Number, Category FROM Accounts WHERE Master = 0 AND Parent = 0 AND ID IN "
                               "(SELECT Account FROM Transactions) ORDER BY Number LIMIT 1"));
            if (!next.step()) {
                say("done");
                return 0;
            }
            const float master = static_cast<float>(next.real(0));
            AccountRecord record;
            record.Number = master + 0.1f;
            record.Name = QStringLiteral("Sub account");
            record.Category = static_cast<int>(next.int64(1));
            next.reset();
            say("saving " + std::to_string(static_cast<int>(master)));
            if (accounts.SaveAccount(record, false) == 0) {
                say("refused");
                return 1;
            }
            say("saved");
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numbered()));
        return 1;
    }
}
