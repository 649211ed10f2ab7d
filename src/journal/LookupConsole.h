// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tarvo {

class LookupCore;

// The description console ("Edit Auto Complete List"): lists the remembered descriptions
// and adds or deletes them. Not modal; it holds its own description store while open and
// shows the store as it was at its last refill. Throws DbError when no ledger opens.
class LookupConsole : public QDialog {
    Q_OBJECT
public:
    explicit LookupConsole(QWidget *parent = nullptr);
    ~LookupConsole() override;

Q_SIGNALS:
    // After every refill of the list.
    void refilled();

private Q_SLOTS:
    void on_AddButton_clicked();
    void on_DeleteButton_clicked();
    void on_DeleteAllButton_clicked();
    void on_NameList_itemDoubleClicked(QListWidgetItem *item);

private:
    void refill();

    std::unique_ptr<LookupCore> Lookup;
    QLineEdit *NameBox;
    QListWidget *NameList;
    QPushButton *AddButton;
    QPushButton *DeleteButton;
    QPushButton *DeleteAllButton;
};

} // namespace tarvo
