// SPDX-License-Identifier: GPL-3.0-or-later
// Each report of the fixture ledger drawn on the recording surface and compared, line by
// line, with its golden file in golden/. TARVO_UPDATE_GOLDEN=1 writes the files instead.
#include "ReportFixture.h"
#include "ledger/IO.h"
#include "reports/AccountListings.h"
#include "reports/FinancialStatements.h"
#include "reports/JournalReports.h"
#include "reports/PrintJob.h"
#include "reports/RecordingSurface.h"
#include "reports/ReportRunner.h"

#include <QFile>
#include <functional>

using namespace tarvo;

namespace {

// Draws each report of a fixture ledger through a PrintJob onto a RecordingSurface, then compares
// the surface's rendered lines with one stored text file per case in the golden folder. Each
// GoldenCase holds the ledger options to build, a page height in twips and a drawing function. The
// single parameterised test builds the ledger, opens a job on a surface ReportWidth wide and that
// tall, runs the function, ends the document and renders the lines. With TARVO_UPDATE_GOLDEN set,
// the rendered lines overwrite the file and nothing is compared. Otherwise each line must match
// and no user message may have been raised.
const QString GoldenFolder = QStringLiteral(TARVO_SOURCE_DIR "/tests/reports/golden/");

struct GoldenCase {
    const char *name;
    test::ReportLedgerOptions ledger;
    double pageHeight; // twips; a short page shows the page breaks
    // Gets the built ledger as well as the database, so a case can name fixture accounts such as
    // l.checking by field.
    std::function<void(PrintJob &, const std::shared_ptr<Database> &, const test::ReportLedger &)> draw;
};

ReportDates firstQuarter()
{
    // The second and third dates bound the reported span: a Transaction caption for this choice
    // reads January through March, 2026.
    return {QDate(2026, 1, 1), QDate(2026, 1, 1), QDate(2026, 3, 31)};
}
ReportDates march()
{
    // Differs from firstQuarter only in the second date, so ranged reports cover March alone.
    return {QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31)};
}

void printChoice(PrintJob &job, const std::shared_ptr<Database> &db, ReportKind kind, const ReportDates &dates,
                 bool formal = false, bool fullDate = false)
{
    // Braces the arguments into a ReportChoice in the order kind, dates, formal, fullDate; any
    // later fields keep their defaults.
    DrawReport(job, db, {kind, dates, formal, fullDate});
}

const test::ReportLedgerOptions Full{};
const test::ReportLedgerOptions Plain{false, false, false};  // no cost of goods, one asset category
const test::ReportLedgerOptions Returns{false, false, true}; // and revenue below zero
// A full page height in twips (15120 / 1440 = 10.5 inches); the 4800 and 7200 cases use shorter
// pages to force page breaks.
constexpr double Letter = 15120;

const GoldenCase Cases[] = {
    {"posting", Full, 4800,
     [](PrintJob &job, const auto &db, const auto &) { printChoice(job, db, ReportKind::Posting, firstQuarter()); }},
    {"transaction", Full, Letter,
     [](PrintJob &job, const auto &db, const auto &) {
         printChoice(job, db, ReportKind::Transaction, {QDate(2026, 1, 1), QDate(2026, 1, 1), QDate(2026, 2, 28)});
     }},
    {"recapitulation", Full, Letter,
     [](PrintJob &job, const auto &db, const auto &l) {
         // One account's recapitulation for the quarter; the several-account case passes false for
         // the last argument instead.
         PrintAccountRecapitulation(job, db, l.checking, QDate(2026, 1, 1), QDate(2026, 3, 31), true);
     }},
    {"recapitulation-several", Full, 7200,
     [](PrintJob &job, const auto &db, const auto &l) {
         // Five accounts drawn into one job on a 7200-twip page, so successive recapitulations
         // meet page breaks.
         for (int account : {l.cash, l.checking, l.savings, l.equipment, l.rent})
             PrintAccountRecapitulation(job, db, account, QDate(2026, 1, 1), QDate(2026, 3, 31), false);
     }},
    {"income", Full, Letter,
     [](PrintJob &job, const auto &db, const auto &) { printChoice(job, db, ReportKind::IncomeStatement, march()); }},
    {"income-without-cost-of-goods", Plain, Letter,
     [](PrintJob &job, const auto &db, const auto &) { printChoice(job, db, ReportKind::IncomeStatement, march()); }},
    {"balance", Full, Letter,
     [](PrintJob &job, const auto &db, const auto &) { printChoice(job, db, ReportKind::BalanceSheet, march()); }},
    {"balance-one-asset-category", Plain, Letter,
     [](PrintJob &job, const auto &db, const auto &) { printChoice(job, db, ReportKind::BalanceSheet, march()); }},
    {"trial", Full, Letter,
     [](PrintJob &job, const auto &db, const auto &) { printChoice(job, db, ReportKind::TrialBalance, march()); }},
    {"formal-income", Full, Letter,
     [](PrintJob &job, const auto &db, const auto &) {
         printChoice(job, db, ReportKind::IncomeStatement, march(), true, true);
     }},
    {"formal-income-no-revenue", Returns, Letter,
     [](PrintJob &job, const auto &db, const auto &) {
         printChoice(job, db, ReportKind::IncomeStatement, march(), true, false);
     }},
    {"formal-balance-full-date", Full, Letter,
     [](PrintJob &job, const auto &db, const auto &) {
         printChoice(job, db, ReportKind::BalanceSheet, march(), true, true);
     }},
    {"formal-balance-one-asset-category", Plain, Letter,
     [](PrintJob &job, const auto &db, const auto &) {
         printChoice(job, db, ReportKind::BalanceSheet, march(), true, false);
     }},
    // A short page shows the second column and the next page; masters keep their sub accounts.
    {"numeric-listing", Full, 4800, [](PrintJob &job, const auto &db, const auto &) { PrintNumericListing(job, db); }},
    {"alphabetic-listing", Full, 4800,
     [](PrintJob &job, const auto &db, const auto &) { PrintAlphabeticListing(job, db); }},
};

// Takes Build, RequireLedger and ui from ReportTest and the case from the parameter.
class GoldenReport : public test::ReportTest, public ::testing::WithParamInterface<GoldenCase> {};

QStringList readGolden(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<missing golden file>")};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

TEST_P(GoldenReport, MatchesItsGoldenFile)
{
    const GoldenCase &c = GetParam();
    const test::ReportLedger ledger = Build(c.ledger);
    RecordingSurface surface(ReportWidth, c.pageHeight);
    {
        PrintJob job(surface, test::FixtureOptions(), QStringLiteral("Harbour Test Bakery"));
        c.draw(job, RequireLedger(), ledger);
        job.EndDocument();
    }
    const QStringList actual = surface.RenderLines();
    const QString goldenPath = GoldenFolder + QLatin1String(c.name) + QStringLiteral(".txt");
    // Update mode writes the lines joined by '\n' plus a final '\n', which readGolden reads back
    // unchanged, and returns before comparing.
    if (qEnvironmentVariableIsSet("TARVO_UPDATE_GOLDEN")) {
        QFile out(goldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        out.write((actual.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return;
    }
    const QStringList expected = readGolden(goldenPath);
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QString a = i < actual.size() ? actual[i] : QStringLiteral("<no line>");
        const QString e = i < expected.size() ? expected[i] : QStringLiteral("<no line>");
        // ASSERT stops at the first differing line; i + 1 reports it 1-based, as an editor shows
        // it.
        ASSERT_EQ(a.toStdString(), e.toStdString()) << c.name << ".txt line " << i + 1;
    }
    // Drawing must not have raised any message through the scripted user interface.
    EXPECT_TRUE(ui.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, GoldenReport, ::testing::ValuesIn(Cases), [](const auto &info) {
    std::string name = info.param.name;
    // "formal-income" becomes "formal_income", because test names must not contain hyphens.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

} // namespace
