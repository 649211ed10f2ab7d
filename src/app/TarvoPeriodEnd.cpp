// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's period-end commands: reconciling, closing a year, merging one back.
//
// Each writes through the ledger's one connection, beside the window's record objects, in a
// transaction of its own. None copies or replaces the file, so none releases it, and the
// voucher in progress (a new one: they are not offered while a posted voucher is being
// edited) stays as it is.
#include "app/Tarvo.h"
#include "journal/VoucherForm.h"
#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "periodend/CloseFY.h"
#include "periodend/MergeCommand.h"
#include "periodend/Reconcile.h"

namespace tarvo {

// Posting a statement line from the window moves the voucher counter and the journal's folio.
void Tarvo::ReconcileCommand()
{
    bool posted = false;
    RunCommand([this, &posted] {
        Reconcile window(this, Picker());
        window.exec();
        posted = window.Posted();
    });
    if (posted) {
        form_->ShowLedgerFigures();
        UpdateCommands();
    }
}

// Both change the ledger's lines under the window: what it shows of them is read afresh
// (after a close whether the year was closed or not).
void Tarvo::CloseYearCommand()
{
    RunCommand([this] {
        CloseFY window(this);
        window.exec();
    });
    form_->ShowLedgerFigures();
}

void Tarvo::MergeCommand()
{
    bool merged = false;
    RunCommand([this, &merged] { merged = MergeDatabaseFile(this, RequireLedger()); });
    if (merged)
        form_->ShowLedgerFigures();
}

} // namespace tarvo
