// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// moc cannot read the C++20 library headers these pull in; it needs none of their types.
#ifndef Q_MOC_RUN
#include "journal/EntrySession.h"
#include "journal/VoucherLayouts.h"
#endif

#include <QPointer>
#include <QWidget>
#include <array>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tarvo {

class AccountList;
class DatePicker;

// The voucher area of the main window: the header and entry boxes, the grid of lines, the
// buttons, the Check Register's frame and the journal's heading (StateBox, which the main
// window shows on its toolbar), with the keyboard flow, the completion of descriptions and
// edit mode. It shows what the entry session decides; the refusals of a write are its
// single message.
class VoucherForm : public QWidget {
    Q_OBJECT
public:
    VoucherForm(EntrySession &session, QWidget *parent = nullptr);
    ~VoucherForm() override;

    // Places the controls by a layout table (those on the toolbar's row are the window's).
    void ArrangeNormal(const VoucherLayout &layout);
    void ArrangeBig(const VoucherLayout &layout);
    QLabel *StateBox() const { return StateBox_; }
    // The account picker the account box and its button open.
    void SetPicker(AccountList *picker);

    // A voucher starts at its date: the cursor goes there.
    void FocusDate();
    // A ledger was attached and upgraded: the default date and the General Journal.
    void LedgerOpened();
    // The ledger's options that act on the boxes (the description box's tab stop).
    void ShowLedgerOptions();
    // Enters a journal (its menu command); nothing without a ledger or in edit mode.
    void EnterJournal(JournalMode mode);
    // Edit Voucher: into edit mode, or back out; whether edit mode is on afterwards.
    bool ToggleEditMode();
    void ReverseVoucher();
    void DeleteVoucher();
    // Cancel Voucher (Cancel Changes in edit mode): whether the voucher was cleared.
    bool CancelVoucher();
    // Empties the voucher without asking (another ledger was opened).
    void DiscardVoucher();
    // A command changed the ledger's lines under the window: the voucher number box locked
    // on the next voucher number and the Check Register's balance afresh. The voucher in
    // progress stays. Nothing in edit mode.
    void ShowLedgerFigures();

Q_SIGNALS:
    // Edit mode was entered or left: the window's commands follow it.
    void editingChanged(bool editing);
    // A voucher was written to the ledger or deleted from it.
    void vouchersChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void on_AccountSearchButton_clicked();
    void on_EnterButton_clicked();
    void on_DeleteButton_clicked();
    void on_CancelButton_clicked();
    void on_FinishButton_clicked();
    void on_DepositButton_clicked();
    void on_FolioIncrementButton_clicked();
    void on_Grid_cellDoubleClicked(int row);
    void on_Spin_valueChanged(int value);

private:
    // Completion of descriptions: each box remembers where to select after it completed
    // itself and how long its text was when last looked at.
    struct Completion {
        int PendingSelection = 0;
        int LastLength = 0;
        bool Typed = false; // the change now reported was the user's, already handled
    };

    // The grid's columns: heading and alignment, for the heading row and the cells alike.
    struct GridColumn {
        const char *Heading;
        Qt::Alignment Alignment;
    };
    static const std::array<GridColumn, 4> &GridColumns();

    void createControls();
    QWidget *control(const char *name) const;
    std::vector<QWidget *> entryBoxes() const;
    QWidget *entryBoxOf(QObject *watched) const;
    bool HandleKey(QWidget *box, QKeyEvent *key);
    void EnterPressed(QWidget *box);
    void FocusEntered(QWidget *box, Qt::FocusReason reason);
    void FocusLeft(QWidget *box, Qt::FocusReason reason);
    void DescriptionEdited(QLineEdit *box, Completion &state);
    void DescriptionChanged(QLineEdit *box, Completion &state);

    void ShowAccount(const std::optional<ShownAccount> &account);
    void LookUpAccount();
    EntryLine CurrentEntry() const;
    VoucherHeader CurrentHeader() const;
    void ShowEntryLine(const EntryLine &entry);
    void ResetEntryBoxes();
    void PrepareEntryLine();
    void ClearVoucher();
    // The boxes of an emptied voucher (the voucher itself already is).
    void ClearVoucherBoxes();
    void RefreshGrid();
    // The account and amount columns widen to what they show; the description takes the rest.
    void FitGridColumns();
    void ShowHeader(const std::optional<VoucherHeader> &header);
    void ShowVoucher(const ShownVoucher &shown);
    void ShowSpin(int value);
    void ShowFailure(const QString &failure);
    void SetVoucherNumberLocked(bool locked);
    void LeaveEditMode();

    EntrySession &Session;
    QPointer<AccountList> Picker;
    // AccountBox was typed into since its account was last looked up.
    bool AccountTyped = false;
    Completion CurrentCompletion;
    Completion HeadingCompletion;

    QLabel *StateBox_ = nullptr;
    QTableWidget *Grid = nullptr;
    std::array<int, 4> LayoutColumnWidths{}; // the layout's widths, the least each column gets
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *CheckFrame = nullptr;
    QLineEdit *VoucherNumberBox = nullptr;
    QSpinBox *Spin = nullptr;
    DatePicker *DateBox = nullptr;
    QLineEdit *HeadingDescriptionBox = nullptr;
    QLineEdit *FolioBox = nullptr;
    QPushButton *FolioIncrementButton = nullptr;
    QLineEdit *AccountBox = nullptr;
    QPushButton *AccountSearchButton = nullptr;
    QLineEdit *CurrentDescriptionBox = nullptr;
    QLineEdit *DebitBox = nullptr;
    QLineEdit *CreditBox = nullptr;
    QPushButton *DepositButton = nullptr;
    QLabel *BalanceBox = nullptr;
    QPushButton *EnterButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *FinishButton = nullptr;
};

} // namespace tarvo
