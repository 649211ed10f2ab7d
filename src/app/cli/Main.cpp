// SPDX-License-Identifier: GPL-3.0-or-later
#include "Version.h"
#include "app/cli/Cli.h"
#include "ledger/DbError.h"
#include "ledger/Refusal.h"
#include "shell/TerminalUserInterface.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace tarvo;
using namespace tarvo::cli;

namespace {

// The handler that was installed before ours, to which every other message is passed; null means
// the message goes to stderr instead.
QtMessageHandler qtHandler = nullptr;

// Qt's platform start-up asks for the runtime folder, which a bare shell or a cron job need
// not set; Qt then uses one of its own, and the command's output stays clean.
void withoutRuntimeFolderNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    // Any other message goes to the earlier handler or, when there was none, to stderr in Qt's
    // usual log format.
    if (qtHandler)
        qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void printHelp()
{
    Out(QStringLiteral("tarvo-cli %1 - the command-line companion of Tarvo").arg(QStringLiteral(TARVO_VERSION_TEXT)));
    Out(QString());
    Out(QStringLiteral("Usage: tarvo-cli COMMAND [ARGUMENTS]"));
    Out(QStringLiteral("       tarvo-cli --help | --version"));
    Out(QString());
    Out(QStringLiteral("Commands:"));
    // Each command's usage and summary, in the order Commands() returns them.
    for (const CliCommand *c : Commands())
        Out(QStringLiteral("  %1\n      %2").arg(c->usage, c->summary));
    Out(QString());
    Out(QStringLiteral("tarvo-cli COMMAND --help prints the command's own usage; --yes answers its questions."));
    Out(QStringLiteral("Dates are YYYY-MM-DD, amounts plain decimals with a point. A ledger password is read from"));
    Out(QStringLiteral("TARVO_PASSWORD or asked for; it is never taken from the command line."));
}

void printCommandHelp(const CliCommand &command)
{
    // A command with more than one form gives each its own line, each a whole command.
    const QStringList forms = command.usage.split(QLatin1Char('\n'));
    // For example, the usage "a\n  b" prints "Usage: tarvo-cli a" and then "       tarvo-cli b".
    // The trim drops the second form's indent so it lines up under the first.
    for (qsizetype i = 0; i < forms.size(); ++i)
        Out((i == 0 ? QStringLiteral("Usage: tarvo-cli ") : QStringLiteral("       tarvo-cli ")) + forms[i].trimmed());
    Out(QString());
    // The summary is stored lower-case and without a full stop; here its first letter is
    // capitalised and a point is appended.
    Out(command.summary.left(1).toUpper() + command.summary.mid(1) + QLatin1Char('.'));
}

// The options a command takes are the ones its usage names; --yes answers its questions.
QStringList optionsOf(const CliCommand &command)
{
    // For example, "report FILE [--year Y] [--format text|pdf|csv]" yields yes, year and format.
    // Names are lowercase letters and hyphens only.
    static const QRegularExpression option(QStringLiteral("--([a-z][a-z-]*)"));
    QStringList names{QStringLiteral("yes")};
    for (const QRegularExpressionMatch &m : option.globalMatch(command.usage))
        names << m.captured(1);
    return names;
}

CliArgs parse(const CliCommand &command, const QStringList &words)
{
    CliArgs args;
    args.command = command.name;
    const QStringList known = optionsOf(command);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &w = words[i];
        // A bare "--", "-h" or any single-dash word is not an option and goes to the positional
        // list.
        if (w.startsWith(QLatin1String("--")) && w.size() > 2) {
            QString name = w.mid(2);
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            // The check uses the name without any "=value", so "--year=2" is checked as "year".
            if (!known.contains(eq >= 0 ? name.left(eq) : name))
                throw CliError(QStringLiteral("%1: unknown option --%2 (try tarvo-cli %1 --help)")
                                   .arg(command.name, eq >= 0 ? name.left(eq) : name));
            if (eq >= 0) {
                // Options may repeat, and each occurrence is appended: "--clear 3 --clear=5" gives
                // clear the values 3 and 5.
                args.options[name.left(eq)] << name.mid(eq + 1);
            } else if (name == QLatin1String("yes") || command.flags.contains(name)) {
                args.options[name] << QString();
            } else {
                // Any other option takes the next word as its value, even one that begins with
                // "--". For example, "--output --force" sets output to "--force".
                if (i + 1 >= words.size())
                    throw CliError(QStringLiteral("--%1 needs a value").arg(name));
                args.options[name] << words[++i];
            }
        } else {
            args.positional << w;
        }
    }
    return args;
}

} // namespace

int main(int argc, char **argv)
{
    // Reports measure and draw text with the system's fonts: the GUI layer, off screen.
    std::unique_ptr<QCoreApplication> app;
    // Only the report command gets the GUI application. The test uses the raw argv[1], before any
    // other parsing.
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        // The offscreen platform is used unless the user chose one, so reports run without a
        // display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The filter is installed on this path only, before the GUI application exists, so it is
        // in place for the platform start-up.
        qtHandler = qInstallMessageHandler(withoutRuntimeFolderNotice);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("tarvo-cli"));
    TerminalUserInterface terminal;
    // The terminal interface lives until main returns; commands ask their questions through it.
    InstallUserInterface(&terminal);
    // Bytes that are no UTF-8 would reach the ledger as replacement characters.
    for (int i = 1; i < argc; ++i) {
        // The check runs on the raw bytes, before arguments() decodes them, and stops before any
        // command runs.
        if (!IsUtf8(QByteArray(argv[i]))) {
            std::fprintf(stderr, "argument %d is not UTF-8 text; nothing was done\n", i);
            return 1;
        }
    }

    QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty() || words.front() == QLatin1String("--help") || words.front() == QLatin1String("-h") ||
        words.front() == QLatin1String("help")) {
        printHelp();
        // Running with no words at all is a usage error (exit 1); an explicit help request
        // succeeds.
        return words.isEmpty() ? 1 : 0;
    }
    if (words.front() == QLatin1String("--version")) {
        Out(QStringLiteral("tarvo-cli %1").arg(QStringLiteral(TARVO_VERSION_TEXT)));
        return 0;
    }
    const QString name = words.takeFirst();
    for (const CliCommand *c : Commands()) {
        if (c->name != name)
            continue;
        // A --help anywhere after the command name wins over every other word, even an unknown
        // option.
        if (words.contains(QStringLiteral("--help"))) {
            printCommandHelp(*c);
            return 0;
        }
        try {
            const CliArgs args = parse(*c, words);
            // --yes reaches the terminal before the command runs, so every question the command
            // asks is answered yes.
            if (args.has(QStringLiteral("yes")))
                terminal.setAssumeYes(true);
            // The command's return value becomes the process exit status.
            return c->run(args);
        } catch (const CliError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        } catch (const DbError &e) {
            std::fprintf(stderr, "%s\n", ErrorText(e).toUtf8().constData());
            return 1;
        } catch (const Refusal &refusal) {
            std::fprintf(stderr, "%s\n", refusal.text().toUtf8().constData());
            return 1;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    // Reached only when no command has the given name.
    std::fprintf(stderr, "unknown command: %s (try tarvo-cli --help)\n", name.toUtf8().constData());
    return 1;
}
