// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Tarvo.h"
#include "ledger/ControlCore.h"
#include "support/JournalFixture.h"
#include "support/TextPrinters.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace tarvo::test {

// A ledger with the chart every journal needs and the main window started on it.
class LedgerWindow : public ::testing::Test {
protected:
    // Members are built in declaration order, so env exists before ledger{env} uses it and is
    // destroyed after everything else.
    TestEnvironment env;
    ScriptedUserInterface ui;
    JournalLedger ledger{env};
    // Declared last, so the window is destroyed before the ledger, ui and env it uses.
    std::unique_ptr<Tarvo> window;
    // Account IDs that chart() fills in; each stays 0 until chart() runs.
    int cash = 0, bank = 0, card = 0, payable = 0, capital = 0, profitAndLoss = 0, summary = 0, sales = 0,
        difference = 0;

    // Adds nine accounts through the ledger and then assigns their roles and the last check and
    // folio numbers in a single control call.
    void chart()
    {
        cash = ledger.account(1010, "Cash on Hand", Assets);
        bank = ledger.account(1020, "Cash in Bank", Assets);
        card = ledger.account(2010, "Company Card", Liabilities);
        payable = ledger.account(2100, "Accounts Payable", Liabilities);
        capital = ledger.account(3000, "Owner's Capital", Equity);
        summary = ledger.account(3800, "Income Summary", Equity);
        profitAndLoss = ledger.account(3900, "Profit and Loss", Equity);
        sales = ledger.account(4000, "Sales", Revenue);
        difference = ledger.account(6900, "Voucher Differences", Expenses);
        ledger.control([&](ControlCore &c) {
            c.SetCheckRegisterAccount(bank);
            c.SetCashJournalAccount(cash);
            c.SetCreditCardJournalAccount(card);
            c.SetSalesAccount(sales);
            c.SetPLAccount(profitAndLoss);
            c.SetIncomeSummaryAccount(summary);
            c.SetVoucherDifferenceAccount(difference);
            c.SetLastCheckNumber(1004);
            c.SetLastGeneralFolio("GJ-7");
            c.SetLastCashFolio("CJ-3");
            c.SetLastCreditCardFolio("CC-12");
            c.SetLastSalesFolio("SJ-40");
        });
    }
    void start()
    {
        window = std::make_unique<Tarvo>();
        // ASSERT_TRUE ends only start() when load() fails, and window stays set either way.
        ASSERT_TRUE(window->load());
    }
    // The voucher in progress and the window's state, as the window's public interface gives them.
    const EntrySession &session() const { return window->Session(); }
    template <typename T = QWidget> T *child(const QString &name) const
    {
        // Searches by object name among all of the window's descendants; a missing child records a
        // failure and returns null.
        T *found = window->findChild<T *>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    QAction *entry(const QString &name) const { return child<QAction>(name); }
    QString text(const char *box) const
    {
        // A QLabel of that name is tried first, and a QLineEdit is looked for only when no label
        // exists.
        if (auto *label = window->findChild<QLabel *>(box))
            return label->text();
        return child<QLineEdit>(box)->text();
    }
    bool toolShown(const char *key) const
    {
        auto *toolbar = child<QToolBar>("Toolbar1");
        toolbar->layout()->activate(); // the toolbar shows its buttons when it lays them out
        // The button's object name is "Toolbar1_" followed by the key, so key "Save" looks for
        // "Toolbar1_Save". A button that is not found counts as not shown.
        QWidget *b = toolbar->findChild<QWidget *>(QStringLiteral("Toolbar1_") + key);
        return b && !b->isHidden();
    }
};

} // namespace tarvo::test
