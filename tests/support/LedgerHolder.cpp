// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: holds a ledger open in a process of its own. Prints "ready" once the file is
// open, then answers one command per line on stdin ("count", "write") until stdin closes.
#include "ledger/Database.h"
#include "ledger/DbError.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

using namespace tarvo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    std::shared_ptr<Database> db;
    try {
        db = Database::open(QString::fromLocal8Bit(argv[1]), qEnvironmentVariable("TARVO_PASSWORD"));
    } catch (const DbError &e) {
        std::printf("refused %s\n", e.what());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        try {
            if (line == "count") {
                std::printf("%lld\n", static_cast<long long>(
                                          db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Categories")).toInt64()));
            } else if (line == "write") {
                db->execute(QStringLiteral("UPDATE Control SET CompanyName = 'Written by the holder'"));
                std::printf("written\n");
            }
        } catch (const DbError &e) {
            std::printf("error %s\n", e.what());
        }
        std::fflush(stdout);
    }
    return 0;
}
