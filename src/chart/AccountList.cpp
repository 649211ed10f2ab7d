// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/AccountList.h"

#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/RecordSet.h"
#include "shell/WidgetUtil.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

// A modal picker of posting accounts that builds its list lazily. ReloadAccounts clears Filled and
// refills. fill rebuilds only while Filled is false, and on every call it clears the marks.
// showEvent fills and then makes Account_'s entry current without marking it. Clicks, double
// clicks and typed characters set Account_, and the last two also accept. reject clears the marks,
// so SelectedAccounts is empty after a cancel. An event filter on the list's viewport flips
// between number and name order on a right click, and one on the list itself turns printable keys
// into a pick.
AccountList::AccountList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AccountList"));
    setWindowTitle(QStringLiteral("Active Accounts"));
    setModal(true);

    AccountList_ = Named(new QListWidget(this), "AccountList");
    AccountList_->setAccessibleName(QStringLiteral("Accounts"));
    // Extended selection lets a caller such as a multiple-account print mark several entries for
    // SelectedAccounts.
    AccountList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AccountList_->setUniformItemSizes(true);
    // Mouse presses arrive at the viewport and key presses at the list, so the filter is installed
    // on both.
    AccountList_->installEventFilter(this);
    AccountList_->viewport()->installEventFilter(this);
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    // OK is the default button, so Enter accepts.
    OKButton->setDefault(true);
    CancelButton = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton");
    SelectAllButton = Named(new QPushButton(QStringLiteral("Select All"), this), "SelectAllButton");
    // Select All is not auto-default, so giving it focus does not take Enter away from OK. It
    // stays hidden until ShowSelectAll(true).
    SelectAllButton->setAutoDefault(false);
    SelectAllButton->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SelectAllButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *page = new QVBoxLayout(this);
    page->addWidget(AccountList_, 1);
    page->addLayout(buttons);
    resize(TwipsToPixels(4800, this), TwipsToPixels(5400, this));

    connect(AccountList_, &QListWidget::itemClicked, this, &AccountList::on_AccountList_itemClicked);
    connect(AccountList_, &QListWidget::itemDoubleClicked, this, &AccountList::on_AccountList_itemDoubleClicked);
    connect(OKButton, &QPushButton::clicked, this, &AccountList::on_OKButton_clicked);
    connect(CancelButton, &QPushButton::clicked, this, &AccountList::on_CancelButton_clicked);
    connect(SelectAllButton, &QPushButton::clicked, this, &AccountList::on_SelectAllButton_clicked);
}

AccountList::~AccountList() = default;

void AccountList::ReloadAccounts(int accountType)
{
    // Clearing Filled makes fill rebuild the list instead of keeping the previous chart's entries.
    Filled = false;
    TypeFilter = accountType;
    fill();
}

void AccountList::ShowSelectAll(bool shown)
{
    SelectAllButton->setVisible(shown);
}

QList<int> AccountList::SelectedAccounts() const
{
    QList<int> ids;
    // Rows are walked top to bottom, so the IDs come back in display order.
    for (int row = 0; row < AccountList_->count(); ++row)
        if (AccountList_->item(row)->isSelected())
            ids << idOf(AccountList_->item(row));
    return ids;
}

int AccountList::idOf(const QListWidgetItem *item)
{
    // A null item gives 0.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Posting accounts only: no master accounts, and without a type filter not the profit
// and loss account either. The record objects live for the fill alone.
void AccountList::fill()
{
    if (!Filled) {
        AccountCore accounts;
        ControlCore control;
        AccountList_->clear();
        if (accounts.Records() > 0) {
            // The index chosen here sets the list order, number by default and name after a right
            // click.
            accounts.SetIndex(SortByName ? QStringLiteral("Name") : QStringLiteral("Number"));
            const int profitAndLoss = control.PLAccount();
            bool more = accounts.FirstRecord();
            while (more) {
                // Without a filter, masters and the profit and loss account are left out. With a
                // positive type, only that type's non-master accounts are listed, and the profit
                // and loss account is kept if it has that type.
                const bool listed = TypeFilter <= 0 ? !accounts.Master() && accounts.ID() != profitAndLoss
                                                    : accounts.AccountType() == TypeFilter && !accounts.Master();
                if (listed) {
                    auto *item = new QListWidgetItem(AccountNumberText(accounts.Number()) + QStringLiteral(" : ") +
                                                     accounts.Name());
                    item->setData(Qt::UserRole, accounts.ID());
                    AccountList_->addItem(item);
                }
                // The loop ends when MoveUp reports no further record.
                more = accounts.MoveUp(false);
            }
        }
        Filled = true;
    }
    // Marks are cleared even when the list is not rebuilt, so marks from the last showing do not
    // carry over.
    clearMarks();
}

void AccountList::clearMarks()
{
    AccountList_->clearSelection();
}

// The entry of Account becomes current (the first one when no account is given), without
// marking it.
void AccountList::makeCurrent()
{
    int row = -1;
    if (Account_ < 1) {
        // With no account given, the first row is current, or none when the list is empty.
        row = AccountList_->count() > 0 ? 0 : -1;
    } else {
        // An account that is not listed leaves row at -1, which gives an invalid index and so no
        // current entry.
        for (int r = 0; r < AccountList_->count(); ++r)
            if (idOf(AccountList_->item(r)) == Account_)
                row = r;
    }
    // NoUpdate moves the current entry without selecting it, so nothing is marked.
    AccountList_->selectionModel()->setCurrentIndex(AccountList_->model()->index(row, 0),
                                                    QItemSelectionModel::NoUpdate);
    if (row >= 0)
        AccountList_->scrollToItem(AccountList_->item(row));
}

// The list is filled before the current entry is chosen, so an entry is found also on the
// first showing after a reload.
void AccountList::showEvent(QShowEvent *event)
{
    fill();
    makeCurrent();
    AccountList_->setFocus();
    QDialog::showEvent(event);
}

bool AccountList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == AccountList_->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // A right click flips the order, rebuilds, keeps Account_'s entry current and consumes the
        // press.
        SortByName = !SortByName;
        Filled = false;
        fill();
        makeCurrent();
        return true;
    }
    if (watched == AccountList_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A typed character picks the current entry, unless that is still the first one.
        // Shortcuts (Alt, Ctrl) are no typing.
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
        if (typed) {
            // The key is consumed whether or not it picks, so the list's own keyboard search never
            // runs.
            if (AccountList_->currentRow() > 0) {
                Account_ = idOf(AccountList_->currentItem());
                on_OKButton_clicked();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AccountList::on_AccountList_itemClicked(QListWidgetItem *item)
{
    // A single click records the pick but leaves the picker open.
    Account_ = idOf(item);
}

void AccountList::on_AccountList_itemDoubleClicked(QListWidgetItem *item)
{
    Account_ = idOf(item);
    // A double click records the pick and accepts at once.
    on_OKButton_clicked();
}

void AccountList::on_OKButton_clicked()
{
    accept();
}

void AccountList::on_CancelButton_clicked()
{
    reject();
}

// Cancel, Escape and the close box alike: nothing marked, Account as it was.
void AccountList::reject()
{
    // Clearing the marks before rejecting makes SelectedAccounts return an empty list to the
    // caller.
    clearMarks();
    QDialog::reject();
}

void AccountList::on_SelectAllButton_clicked()
{
    AccountList_->selectAll();
}

} // namespace tarvo
