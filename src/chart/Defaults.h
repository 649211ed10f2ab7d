// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvo {

class AccountCore;
class AccountList;
class ControlCore;
class DatePicker;

// "Set Defaults": company name, backup folder, fiscal year end and the seven default
// accounts. The window edits copies; closing it, however it closes, saves them.
class Defaults : public QDialog {
    Q_OBJECT
public:
    // On the remembered ledger, which must be attached; picker is the main window's
    // account picker, which the browse buttons show.
    explicit Defaults(AccountList *picker, QWidget *parent = nullptr);
    ~Defaults() override;

    void done(int result) override;

    // The default accounts, in the order the window shows and saves them.
    enum Field { ProfitAndLoss, IncomeSummary, VoucherDifference, CheckRegister, CashJournal, CreditCard, Sales };
    static constexpr int FieldCount = 7;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void on_BackupBrowse_clicked();
    void on_OKButton_clicked();

private:
    struct AccountBoxes {
        QLabel *label;
        QLineEdit *number;
        QLineEdit *name;
        QPushButton *browse;
    };

    void createControls();
    void loadDefaults();
    void numberEntered(int field);
    void nameEntered(int field);
    // Fills the field from the store's current account, after the type and master checks.
    bool takeAccount(int field, bool fromNameBox);
    void showAccount(int field);
    void focusAfter(int field);
    void browse(int field);
    void save();

    std::unique_ptr<ControlCore> Control;
    std::unique_ptr<AccountCore> Account;
    AccountList *Picker;
    bool Saved = false;

    QLineEdit *CompanyNameBox;
    QLineEdit *BackupPathBox;
    QPushButton *BackupBrowse;
    DatePicker *FYEndDateBox;
    std::array<AccountBoxes, FieldCount> Boxes;
    QPushButton *OKButton;
};

} // namespace tarvo
