// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/LookupConsole.h"

#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/LookupCore.h"
#include "ledger/Refusal.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tarvo {

// The description store is built in the initializer, before any widget, so the refill at the end
// of the constructor can already read it.
LookupConsole::LookupConsole(QWidget *parent) : QDialog(parent), Lookup(std::make_unique<LookupCore>())
{
    setObjectName(QStringLiteral("LookupConsole"));
    setWindowTitle(QStringLiteral("Edit Auto Complete List"));
    setModal(false);
    // Closing the dialog deletes it, and its own description store with it.
    setAttribute(Qt::WA_DeleteOnClose);

    NameBox = Named(new QLineEdit(this), "NameBox");
    PlainTextOnly(NameBox);
    // A description typed here can't be longer than the store's MaxLength.
    LimitCharacters(NameBox, LookupCore::MaxLength);
    NameList = Named(new QListWidget(this), "NameList");
    // Extended selection lets several descriptions be marked for one Delete.
    NameList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    NameList->setAccessibleName(QStringLiteral("Descriptions"));
    AddButton = Named(new QPushButton(QStringLiteral("&Add"), this), "AddButton");
    DeleteButton = Named(new QPushButton(QStringLiteral("&Delete"), this), "DeleteButton");
    DeleteAllButton = Named(new QPushButton(QStringLiteral("Dele&te All"), this), "DeleteAllButton");
    // Enter in the box adds; no button takes it as the default.
    for (QPushButton *b : {AddButton, DeleteButton, DeleteAllButton})
        b->setAutoDefault(false);

    auto *label = new QLabel(QStringLiteral("&Description"), this);
    label->setBuddy(NameBox);
    auto *page = new QGridLayout(this);
    page->addWidget(label, 0, 0, 1, 2);
    page->addWidget(NameBox, 1, 0);
    page->addWidget(AddButton, 1, 1);
    page->addWidget(NameList, 2, 0, 3, 1);
    page->addWidget(DeleteButton, 2, 1);
    page->addWidget(DeleteAllButton, 3, 1);
    page->setRowStretch(4, 1);
    // The size is given in twips and converted for this widget's screen.
    resize(TwipsToPixels(6600, this), TwipsToPixels(4800, this)); // room for the longest description

    // Pressing Enter in the box and clicking Add run the same handler.
    connect(NameBox, &QLineEdit::returnPressed, this, &LookupConsole::on_AddButton_clicked);
    connect(AddButton, &QPushButton::clicked, this, &LookupConsole::on_AddButton_clicked);
    connect(DeleteButton, &QPushButton::clicked, this, &LookupConsole::on_DeleteButton_clicked);
    connect(DeleteAllButton, &QPushButton::clicked, this, &LookupConsole::on_DeleteAllButton_clicked);
    connect(NameList, &QListWidget::itemDoubleClicked, this, &LookupConsole::on_NameList_itemDoubleClicked);

    CenterForm(this);
    refill();
}

LookupConsole::~LookupConsole() = default;

void LookupConsole::refill()
{
    NameList->clear();
    // FirstRecord returning false leaves the list empty. Otherwise the listing stops at the first
    // empty name NextRecord returns, so an empty string always ends the list.
    if (Lookup->FirstRecord()) {
        for (QString name = Lookup->NextRecord(); !name.isEmpty(); name = Lookup->NextRecord())
            NameList->addItem(name);
    }
    // Emitted after every refill, including one that leaves the list empty.
    Q_EMIT refilled();
}

void LookupConsole::on_AddButton_clicked()
{
    bool added = false;
    // added stays false when Add reports nothing added or the command fails inside RunCommand. The
    // list is then kept as it is, but the box is cleared either way.
    RunCommand([&] { added = Lookup->Add(NameBox->text()); });
    if (added)
        refill();
    NameBox->clear();
    NameBox->setFocus();
}

void LookupConsole::on_DeleteButton_clicked()
{
    bool deleted = false;
    // The marked descriptions go together or not at all.
    RunCommand([&] {
        // Every Delete in the loop runs under one transaction guard, and commit is reached only
        // after the last marked row.
        TransactionGuard guard(RequireLedger());
        for (int row = 0; row < NameList->count(); ++row) {
            QListWidgetItem *item = NameList->item(row);
            if (!item->isSelected())
                continue;
            // The row being deleted becomes current without any change to the selection, so the
            // marks the loop still has to visit stay in place.
            NameList->setCurrentRow(row, QItemSelectionModel::NoUpdate);
            Lookup->Delete(item->text());
            deleted = true;
        }
        guard.commit();
    });
    // The list is rebuilt only when at least one row was marked; the list widget itself never
    // drops the deleted rows.
    if (deleted)
        refill();
}

void LookupConsole::on_NameList_itemDoubleClicked(QListWidgetItem *)
{
    // A double click deletes every marked description, not only the row that was clicked.
    on_DeleteButton_clicked();
}

void LookupConsole::on_DeleteAllButton_clicked()
{
    // After Yes the list is refilled even if DeleteAll failed, so it shows what the store holds.
    if (Confirm(QStringLiteral("Checking"))) {
        RunCommand([this] { Lookup->DeleteAll(); });
        refill();
    }
}

} // namespace tarvo
