// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the type Qt's MIME database gives each file named, one per line, so the install
// test can check the ledger type against the MIME database it built.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QStringList>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QMimeDatabase mime;
    const QStringList files = app.arguments().mid(1);
    for (const QString &file : files)
        out << mime.mimeTypeForFile(file).name() << '\n';
    return 0;
}
