// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/Defaults.h"

#include "chart/AccountList.h"
#include "fileutil/BackupPath.h"
#include "fileutil/BackupVolumes.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/RecordSet.h"
#include "ledger/Refusal.h"
#include "shell/DatePicker.h"
#include "shell/GridUtil.h"
#include "shell/Settings.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvo {

namespace {

constexpr int HelpContext = 110;
constexpr int CompanyNameLength = 50; // the CompanyName column's size
// The account type that the Profit and Loss and Income Summary rules demand, and the list their
// browse buttons load.
constexpr int CapitalType = 3;
// A pickerType that tells browse to leave the picker's title and list untouched.
constexpr int KeepPickerList = -1;

// What sets one default account apart from the others.
struct FieldRule {
    const char *number;
    const char *name;
    const char *browse;
    const char *label;
    // takeAccount refuses an account of any other type with typeMessage; a 0 skips the check,
    // which is why typeMessage is empty there.
    int requiredType; // 0: any type
    const char *typeMessage;
    const char *masterMessage;     // on Enter in the number box
    const char *nameMasterMessage; // on Enter in the name box
    const char *pickerCaption;
    int pickerType; // KeepPickerList: the picker as it stands
    // Member pointers, called through Control in loadDefaults and save, so one loop serves all
    // seven fields.
    int (ControlCore::*get)() const;
    void (ControlCore::*set)(int);
};

// Entry f belongs to Boxes[f] and follows the Field enum's order, so reordering one without the
// other puts a field's rules on another field's boxes.
constexpr std::array<FieldRule, Defaults::FieldCount> Rules{{
    {"PLNumberBox", "PLNameBox", "ProfitAndLossBrowseButton", "Profit and Loss Account:", CapitalType,
     "Profit and Loss must be a capital (equity) account",
     "The Profit and Loss account can't have subordinate accounts",
     "The Profit and Loss account can't have subordinate accounts", "Capital Accounts", CapitalType,
     &ControlCore::PLAccount, &ControlCore::SetPLAccount},
    {"IncomeSummaryNumberBox", "IncomeSummaryNameBox", "IncomeSummaryBrowseButton",
     "Income Summary Account:", CapitalType, "Income Summary must be a capital (equity) account",
     "The Income Summary account can't have subordinate accounts",
     "The Income Summary account can't have subordinate accounts", "Capital Accounts", CapitalType,
     &ControlCore::IncomeSummaryAccount, &ControlCore::SetIncomeSummaryAccount},
    {"VoucherDifferenceNumberBox", "VoucherDifferenceNameBox", "VoucherDifferenceBrowseButton",
     "Voucher Difference Account:", 0, "", "The VoucherDifference account can't have subordinate accounts",
     "The Voucher Difference account can't have subordinate accounts", "", KeepPickerList,
     &ControlCore::VoucherDifferenceAccount, &ControlCore::SetVoucherDifferenceAccount},
    {"CheckRegisterNumberBox", "CheckRegisterNameBox", "CheckRegisterBrowseButton", "Check Register Account:", 0, "",
     "The Check Register account can't have subordinate accounts",
     "The Check Register account can't have subordinate accounts", "Asset Accounts", 1,
     &ControlCore::CheckRegisterAccount, &ControlCore::SetCheckRegisterAccount},
    {"CashJournalNumberBox", "CashJournalNameBox", "CashJournalBrowseButton", "Cash Journal Account:", 0, "",
     "The Cash Journal account can't have subordinate accounts",
     "The Cash Journal account can't have subordinate accounts", "Asset Accounts", 1, &ControlCore::CashJournalAccount,
     &ControlCore::SetCashJournalAccount},
    {"CreditCardJournalNumberBox", "CreditCardJournalNameBox", "CreditCardBrowseButton",
     "Credit Card Journal Account:", 0, "", "The Credit Card Journal account can't have subordinate accounts",
     "The Credit Card Journal account can't have subordinate accounts", "Liability Accounts", 2,
     &ControlCore::CreditCardJournalAccount, &ControlCore::SetCreditCardJournalAccount},
    {"SalesNumberBox", "SalesNameBox", "SalesJournalBrowseButton", "Sales Journal Account:", 0, "",
     "The Sales account can't have subordinate accounts", "The Sales account can't have subordinate accounts",
     "Asset Accounts", 1, &ControlCore::SalesAccount, &ControlCore::SetSalesAccount},
}};

// Every text box on the form is made here, so all of them select their text on focus and take
// plain text only.
QLineEdit *textBox(const char *name, QWidget *parent)
{
    auto *box = Named(new QLineEdit(parent), name);
    SelectAllOnFocus(box);
    PlainTextOnly(box);
    return box;
}

} // namespace

// Control and Account must exist before loadDefaults, and createControls must run first because
// loadDefaults writes into the boxes it makes.
Defaults::Defaults(AccountList *picker, QWidget *parent) : QDialog(parent), Picker(picker)
{
    setObjectName(QStringLiteral("Defaults"));
    setWindowTitle(QStringLiteral("Set Defaults"));
    Control = std::make_unique<ControlCore>();
    Account = std::make_unique<AccountCore>();
    createControls();
    AddHelpKey(this, HelpContext);
    loadDefaults();
    CenterForm(this);
}

Defaults::~Defaults() = default;

void Defaults::createControls()
{
    CompanyNameBox = textBox("CompanyNameBox", this);
    LimitCharacters(CompanyNameBox, CompanyNameLength);
    BackupPathBox = textBox("BackupPathBox", this);
    BackupBrowse = PlainButton("BackupBrowse", QStringLiteral("<<<"), this);
    BackupBrowse->setAccessibleName(QStringLiteral("Choose Backup Path"));
    FYEndDateBox = Named(new DatePicker(QDate(), this), "FYEndDateBox");
    OKButton = PlainButton("OKButton", QStringLiteral("OK"), this);

    const auto caption = [this](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    // Sizes are given in twips and turned into pixels for this window's screen.
    const int numberWidth = TwipsToPixels(1000, this);
    const int nameWidth = TwipsToPixels(3600, this);
    const int browseWidth = TwipsToPixels(600, this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(caption(QStringLiteral("Company Name:"), CompanyNameBox), 0, 0);
    grid->addWidget(CompanyNameBox, 0, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("Backup Path:"), BackupPathBox), 1, 0);
    grid->addWidget(BackupPathBox, 1, 1, 1, 2);
    grid->addWidget(BackupBrowse, 1, 3);
    grid->addWidget(caption(QStringLiteral("Fiscal Year End Date:"), FYEndDateBox), 2, 0);
    grid->addWidget(FYEndDateBox, 2, 1, 1, 2, Qt::AlignLeft);
    // Row 3 stays empty as a gap between the general settings and the account rows.
    grid->setRowMinimumHeight(3, TwipsToPixels(180, this));

    for (int f = 0; f < FieldCount; ++f) {
        const FieldRule &rule = Rules[f];
        AccountBoxes &boxes = Boxes[f];
        boxes.number = textBox(rule.number, this);
        boxes.number->setFixedWidth(numberWidth);
        boxes.name = textBox(rule.name, this);
        boxes.name->setMinimumWidth(nameWidth);
        // The name box is limited to 40 characters.
        LimitCharacters(boxes.name, 40);
        boxes.browse = PlainButton(rule.browse, QStringLiteral(">>>"), this);
        boxes.label = caption(QLatin1String(rule.label), boxes.number);
        // chopped(1) drops the caption's colon, so "Sales Journal Account:" names the box "Sales
        // Journal Account Name".
        boxes.name->setAccessibleName(QLatin1String(rule.label).chopped(1) + QStringLiteral(" Name"));
        boxes.browse->setAccessibleName(QStringLiteral("Choose ") + QLatin1String(rule.label).chopped(1));
        // Filtering these boxes routes their Enter keys and focus changes through eventFilter.
        for (QLineEdit *box : {boxes.number, boxes.name})
            box->installEventFilter(this);
        // The seven account rows take rows 4 to 10.
        const int row = 4 + f;
        grid->addWidget(boxes.label, row, 0);
        grid->addWidget(boxes.number, row, 1);
        grid->addWidget(boxes.name, row, 2);
        grid->addWidget(boxes.browse, row, 3);
        boxes.browse->setFixedWidth(browseWidth);
        // f is captured by value, so each button browses its own field and not the loop's last
        // one.
        connect(boxes.browse, &QPushButton::clicked, this, [this, f] { browse(f); });
    }
    BackupBrowse->setFixedWidth(browseWidth);
    grid->setColumnStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    // With seven fields, row 11 is a gap and the OK row is row 12.
    grid->setRowMinimumHeight(4 + FieldCount, TwipsToPixels(120, this));
    grid->addLayout(buttons, 5 + FieldCount, 0, 1, 4);
    // The window takes the layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The keyboard goes down the form: each number box, then its name and its button.
    QWidget *previous = FYEndDateBox;
    setTabOrder(CompanyNameBox, BackupPathBox);
    setTabOrder(BackupPathBox, BackupBrowse);
    setTabOrder(BackupBrowse, FYEndDateBox);
    for (const AccountBoxes &boxes : Boxes) {
        for (QWidget *w : {static_cast<QWidget *>(boxes.number), static_cast<QWidget *>(boxes.name),
                           static_cast<QWidget *>(boxes.browse)}) {
            setTabOrder(previous, w);
            previous = w;
        }
    }
    setTabOrder(previous, OKButton);

    connect(BackupBrowse, &QPushButton::clicked, this, &Defaults::on_BackupBrowse_clicked);
    connect(OKButton, &QPushButton::clicked, this, &Defaults::on_OKButton_clicked);
}

void Defaults::loadDefaults()
{
    CompanyNameBox->setText(Control->CompanyName());
    // The backup folder comes from the settings and not from the ledger, and save writes it back
    // the same way.
    BackupPathBox->setText(Settings::BackPath().trimmed());
    FYEndDateBox->setDate(Control->FiscalYearEnds());
    for (int f = 0; f < FieldCount; ++f) {
        const int id = (Control.get()->*Rules[f].get)();
        // An id of 0 or less means no default; both boxes stay empty.
        if (id <= 0)
            continue;
        // A default whose account is gone shows empty, and closing clears it.
        Account->SetID(id);
        if (Account->ID() == id)
            showAccount(f);
    }
}

void Defaults::showAccount(int field)
{
    Boxes[field].number->setText(AccountNumberText(Account->Number()));
    Boxes[field].name->setText(Account->Name());
}

void Defaults::focusAfter(int field)
{
    // After the last field, Sales, focus goes to OK.
    if (field + 1 < FieldCount)
        Boxes[field + 1].number->setFocus();
    else
        OKButton->setFocus();
}

bool Defaults::takeAccount(int field, bool fromNameBox)
{
    const FieldRule &rule = Rules[field];
    // The type is checked before the master flag, so a master account of the wrong type gets the
    // type message.
    if (rule.requiredType > 0 && Account->AccountType() != rule.requiredType) {
        Inform(QLatin1String(rule.typeMessage));
        return false;
    }
    // A refused account leaves the boxes as typed and the focus where it was.
    if (Account->Master()) {
        Inform(QLatin1String(fromNameBox ? rule.nameMasterMessage : rule.masterMessage));
        return false;
    }
    showAccount(field);
    focusAfter(field);
    return true;
}

void Defaults::numberEntered(int field)
{
    QLineEdit *box = Boxes[field].number;
    // An empty number box lets Enter just move on; the field stays empty and save clears that
    // default.
    if (box->text().trimmed().isEmpty()) {
        focusAfter(field);
        return;
    }
    // Not exact: a number that is not there finds the next one up.
    if (!Account->MoveToNumber(LeadingNumber<float>(box->text()), false)) {
        Inform(QStringLiteral("Couldn't find account number ") + box->text());
        box->setFocus();
        return;
    }
    takeAccount(field, false);
}

void Defaults::nameEntered(int field)
{
    QLineEdit *box = Boxes[field].name;
    // An empty name box ignores Enter, and focus stays in it.
    if (box->text().trimmed().isEmpty())
        return;
    if (!Account->MoveToName(box->text(), false)) {
        Inform(QStringLiteral("Couldn't find an account named ") + box->text());
        box->setFocus();
        return;
    }
    takeAccount(field, true);
}

void Defaults::browse(int field)
{
    const FieldRule &rule = Rules[field];
    const bool filtered = rule.pickerType != KeepPickerList;
    // The title is kept so that a filtered browse can put it back afterwards.
    const QString caption = Picker->windowTitle();
    if (filtered) {
        Picker->setWindowTitle(QLatin1String(rule.pickerCaption));
        Picker->ReloadAccounts(rule.pickerType);
    }
    // The picker starts on the field's account; Cancel leaves the field as it was.
    Picker->SetAccount(Account->MoveToNumber(LeadingNumber<float>(Boxes[field].number->text()), true) ? Account->ID()
                                                                                                      : 0);
    // An accepted picker with no account chosen leaves the field unchanged, like Cancel.
    if (Picker->exec() == QDialog::Accepted && Picker->Account() > 0) {
        Account->SetID(Picker->Account());
        if (Account->ID() > 0)
            showAccount(field);
    }
    // Restores the title and reloads the list with 0 for the picker's other users.
    if (filtered) {
        Picker->setWindowTitle(caption);
        Picker->ReloadAccounts(0);
    }
}

void Defaults::on_BackupBrowse_clicked()
{
    // BackupPath writes its folder to the settings when it closes, so the box rereads the settings
    // rather than asking the dialog.
    BackupPath chooser(this);
    chooser.exec();
    BackupPathBox->setText(Settings::BackPath().trimmed());
}

void Defaults::on_OKButton_clicked()
{
    accept();
}

bool Defaults::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is consumed so that nothing else acts on it; other events pass on to QDialog.
    for (int f = 0; f < FieldCount; ++f) {
        const AccountBoxes &boxes = Boxes[f];
        if (watched == boxes.number) {
            if (IsEnterKey(event)) {
                numberEntered(f);
                return true;
            }
            // Leaving a number box empty clears its name too.
            if (event->type() == QEvent::FocusOut && boxes.number->text().trimmed().isEmpty())
                boxes.name->clear();
        } else if (watched == boxes.name && IsEnterKey(event)) {
            nameEntered(f);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The defaults are written whole or not at all; what stops them is the one message.
void Defaults::save()
{
    // A date typed but not read yet is taken, or refused with the date kept.
    FYEndDateBox->Commit();
    // Each step runs inside one TransactionGuard, and only the commit at the end makes the changes
    // lasting.
    RunCommand([this] {
        TransactionGuard guard(RequireLedger());
        Control->SetCompanyName(CompanyNameBox->text());
        Control->SetFiscalYearEnds(FYEndDateBox->date());
        // Only a number that matches an account exactly is kept; anything else clears the default.
        if (Account->Records() > 0) {
            for (int f = 0; f < FieldCount; ++f) {
                // A box holding "1000" when no account 1000 exists sets that default to 0, and so
                // does an empty box.
                const bool found = Account->MoveToNumber(LeadingNumber<float>(Boxes[f].number->text()), true);
                (Control.get()->*Rules[f].set)(found ? Account->ID() : 0);
            }
        }
        guard.commit();
    });
    // The backup folder is written to the settings outside the transaction; an empty box leaves
    // the stored folder unchanged.
    const QString path = BackupPathBox->text().trimmed();
    if (!path.isEmpty())
        Settings::SetBackPath(WithFinalSeparator(path));
}

void Defaults::done(int result)
{
    // OK, Esc and the close button all end in done. Saved makes save run once if done is called
    // again. Account and Control are released afterwards, so nothing may use them after this.
    if (!Saved) {
        Saved = true;
        save();
        Account.reset();
        Control.reset();
    }
    QDialog::done(result);
}

} // namespace tarvo
