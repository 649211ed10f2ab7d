// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/VoucherForm.h"

#include "chart/AccountList.h"
#include "ledger/ControlCore.h"
#include "shell/DatePicker.h"
#include "shell/Formats.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <array>

namespace tarvo {

namespace {

// Shown in the state box during edit mode; EnterJournal puts the journal's heading back on
// leaving.
const QString EditingHeading = QStringLiteral("EDITING VOUCHER");

} // namespace

// Every action goes through the session passed in. The widgets are built here, before any handler
// can run.
VoucherForm::VoucherForm(EntrySession &session, QWidget *parent) : QWidget(parent), Session(session)
{
    setObjectName(QStringLiteral("VoucherForm"));
    createControls();
}

VoucherForm::~VoucherForm() = default;

// ---- the ledger and the journals ----------------------------------------------------

void VoucherForm::SetPicker(AccountList *picker)
{
    // May stay null; the search button then only sends the cursor to the date.
    Picker = picker;
}

void VoucherForm::FocusDate()
{
    DateBox->setFocus();
}

void VoucherForm::LedgerOpened()
{
    // The default date is set first, then the ledger options, then the general journal preset.
    DateBox->setDate(Session.DefaultDate());
    ShowLedgerOptions();
    EnterJournal(JournalMode::General);
}

void VoucherForm::ShowLedgerOptions()
{
    // The current description box joins the tab order only when the ledger's control asks for it;
    // otherwise only a click reaches it. EnterPressed reads the same setting.
    const bool visit = Session.Attached() && Session.Control().EnterDescriptionBox();
    CurrentDescriptionBox->setFocusPolicy(visit ? Qt::StrongFocus : Qt::ClickFocus);
}

// Presets the folio, the journal's account and where the next amount goes. The voucher's
// lines, description and date stay: switching journals keeps a voucher in progress.
void VoucherForm::EnterJournal(JournalMode mode)
{
    const std::optional<JournalPreset> preset = Session.EnterJournal(mode);
    // When the session gives no preset, the form keeps its present journal state untouched.
    if (!preset)
        return;
    // The check frame appears only in the check register, where the folio increment button is
    // hidden.
    CheckFrame->setVisible(mode == JournalMode::CheckRegister);
    FolioIncrementButton->setVisible(mode != JournalMode::CheckRegister);
    StateBox_->setText(preset->Heading);
    // The number is locked outside edit mode; ToggleEditMode is the only place that unlocks it.
    SetVoucherNumberLocked(true);
    VoucherNumberBox->setText(QString::number(preset->NextVoucher));
    FolioBox->setText(preset->Folio);
    if (preset->Account)
        ShowAccount(preset->Account);
    if (preset->Balance)
        BalanceBox->setText(FormatMoneySigned(*preset->Balance));
    // The general journal has no journal account, so its account box is emptied. Other journals
    // send the cursor to the date.
    if (mode == JournalMode::General) {
        AccountBox->clear();
        AccountTyped = false;
    } else {
        DateBox->setFocus();
    }
}

// ---- the entry line -----------------------------------------------------------------

void VoucherForm::ShowAccount(const std::optional<ShownAccount> &account)
{
    // A lookup that finds nothing leaves the box showing what was typed.
    if (!account)
        return;
    AccountBox->setText(account->Text);
    AccountBox->setCursorPosition(0); // the number first, when the name is longer than the box
    // Clearing AccountTyped records that the box shows a found account, so neither a focus change
    // nor Enter looks it up again.
    AccountTyped = false;
}

// The account for the number or name typed: the first at or after it that a line may take.
void VoucherForm::LookUpAccount()
{
    // Cleared before the lookup, so a lookup that fails is not retried on every focus change.
    AccountTyped = false;
    ShowAccount(Session.LookUpAccount(AccountBox->text()));
}

EntryLine VoucherForm::CurrentEntry() const
{
    EntryLine entry;
    // A blank box gives account 0, which Voucher::Enter refuses as NoAccount. Otherwise the
    // session's entry account is used whatever the box shows, which is why callers run
    // LookUpAccount first when AccountTyped is set.
    entry.Account = AccountBox->text().trimmed().isEmpty() ? 0 : Session.EntryAccount();
    entry.AccountText = AccountBox->text();
    entry.Description = CurrentDescriptionBox->text();
    entry.Debit = DebitBox->text();
    entry.Credit = CreditBox->text();
    return entry;
}

VoucherHeader VoucherForm::CurrentHeader() const
{
    return {DateBox->date(), FolioBox->text(), HeadingDescriptionBox->text()};
}

void VoucherForm::ShowEntryLine(const EntryLine &entry)
{
    // The cursor goes to the start, as in ShowAccount, so the account number stays visible.
    AccountBox->setText(entry.AccountText);
    AccountBox->setCursorPosition(0);
    AccountTyped = false;
    CurrentDescriptionBox->setText(entry.Description);
    DebitBox->setText(entry.Debit);
    CreditBox->setText(entry.Credit);
}

// The entry line emptied, without moving the cursor.
void VoucherForm::ResetEntryBoxes()
{
    AccountBox->clear();
    // The session forgets its entry account, so a blank box and the session agree.
    Session.ForgetEntryAccount();
    AccountTyped = false;
    DebitBox->clear();
    CreditBox->clear();
    // The line's description defaults to the voucher's.
    CurrentDescriptionBox->setText(HeadingDescriptionBox->text());
    // The delete button is shown only while a picked line is on the entry line.
    DeleteButton->hide();
}

void VoucherForm::PrepareEntryLine()
{
    // The boxes are emptied before the suggestion is placed, so at most one amount box holds text
    // afterwards.
    ResetEntryBoxes();
    const AmountSuggestion suggestion = Session.PrepareEntryLine();
    if (suggestion.Side == AmountSide::Credit)
        CreditBox->setText(suggestion.Text);
    else if (suggestion.Side == AmountSide::Debit)
        DebitBox->setText(suggestion.Text);
    // After a credit suggestion, OfferCredit is true, so Enter in the account box later leads to
    // the credit box.
    AccountBox->setFocus();
}

void VoucherForm::ClearVoucher()
{
    // Detached, nothing happens.
    if (!Session.Attached())
        return;
    Session.ClearVoucher();
    ClearVoucherBoxes();
}

void VoucherForm::ClearVoucherBoxes()
{
    // In edit mode the box keeps the number of the voucher being edited.
    if (!Session.Editing())
        VoucherNumberBox->setText(QString::number(Session.Control().NextVoucher(false)));
    HeadingDescriptionBox->clear();
    AccountBox->clear();
    PrepareEntryLine();
}

void VoucherForm::RefreshGrid()
{
    // Dropping every row first discards the items of a longer previous grid.
    Grid->setRowCount(0);
    const std::vector<GridRow> rows = Session.GridRows();
    Grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const GridRow &row = rows[static_cast<std::size_t>(r)];
        // The cells follow the column order Account, Description, Debit, Credit.
        const QString cells[] = {row.Account, row.Description, row.Debit, row.Credit};
        for (int c = 0; c < static_cast<int>(GridColumns().size()); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(GridColumns()[c].Alignment);
            Grid->setItem(r, c, item);
        }
    }
    FitGridColumns();
}

void VoucherForm::FitGridColumns()
{
    // The description column is skipped and keeps whatever width the layout gives it.
    constexpr int Account = 0, Description = 1;
    // An account name takes at most a third of the lines' width, leaving the description room.
    const int accountLimit = std::max(LayoutColumnWidths[Account], Grid->viewport()->width() / 3);
    for (int c = 0; c < static_cast<int>(LayoutColumnWidths.size()); ++c) {
        if (c == Description)
            continue;
        int width = LayoutColumnWidths[static_cast<std::size_t>(c)];
        // With rows present, a column grows to fit its contents but never shrinks below its layout
        // width.
        if (Grid->rowCount() > 0) {
            Grid->resizeColumnToContents(c);
            width = std::max(width, Grid->columnWidth(c));
        }
        Grid->setColumnWidth(c, c == Account ? std::min(width, accountLimit) : width);
    }
}

// A posted voucher's header in the boxes; without one the voucher description empties.
void VoucherForm::ShowHeader(const std::optional<VoucherHeader> &header)
{
    // The header must be set before ResetEntryBoxes, which copies the voucher description into the
    // line's description box.
    if (header) {
        DateBox->setDate(header->Date);
        HeadingDescriptionBox->setText(header->Description);
        FolioBox->setText(header->Folio);
    } else {
        HeadingDescriptionBox->clear();
    }
    ResetEntryBoxes();
}

// A voucher reached by paging, by number or after a deletion.
void VoucherForm::ShowVoucher(const ShownVoucher &shown)
{
    // The spin is set quietly, so showing a voucher does not page to it again.
    VoucherNumberBox->setText(QString::number(shown.Voucher));
    ShowSpin(shown.Voucher);
    ShowHeader(shown.Header);
    RefreshGrid();
}

// Sets the up-down control without it paging.
void VoucherForm::ShowSpin(int value)
{
    // The blocker stops valueChanged from reaching on_Spin_valueChanged until it goes out of
    // scope.
    const QSignalBlocker quiet(Spin);
    Spin->setValue(value);
}

void VoucherForm::ShowFailure(const QString &failure)
{
    // The first line says whether a save or a post failed; the session's reason follows on the
    // next line.
    ShowCritical((Session.Editing() ? NotSavedText : NotPostedText) + QLatin1Char('\n') + failure);
}

void VoucherForm::SetVoucherNumberLocked(bool locked)
{
    VoucherNumberBox->setReadOnly(locked);
    // A locked box also cannot take the focus from the keyboard, and FocusEntered sends a click on
    // it to the date.
    VoucherNumberBox->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

// ---- the keyboard -------------------------------------------------------------------

std::vector<QWidget *> VoucherForm::entryBoxes() const
{
    // These are the boxes whose key and focus events the filter handles.
    return {VoucherNumberBox, DateBox,  HeadingDescriptionBox, FolioBox, AccountBox, CurrentDescriptionBox,
            DebitBox,         CreditBox};
}

QWidget *VoucherForm::entryBoxOf(QObject *watched) const
{
    // Until FinishButton exists, no object counts as an entry box. isWidgetType makes the cast to
    // QWidget valid.
    if (!FinishButton || !watched->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(watched);
    const std::vector<QWidget *> boxes = entryBoxes();
    return std::find(boxes.begin(), boxes.end(), widget) != boxes.end() ? widget : nullptr;
}

// Keys with a meaning of their own; true when the key was used up.
bool VoucherForm::HandleKey(QWidget *box, QKeyEvent *key)
{
    // Typed means a key that produces text, other than Tab and Backtab. With an empty chart, such
    // keys are swallowed in the account and amount boxes while moving keys still work.
    const bool typed = !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
    // With an empty chart no line can be entered, so nothing can be typed for one.
    if (typed && (box == AccountBox || box == DebitBox || box == CreditBox) && Session.Attached() &&
        !Session.HasAccounts())
        return true;
    // Enter is handled before every other key, in every box.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        EnterPressed(box);
        return true;
    }
    // A plus sign in the folio box increments the folio instead of being typed.
    if (box == FolioBox && key->text() == QLatin1String("+")) {
        on_FolioIncrementButton_clicked();
        return true;
    }
    if (box == AccountBox) {
        // A question mark opens the picker. PageUp and PageDown step through the accounts by way
        // of the session.
        if (key->text() == QLatin1String("?")) {
            on_AccountSearchButton_clicked();
            return true;
        }
        if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
            ShowAccount(Session.PageAccount(key->key() == Qt::Key_PageUp));
            return true;
        }
    }
    return false;
}

// Enter never types: it moves on through the voucher, and on an amount enters the line.
void VoucherForm::EnterPressed(QWidget *box)
{
    // The amount box to go to follows OfferCredit as set by the last PrepareEntryLine.
    const bool describe = Session.Attached() && Session.Control().EnterDescriptionBox();
    const bool offerCredit = Session.Lines().OfferCredit();
    QWidget *amount = offerCredit ? CreditBox : DebitBox;
    const JournalMode mode = Session.Mode();
    if (box == DateBox) {
        // A date that is no date keeps the cursor where it can be put right.
        if (DateBox->Commit())
            HeadingDescriptionBox->setFocus();
    } else if (box == HeadingDescriptionBox) {
        // The voucher description is copied to the line and to every line of the voucher, and the
        // grid is redrawn to show it.
        CurrentDescriptionBox->setText(HeadingDescriptionBox->text());
        Session.SetDescriptions(HeadingDescriptionBox->text());
        RefreshGrid();
        switch (mode) {
        case JournalMode::General:
            FolioBox->setFocus();
            break;
        case JournalMode::CheckRegister:
            (describe ? CurrentDescriptionBox : Session.Deposit() ? DebitBox : CreditBox)->setFocus();
            break;
        case JournalMode::Cash:
        case JournalMode::CreditCard:
            // When neither the description stop nor a credit is expected, the cursor stays in the
            // voucher description.
            if (describe)
                CurrentDescriptionBox->setFocus();
            else if (offerCredit)
                CreditBox->setFocus();
            break;
        case JournalMode::Sales:
            (describe ? CurrentDescriptionBox : DebitBox)->setFocus();
            break;
        }
    } else if (box == FolioBox) {
        // From the folio, the general journal goes on to the account, sales to the debit box and
        // the other journals to the credit box.
        if (mode == JournalMode::General)
            AccountBox->setFocus();
        else
            (mode == JournalMode::Sales ? DebitBox : CreditBox)->setFocus();
    } else if (box == AccountBox) {
        // Enter on an empty account box finishes the voucher.
        if (AccountBox->text().trimmed().isEmpty()) {
            on_FinishButton_clicked();
            return;
        }
        // The account is looked up before the cursor moves, so the line is entered with the
        // account found.
        LookUpAccount();
        (describe ? CurrentDescriptionBox : amount)->setFocus();
    } else if (box == CurrentDescriptionBox) {
        amount->setFocus();
    } else if (box == DebitBox || box == CreditBox) {
        // Enter in either amount box enters the line.
        on_EnterButton_clicked();
    } else if (box == VoucherNumberBox && Session.Editing() && Session.Attached()) {
        // In edit mode, a number typed and confirmed with Enter chooses that voucher.
        ShowVoucher(Session.ChooseVoucher(VoucherNumberBox->text()));
    }
}

void VoucherForm::FocusEntered(QWidget *box, Qt::FocusReason reason)
{
    // The date box has its own focus handling.
    if (box == DateBox)
        return;
    // A detached form, or a click on the locked voucher number, sends the cursor to the date.
    if (!Session.Attached() || (box == VoucherNumberBox && VoucherNumberBox->isReadOnly())) {
        DateBox->setFocus();
        return;
    }
    // Every entry box other than the date box is treated as a QLineEdit.
    auto *edit = static_cast<QLineEdit *>(box);
    edit->selectAll();
    // A click places the cursor after the focus arrived; select once it has.
    if (reason == Qt::MouseFocusReason)
        QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void VoucherForm::FocusLeft(QWidget *box, Qt::FocusReason reason)
{
    // Only a move within the window counts as leaving a box, not another window taking over.
    if (!Session.Attached() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (box == HeadingDescriptionBox) {
        // Tabbing out of the voucher description copies it to the line, as Enter does, but does
        // not apply it to the lines.
        CurrentDescriptionBox->setText(HeadingDescriptionBox->text());
    } else if (box == AccountBox) {
        // The picker's button shows the list for what is typed; the lookup waits.
        if (AccountTyped && QApplication::focusWidget() != AccountSearchButton)
            LookUpAccount();
    } else if (box == DateBox || box == FolioBox) {
        // A changed date or folio is written to every row of an edited voucher.
        Session.HeaderLeft(FolioBox->text(), box == FolioBox);
    }
}

// Completion from the remembered descriptions, while Auto Complete is on: typing that makes
// the text longer completes it when exactly one description begins with it, and the added
// tail is selected so that typing on replaces it. Backspace does not complete again.
void VoucherForm::DescriptionEdited(QLineEdit *box, Completion &state)
{
    const QString text = box->text();
    // Only growth counts as typing forward, so Backspace never triggers a completion.
    const bool longer = text.size() > state.LastLength;
    state.LastLength = static_cast<int>(text.size());
    if (longer) {
        if (const std::optional<QString> found = Session.Completion(text)) {
            // The position where the typed part ends is remembered; DescriptionChanged later
            // selects from there to the end.
            state.PendingSelection = static_cast<int>(text.size());
            box->setText(*found);
        }
    }
    // Marks this change as the user's own, so DescriptionChanged skips it once.
    state.Typed = true;
}

void VoucherForm::DescriptionChanged(QLineEdit *box, Completion &state)
{
    if (state.Typed) {
        state.Typed = false;
        return;
    }
    // The completed text is in the box now; its tail is selected, and the pending mark is cleared
    // so the selection happens only once.
    if (state.PendingSelection != 0) {
        box->setSelection(state.PendingSelection, static_cast<int>(box->text().size()) - state.PendingSelection);
        state.PendingSelection = 0;
        return;
    }
    // Text set by code becomes the new length baseline. If "Rent payment" is set, LastLength is
    // 12, so a Backspace to 11 is not taken as typing forward.
    state.LastLength = static_cast<int>(box->text().size());
}

// The voucher's boxes: the keyboard flow, and what getting and losing the focus do.
bool VoucherForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the grid is handled before the entry boxes, since the grid is not one of them.
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        // The keyboard's double click: Enter picks the row that has the cursor.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Grid->currentRow() >= 0) {
            on_Grid_cellDoubleClicked(Grid->currentRow());
            return true;
        }
    }
    if (QWidget *box = entryBoxOf(watched)) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // A key HandleKey leaves unused goes on to the box.
            if (HandleKey(box, static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::FocusIn:
            FocusEntered(box, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut:
            FocusLeft(box, static_cast<QFocusEvent *>(event)->reason());
            break;
        default:
            break;
        }
    }
    // Focus events are never consumed, so the boxes still get them.
    return QWidget::eventFilter(watched, event);
}

// ---- the buttons --------------------------------------------------------------------

// The picker highlights the current account and makes the one picked current.
void VoucherForm::on_AccountSearchButton_clicked()
{
    // Detached or without a picker, the cursor only goes to the date.
    if (!Session.Attached() || !Picker) {
        DateBox->setFocus();
        return;
    }
    Picker->SetAccount(Session.PickerAccount());
    // The picker runs modally; the session then takes the account picked and gives what the box
    // shows.
    Picker->exec();
    ShowAccount(Session.TakeAccount(Picker->Account()));
    AccountBox->setFocus();
}

void VoucherForm::on_EnterButton_clicked()
{
    if (!Session.Attached()) {
        DateBox->setFocus();
        return;
    }
    // A typed but unlooked account is resolved first, so CurrentEntry reports the right account.
    if (AccountTyped)
        LookUpAccount();
    const Entered entered = Session.Enter(CurrentEntry());
    // The voucher has already shown its refusal message; only a missing account moves the cursor.
    if (entered.Result != EnterResult::Entered) {
        if (entered.Result == EnterResult::NoAccount)
            AccountBox->setFocus();
        return;
    }
    // After each line, the check register's balance box shows the session's new journal balance.
    if (Session.Mode() == JournalMode::CheckRegister && Session.JournalAccount() > 0)
        BalanceBox->setText(FormatMoneySigned(Session.JournalBalance()));
    // The grid is redrawn first, then the entry line gets the suggestion for the new balance.
    RefreshGrid();
    PrepareEntryLine();
}

void VoucherForm::on_DeleteButton_clicked()
{
    if (!Session.Attached()) {
        DateBox->setFocus();
        return;
    }
    // False when no line is picked or the user answered No, and nothing is redrawn then.
    if (Session.DeleteLine()) {
        RefreshGrid();
        PrepareEntryLine();
    }
}

void VoucherForm::on_CancelButton_clicked()
{
    CancelVoucher();
}

bool VoucherForm::CancelVoucher()
{
    if (!Session.Attached()) {
        DateBox->setFocus();
        return false;
    }
    std::optional<VoucherHeader> reloaded;
    // False means nothing was cancelled, and the boxes stay as they are.
    if (!Session.Cancel(&reloaded))
        return false;
    ClearVoucherBoxes();
    // In edit mode, the stored header of the voucher is shown again after the boxes were cleared.
    if (Session.Editing())
        ShowHeader(reloaded);
    RefreshGrid();
    DateBox->setFocus();
    return true;
}

void VoucherForm::DiscardVoucher()
{
    // LineCount includes deleted lines, so a voucher holding only deleted lines is still cleared.
    if (Session.Lines().LineCount() == 0)
        return;
    ClearVoucher();
    RefreshGrid();
    DateBox->setFocus();
}

void VoucherForm::ShowLedgerFigures()
{
    // In edit mode the number box shows the voucher being edited, so it is left alone.
    if (!Session.Attached() || Session.Editing())
        return;
    SetVoucherNumberLocked(true);
    VoucherNumberBox->setText(QString::number(Session.Control().NextVoucher(false)));
    if (Session.Mode() == JournalMode::CheckRegister) {
        Session.RefreshJournalBalance();
        BalanceBox->setText(FormatMoneySigned(Session.JournalBalance()));
    }
}

void VoucherForm::on_FinishButton_clicked()
{
    if (!Session.Attached()) {
        DateBox->setFocus();
        return;
    }
    // Nothing is saved under a voucher number that shows no voucher.
    if (Session.Editing() && !Session.EditLoaded()) {
        Ding();
        return;
    }
    // Nor under a date typed but not yet read, or refused.
    if (!DateBox->Commit()) {
        DateBox->setFocus();
        return;
    }
    // The entry line may become a line of the voucher during Finish, so its account must be
    // resolved first.
    if (AccountTyped)
        LookUpAccount();
    // The balancing line is shown in the entry line while the user is asked about it.
    const FinishResult result = Session.Finish(CurrentHeader(), CurrentEntry(), [this](const BalancingProposal &p) {
        ShowEntryLine(p.Line);
        return AskBalancing();
    });
    // Discarded acts as Cancel, and Returned sends the user back to entering lines. Failed shows
    // the failure and then continues into Refused, whose entry line is reset only if Finish took
    // it into the voucher.
    switch (result.Post.Outcome) {
    case PostOutcome::Discarded:
        on_CancelButton_clicked();
        return;
    case PostOutcome::Returned:
        RefreshGrid();
        PrepareEntryLine();
        return;
    case PostOutcome::Failed:
        ShowFailure(result.Failure);
        [[fallthrough]];
    case PostOutcome::Refused:
        RefreshGrid();
        if (result.EntryTaken)
            PrepareEntryLine();
        return;
    case PostOutcome::Written:
        break;
    }
    // Reached only for Written. Edit mode shows the reloaded header; otherwise the voucher is
    // cleared and the journal preset is applied again for the next voucher.
    Q_EMIT vouchersChanged();
    if (Session.Editing()) {
        // The journal loaded what is stored now.
        ShowHeader(result.Post.Reloaded);
    } else {
        ClearVoucher();
        EnterJournal(Session.Mode());
    }
    RefreshGrid();
    DateBox->setFocus();
}

void VoucherForm::on_DepositButton_clicked()
{
    // With nullopt nothing changes; otherwise the folio is shown and the cursor goes to the date.
    if (const std::optional<QString> folio = Session.MakeDeposit()) {
        FolioBox->setText(*folio);
        DateBox->setFocus();
    }
}

void VoucherForm::on_FolioIncrementButton_clicked()
{
    // The check register never increments the folio; its button is hidden, and '+' reaches here
    // too.
    if (Session.Mode() == JournalMode::CheckRegister)
        return;
    FolioBox->setText(IncrementFolio(FolioBox->text()));
}

void VoucherForm::on_Grid_cellDoubleClicked(int row)
{
    // With no such row nothing changes. The delete button appears only while a picked line is on
    // the entry line.
    if (const std::optional<EntryLine> entry = Session.PickRow(row)) {
        ShowEntryLine(*entry);
        DeleteButton->show();
        AccountBox->setFocus();
    }
}

// ---- edit mode ----------------------------------------------------------------------

bool VoucherForm::ToggleEditMode()
{
    // True only when edit mode was just entered; leaving edit mode returns false.
    if (!Session.Attached())
        return false;
    if (Session.Editing()) {
        LeaveEditMode();
        return false;
    }
    const std::optional<EditStart> start = Session.EnterEditMode();
    if (!start)
        return false;
    StateBox_->setText(EditingHeading);
    // The number box becomes editable, so a voucher can be chosen by typing its number.
    SetVoucherNumberLocked(false);
    {
        // Setting the range and value quietly keeps the spin from paging during setup.
        const QSignalBlocker quiet(Spin);
        Spin->setRange(1, start->LastVoucher);
        Spin->setValue(start->LastVoucher);
    }
    Spin->show();
    CancelButton->setText(QStringLiteral("&Cancel Changes"));
    VoucherNumberBox->setText(QString::number(start->LastVoucher));
    HeadingDescriptionBox->clear();
    ShowHeader(start->Header);
    RefreshGrid();
    Q_EMIT editingChanged(true);
    VoucherNumberBox->setFocus();
    return true;
}

void VoucherForm::LeaveEditMode()
{
    // The session leaves edit mode first, so ClearVoucher refreshes the next voucher number.
    // EnterJournal then restores the journal's heading.
    Session.LeaveEditMode();
    ClearVoucher();
    RefreshGrid();
    DateBox->setFocus();
    Spin->hide();
    CancelButton->setText(QStringLiteral("&Cancel Voucher"));
    Q_EMIT editingChanged(false);
    EnterJournal(Session.Mode());
}

void VoucherForm::ReverseVoucher()
{
    if (!Session.Attached())
        return;
    Session.Reverse();
    RefreshGrid();
}

void VoucherForm::DeleteVoucher()
{
    if (!Session.Attached() || !Session.Editing() || !Session.EditLoaded())
        return;
    QString failure;
    // A failure can be reported and a voucher shown in the same call. Without a voucher to show,
    // only the grid is redrawn.
    const std::optional<ShownVoucher> shown = Session.DeleteVoucher(CurrentHeader(), Spin->value(), &failure);
    if (!failure.isEmpty())
        ShowFailure(failure);
    if (shown) {
        ShowVoucher(*shown);
        Q_EMIT vouchersChanged();
    } else {
        RefreshGrid();
    }
}

void VoucherForm::on_Spin_valueChanged(int value)
{
    if (!Session.Editing() || !Session.Attached())
        return;
    // Paging is refused while a line is picked; the spin quietly goes back to the voucher being
    // edited.
    if (Session.Lines().CurrentLine() >= 0) {
        Ding();
        ShowSpin(Session.EditVoucher());
        return;
    }
    VoucherNumberBox->setText(QString::number(value));
    // When no voucher is found, the box shows the new number but the grid is left unchanged.
    if (const std::optional<ShownVoucher> shown = Session.PageVoucher(value))
        ShowVoucher(*shown);
}

} // namespace tarvo
