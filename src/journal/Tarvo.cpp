// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/Tarvo.h"

#include "chart/AccountList.h"
#include "chart/Accounts.h"
#include "chart/Categories.h"
#include "chart/Defaults.h"
#include "journal/LookupConsole.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/LookupCore.h"
#include "ledger/NewLedger.h"
#include "ledger/RecordSet.h"
#include "ledger/Refusal.h"
#include "ledger/TransactionCore.h"
#include "ledger/Update.h"
#include "shell/About.h"
#include "shell/Clock.h"
#include "shell/DesktopShell.h"
#include "shell/FileDialogs.h"
#include "shell/Formats.h"
#include "shell/Help.h"
#include "shell/PrintSettings.h"
#include "shell/Settings.h"
#include "shell/SingleCopy.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace tarvo {

namespace {

// Help pages for the window as a whole and for the Help menu.
constexpr int MainWindowHelp = 1000;

// Gives the new line edit an object name, so it can be found by that name.
QLineEdit *textBox(const char *name, QWidget *parent)
{
    return Named(new QLineEdit(parent), name);
}

// One grid column: its heading, its alignment, and its width in twips for the normal and the large
// layouts.
struct GridColumn {
    const char *heading;
    Qt::Alignment alignment;
    int normalTwips;
    int bigTwips;
};

// Amounts are right-aligned. The Account width in the normal layout matches the minimum width of
// the entry line's account column.
constexpr std::array<GridColumn, 4> GridColumns{{
    {"Account", Qt::AlignLeft | Qt::AlignVCenter, 2900, 3800},
    {"Description", Qt::AlignLeft | Qt::AlignVCenter, 3800, 4680},
    {"Debit", Qt::AlignRight | Qt::AlignVCenter, 1000, 1300},
    {"Credit", Qt::AlignRight | Qt::AlignVCenter, 1000, 1300},
}};

// The normal window holds the voucher's buttons with the Check Register's frame beside
// them, and fits a small laptop screen.
constexpr QSize NormalWindow(11400, 7800);
// The large window's width in twips. arrangeBig subtracts 120 twips of borders to get the client
// width.
constexpr int BigWindowWidth = 11835;
// The toolbar row's height in twips. arrangeBig measures the central area's controls from the
// window's top, so their tops subtract this height.
constexpr int BigToolbarHeight = 420;

// What entering each journal presets.
struct JournalSetup {
    // The text the state box shows for the journal.
    const char *heading;
    // Passed to Lines.SetOfferCredit, which decides the side of the next amount.
    bool offerCredit;
    int missingAccountCode;                // the fatal exit when its default account is gone
    QString (ControlCore::*folio)() const; // none: the Check Register's next check number
    int (ControlCore::*account)() const;   // none: the General Journal has no account
};

using Mode = JournalMode;

// The Check Register has no folio getter, so EnterJournal computes the next check number for it.
// The General Journal has no account getter. A mode not handled in the switch falls through to the
// General Journal's setup.
JournalSetup setupOf(Mode mode)
{
    switch (mode) {
    case Mode::CheckRegister:
        return {"CHECK REGISTER", true, 7, nullptr, &ControlCore::CheckRegisterAccount};
    case Mode::Cash:
        return {"CASH JOURNAL", true, 6, &ControlCore::LastCashFolio, &ControlCore::CashJournalAccount};
    case Mode::CreditCard:
        return {"CREDIT CARD JOURNAL", true, 31, &ControlCore::LastCreditCardFolio,
                &ControlCore::CreditCardJournalAccount};
    case Mode::Sales:
        return {"SALES JOURNAL", false, 8, &ControlCore::LastSalesFolio, &ControlCore::SalesAccount};
    case Mode::General:
        break;
    }
    return {"GENERAL JOURNAL", false, 0, &ControlCore::LastGeneralFolio, nullptr};
}

// A day past the month's end rolls into the next month, as 29 February does in a common year.
QDate dateSerial(int year, int month, int day)
{
    // Days beyond the month's end roll forward. For example, (2023, 2, 29) is 1 February plus 28
    // days, which is 1 March 2023.
    return QDate(year, month, 1).addDays(day - 1);
}

// The toolbar's pictures are drawn for this program as small SVGs; rendered here at the
// sizes a toolbar asks for, so they stay sharp on any screen.
QIcon toolbarIcon(const QString &key)
{
    // The key is lowercased for the resource path, so "Checks" loads ":/icons/toolbar/checks.svg".
    // When the file can't be read an empty icon is returned, and the button falls back to its icon
    // text.
    QSvgRenderer renderer(QStringLiteral(":/icons/toolbar/%1.svg").arg(key.toLower()));
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    // One pixmap per size, so Qt can pick the nearest one for each toolbar size and screen.
    for (int size : {16, 20, 24, 32, 40, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap's contents are undefined; filling it with transparency keeps the parts the
        // SVG leaves empty see-through.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// The order of steps matters. The controls come before the menus, the menus before the toolbar
// (which finds the menu actions by object name), and the layouts last, because they add widgets to
// the toolbar and place controls that must already exist.
Tarvo::Tarvo(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tarvo"));
    setWindowTitle(AppTitle);
    createControls();
    createMenus();
    createToolbar();
    // The layout is chosen only here. The Large Screens command only stores the setting, so a
    // change shows in the next window built.
    BigScreen = Settings::BigScreen();
    if (BigScreen)
        arrangeBig();
    else
        arrangeNormal();
    showSettingMarks();
    UpdateCommands();
    // A voucher starts at its date: the window opens with the cursor there.
    DateBox->setFocus();
    // F1 anywhere in the window opens the window's help page. F1 on an open menu is handled in
    // eventFilter instead.
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelpContext(this, MainWindowHelp); });
}

Tarvo::~Tarvo()
{
    // The description console is deleted here, before DetachLedger releases the record objects.
    if (lookupConsole_)
        delete lookupConsole_;
    DetachLedger();
}

bool Tarvo::load()
{
    // When another copy is already running the user is told, and load returns false without
    // showing the window.
    if (!ClaimSingleCopy()) {
        Inform(QStringLiteral("Tarvo is already running."));
        return false;
    }
    // The command line may name a ledger; it is remembered before the ledger is opened below.
    RememberLedgerFromCommandLine(QCoreApplication::arguments());
    CenterForm(this);
    Print = LoadPrintSettings();
    // The printer chosen at startup replaces the printer held in the loaded print settings.
    Print.Printer = SelectStartupPrinter();
    showSettingMarks();
    show();
    CenterForm(this);
    // Pending events are processed so the window is drawn before the ledger opens, which may take
    // time or ask questions.
    QCoreApplication::processEvents();
    // OpenAttachedLedger does nothing when this attach failed.
    AttachLedger();
    OpenAttachedLedger();
    return true;
}

// ---- the ledger ---------------------------------------------------------------------

bool Tarvo::LedgerAttached(bool showMessage)
{
    // Handlers call this with false for a quiet check; only true shows the message.
    if (!Attached && showMessage)
        ShowExclamation(QStringLiteral("No ledger is attached"));
    return Attached;
}

void Tarvo::AttachLedger()
{
    // Cleared first, so any failure below leaves the window detached.
    Attached = false;
    // A null connection means no ledger opened. Only the name box, the marks and the commands are
    // then refreshed.
    if (std::shared_ptr<Database> db = OpenLedger()) {
        // The record objects share the connection just opened, so the password is asked
        // at most once.
        try {
            Control = std::make_unique<ControlCore>(db);
            Accounts = std::make_unique<AccountCore>(db);
            Transactions = std::make_unique<TransactionCore>(db);
            Lookup = std::make_unique<LookupCore>(db);
            // The Journal is built last because it holds references to the four record objects;
            // DetachLedger therefore resets it first.
            Poster = std::make_unique<Journal>(db, *Control, *Accounts, *Transactions, *Lookup);
            Attached = true;
        } catch (const DbError &error) {
            // Releases whichever record objects were built before the throw.
            DetachLedger();
            ShowCritical(error.numbered());
        }
    }
    if (Attached) {
        ShowOptionMarks();
        ShowJournalChoices();
    }
    // The name box shows the remembered ledger path even when the attach failed.
    LedgerNameBox->setText(Settings::CurrentDatabase());
    LedgerNameBox->setToolTip(LedgerNameBox->text());
    showSettingMarks();
    UpdateCommands();
}

// Every holder of the file lets go, the description console's store included, so the
// file can be upgraded, replaced or opened elsewhere.
void Tarvo::DetachLedger()
{
    // Closing the console lets its own description store go.
    if (lookupConsole_)
        lookupConsole_->close();
    // The Journal goes first because it refers to the others; Control goes last.
    Poster.reset();
    Lookup.reset();
    Transactions.reset();
    Accounts.reset();
    Control.reset();
    Attached = false;
    // DetachLedger can run before createMenus has built the menu entries, and UpdateCommands needs
    // them.
    if (mnuFileOpen)
        UpdateCommands();
}

void Tarvo::OpenAttachedLedger()
{
    // Only a ledger that is already attached is reopened, so a failed first open is not tried
    // again here.
    if (!Attached)
        return;
    try {
        // No record object is open while the upgrade runs; all of them are rebuilt on the upgraded
        // file.
        DetachLedger();
        UpgradeLedger();
        AttachLedger();
        // The attach can still fail after the upgrade; it has already shown its own message.
        if (!Attached)
            return;
        SetDefaultDate();
        // The account list is built once; each later open only reloads it.
        if (accountList_) {
            accountList_->ReloadAccounts(0);
        } else {
            accountList_ = new AccountList(this);
        }
        // Every ledger opened starts in the General Journal.
        EnterJournal(Mode::General);
    } catch (const DbError &error) {
        // A ledger that cannot be upgraded is not attached half-way.
        DetachLedger();
        ShowCritical(error.numbered());
    }
}

void Tarvo::SetDefaultDate()
{
    const QDate today = Clock::Today();
    if (!Attached) {
        DateBox->setDate(today);
        return;
    }
    // The latest active date, or today when the ledger has no such date.
    QDate latest = Transactions->LatestActiveDate();
    if (IsZeroDate(latest))
        latest = today;
    QDate yearEnd = Control->FiscalYearEnds();
    // A year end more than a year ahead is pulled back to the latest date's year. For example, a
    // year end of 12/31/2030 with a latest date of 3/5/2024 compares 12/31/2029 with 3/5/2024 and
    // becomes 12/31/2024, which is stored.
    if (yearEnd.addYears(-1) >= latest) {
        yearEnd = dateSerial(latest.year(), yearEnd.month(), yearEnd.day());
        Control->SetFiscalYearEnds(yearEnd);
    }
    // A latest date past the year end moves the year end on by one year. For example, 6/30/2024
    // with a latest date of 9/1/2024 becomes 6/30/2025, which is stored.
    if (latest > yearEnd) {
        yearEnd = yearEnd.addYears(1);
        Control->SetFiscalYearEnds(yearEnd);
    }
    // With Use Today's Date on the box shows today, but never a day after the year end; otherwise
    // it shows the latest date.
    if (Control->UseTodaysDate())
        DateBox->setDate(today > yearEnd ? yearEnd : today);
    else
        DateBox->setDate(latest);
}

// A special journal is offered only while its default account is set.
void Tarvo::ShowJournalChoices()
{
    // The General Journal is not listed, because its setup has no account to test.
    const std::pair<QAction *, Mode> journals[] = {{mnuJournalChecks, Mode::CheckRegister},
                                                   {mnuJournalCash, Mode::Cash},
                                                   {mnuJournalCredit, Mode::CreditCard},
                                                   {mnuJournalSales, Mode::Sales}};
    // An entry is visible only while its default account is 1 or more. The toolbar buttons share
    // these actions, so they show and hide with them.
    for (const auto &[entry, mode] : journals)
        entry->setVisible((Control.get()->*setupOf(mode).account)() >= 1);
}

void Tarvo::ShowAccount()
{
    // AccountText reads Accounts' current account, so the caller makes the account current first.
    AccountBox->setText(Poster->AccountText());
    AccountBox->setCursorPosition(0); // the number first, when the name is longer than the box
    // The box now matches a real account, so no lookup is pending.
    AccountShown = Accounts->ID();
    AccountTyped = false;
}

void Tarvo::HideAccountList()
{
    if (accountList_)
        accountList_->hide();
}

// Presets the folio, the journal's account and where the next amount goes. The voucher's
// lines, description and date stay: switching journals keeps a voucher in progress.
void Tarvo::EnterJournal(Mode mode)
{
    // Journals can't be switched while a posted voucher is being edited, and nothing is said when
    // no ledger is attached.
    if (!LedgerAttached(false) || Editing)
        return;
    const JournalSetup setup = setupOf(mode);
    // The Check Register shows its frame and numbers checks itself, so it hides the folio
    // increment button.
    CheckFrame->setVisible(mode == Mode::CheckRegister);
    JournalMode = mode;
    FolioIncrementButton->setVisible(mode != Mode::CheckRegister);
    StateBox->setText(QLatin1String(setup.heading));

    // Outside edit mode the number box is locked and shows the number the next voucher will get.
    SetVoucherNumberLocked(true);
    VoucherNumberBox->setText(QString::number(Control->NextVoucher(false)));

    // For example, in the Check Register a last check of 1041 presets the folio "1042".
    FolioBox->setText(setup.folio ? (Control.get()->*setup.folio)() : QString::number(Control->LastCheckNumber() + 1));

    const int account = setup.account ? (Control.get()->*setup.account)() : 0;
    // SetID leaves a different ID current when the stored account no longer exists.
    // AccountNotFound then gets the journal's code, and ShowAccount still shows what is current.
    if (account > 0) {
        Accounts->SetID(account);
        if (Accounts->ID() != account)
            AccountNotFound(setup.missingAccountCode);
        ShowAccount();
        // The Check Register shows its account's balance over all dates. on_EnterButton_clicked
        // then adds each new line on that account to this balance.
        if (mode == Mode::CheckRegister) {
            JournalAccount = account;
            JournalBalance = Transactions->SumAccount(account, QDate(), QDate(), QDate());
            BalanceBox->setText(FormatMoneySigned(JournalBalance));
        }
    }

    // Entering the Check Register again always starts on a check, not a deposit.
    if (mode == Mode::CheckRegister)
        Deposit = false;
    Lines.SetOfferCredit(setup.offerCredit);
    // The General Journal has no preset account, so the account box is emptied. The other journals
    // put the cursor on the date.
    if (mode == Mode::General) {
        AccountBox->clear();
        AccountShown = 0;
    } else {
        DateBox->setFocus();
    }
}

// The option flips only when a ledger is attached and no voucher is being edited.
void Tarvo::ToggleLedgerOption(QAction *entry, bool (ControlCore::*get)() const, void (ControlCore::*set)(bool))
{
    if (LedgerAttached(false) && !Editing)
        (Control.get()->*set)(!(Control.get()->*get)());
    // The mark shows what the ledger holds, also when the command did nothing.
    entry->setChecked(Attached && (Control.get()->*get)());
}

// The ledger's three options: their marks, and where they act at once.
void Tarvo::ShowOptionMarks()
{
    mnuSetupUseTodaysDate->setChecked(Control->UseTodaysDate());
    mnuSetupAutoComplete->setChecked(Control->AutoComplete());
    mnuSetupEnterDescriptionBox->setChecked(Control->EnterDescriptionBox());
    // With Enter Transaction Description Box on, the description box also takes the keyboard
    // focus; otherwise only a click reaches it.
    CurrentDescriptionBox->setFocusPolicy(Control->EnterDescriptionBox() ? Qt::StrongFocus : Qt::ClickFocus);
}

// What the state allows. Commands whose windows are not part of the program yet stay
// unavailable, so nothing pretends to work.
void Tarvo::UpdateCommands()
{
    // The journal and chart commands also need edit mode to be off; the ledger options need only a
    // ledger.
    const bool ready = Attached && !Editing;
    for (QAction *entry : {mnuSetupUseTodaysDate, mnuSetupAutoComplete, mnuSetupEnterDescriptionBox})
        entry->setEnabled(Attached);
    for (QAction *entry : {mnuJournalGeneral, mnuJournalChecks, mnuJournalCash, mnuJournalCredit, mnuJournalSales})
        entry->setEnabled(ready);
    // Editing the description list is offered only while Auto Complete is on.
    mnuSetupLookupList->setEnabled(Attached && Control && Control->AutoComplete());
    for (QAction *entry : {mnuFileAccounts, mnuFileSetupCategories, mnuFileSetupDefaults})
        entry->setEnabled(ready);
    mnuJournalEdit->setEnabled(Attached);
    mnuJournalReverse->setEnabled(Attached);
    // Delete Voucher exists only in edit mode: it is shown and enabled only then.
    mnuJournalDelete->setEnabled(Attached && Editing);
    mnuJournalDelete->setVisible(Editing);
}

// ---- menus and toolbar -------------------------------------------------------------

QMenu *Tarvo::addMenu(QMenu *parent, const char *name, const QString &caption, int helpContext)
{
    // Both the menu and its action get the object name and a help context, for F1. The event
    // filter is installed on every menu for the same reason.
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    menu->menuAction()->setProperty(HelpContextProperty, helpContext);
    menu->installEventFilter(this);
    return menu;
}

QAction *Tarvo::addEntry(QMenu *menu, const char *name, const QString &caption, int helpContext)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    // A context of 0 leaves the property unset. F1 then falls back to the menu's own context in
    // eventFilter.
    if (helpContext > 0)
        action->setProperty(HelpContextProperty, helpContext);
    // Entries whose windows are not part of the program yet stay unavailable; the
    // handlers that exist enable their own entries below.
    action->setEnabled(false);
    return action;
}

// addEntry creates every entry disabled. The commands table below enables only those marked always
// and connects all of them, so the entries not listed in it stay disabled.
void Tarvo::createMenus()
{
    mnuFile = addMenu(nullptr, "mnuFile", QStringLiteral("&File"), 0);
    mnuFileOpen = addEntry(mnuFile, "mnuFileOpen", QStringLiteral("&Open Ledger..."), 500);
    addEntry(mnuFile, "mnuFileBackup", QStringLiteral("&Back Up..."), 6100);
    mnuFile->addSeparator();
    mnuFileAccounts = addEntry(mnuFile, "mnuFileAccounts", QStringLiteral("&Accounts..."), 3000);
    addEntry(mnuFile, "mnuFileReports", QStringLiteral("&Reports..."), 4000);
    addEntry(mnuFile, "mnuFileReconcile", QStringLiteral("Reco&ncile..."), 7000);
    mnuFile->addSeparator();
    mnuFileSetup = addMenu(mnuFile, "mnuFileSetup", QStringLiteral("&Setup"), 100);
    mnuFileSetupNewLedger = addEntry(mnuFileSetup, "mnuFileSetupNewLedger", QStringLiteral("New &Ledger..."), 400);
    addEntry(mnuFileSetup, "mnuFileSetupCompact", QStringLiteral("Co&mpact Ledger"), 6300);
    mnuSetupDatabase = addMenu(mnuFileSetup, "mnuSetupDatabase", QStringLiteral("Manage Data&base"), 0);
    addEntry(mnuSetupDatabase, "mnuFileSetupDatabaseMerge", QStringLiteral("&Merge Database File..."), 5100);
    addEntry(mnuSetupDatabase, "mnuFileSetupDatabaseExtract", QStringLiteral("&Close Year To Database File..."), 5000);
    mnuFileSetup->addSeparator();
    mnuSetupLookupList =
        addEntry(mnuFileSetup, "mnuSetupLookupList", QStringLiteral("Edit A&uto Complete  List..."), 6500);
    addEntry(mnuFileSetup, "mnuSetupPassword", QStringLiteral("Set Pass&word..."), 6200);
    addEntry(mnuFileSetup, "mnuFileSetupPrinter", QStringLiteral("Select &Printer..."), 300);
    mnuFileSetupCategories =
        addEntry(mnuFileSetup, "mnuFileSetupCategories", QStringLiteral("Define &Categories..."), 2000);
    mnuFileSetupDefaults = addEntry(mnuFileSetup, "mnuFileSetupDefaults", QStringLiteral("Set &Defaults..."), 110);
    mnuFileSetup->addSeparator();
    mnuSetupLargeScreens = addEntry(mnuFileSetup, "mnuSetupLargeScreens", QStringLiteral("Use &Large Screens"), 0);
    mnuSetupUseTodaysDate = addEntry(mnuFileSetup, "mnuSetupUseTodaysDate", QStringLiteral("Use &Today's Date"), 6410);
    mnuSetupAutoComplete = addEntry(mnuFileSetup, "mnuSetupAutoComplete", QStringLiteral("Use &Auto Complete"), 6420);
    mnuSetupEnterDescriptionBox = addEntry(mnuFileSetup, "mnuSetupEnterDescriptionBox",
                                           QStringLiteral("&Enter Transaction Description Box"), 6430);
    mnuSetupAlternatePosting =
        addEntry(mnuFileSetup, "mnuSetupAlternatePosting", QStringLiteral("Use Alternate &Posting Report Preview"), 0);
    mnuSetupAlternateTransaction = addEntry(mnuFileSetup, "mnuSetupAlternateTransaction",
                                            QStringLiteral("Use Alternate Tra&nsaction Report Preview"), 0);
    mnuSetupAlternateReports =
        addEntry(mnuFileSetup, "mnuSetupAlternateReports", QStringLiteral("Use Alternate Pre&views"), 0);
    mnuFile->addSeparator();
    mnuFileExit = addEntry(mnuFile, "mnuFileExit", QStringLiteral("E&xit"), 1000);

    mnuJournal = addMenu(nullptr, "mnuJournal", QStringLiteral("&Journal"), 1400);
    mnuJournalGeneral = addEntry(mnuJournal, "mnuJournalGeneral", QStringLiteral("&General Journal"), 1410);
    mnuJournalChecks = addEntry(mnuJournal, "mnuJournalChecks", QStringLiteral("&Check Register"), 1420);
    mnuJournalCash = addEntry(mnuJournal, "mnuJournalCash", QStringLiteral("Cas&h Journal"), 1430);
    mnuJournalCredit = addEntry(mnuJournal, "mnuJournalCredit", QStringLiteral("Credit C&ard Journal"), 1440);
    mnuJournalSales = addEntry(mnuJournal, "mnuJournalSales", QStringLiteral("&Sales Journal"), 1450);
    // The special journals stay hidden until ShowJournalChoices finds their default accounts.
    for (QAction *special : {mnuJournalChecks, mnuJournalCash, mnuJournalCredit, mnuJournalSales})
        special->setVisible(false);
    mnuJournal->addSeparator();
    mnuJournalEdit = addEntry(mnuJournal, "mnuJournalEdit", QStringLiteral("&Edit Voucher"), 1300);
    mnuJournalReverse = addEntry(mnuJournal, "mnuJournalReverse", QStringLiteral("&Reverse Voucher"), 0);
    mnuJournalDelete = addEntry(mnuJournal, "mnuJournalDelete", QStringLiteral("&Delete Voucher"), 0);
    mnuJournalDelete->setVisible(false);

    mnuHelp = addMenu(nullptr, "mnuHelp", QStringLiteral("&Help"), 1000);
    QAction *helpTopics = addEntry(mnuHelp, "mnuHelpHelp", QStringLiteral("Tarvo Help &Topics..."), 8200);
    mnuHelp->addSeparator();
    QAction *support = addEntry(mnuHelp, "mnuHelpTechSupport", QStringLiteral("&Technical Support..."), 9000);
    QAction *readMe = addEntry(mnuHelp, "mnuHelpReadMe", QStringLiteral("&Read Me..."), 8000);
    mnuHelp->addSeparator();
    QAction *about = addEntry(mnuHelp, "mnuHelpAbout", QStringLiteral("&About Tarvo"), 8200);

    // Checkable, so their marks show the settings and, for Edit Voucher, edit mode.
    for (QAction *toggle :
         {mnuSetupLargeScreens, mnuSetupUseTodaysDate, mnuSetupAutoComplete, mnuSetupEnterDescriptionBox,
          mnuSetupAlternatePosting, mnuSetupAlternateTransaction, mnuSetupAlternateReports, mnuJournalEdit})
        toggle->setCheckable(true);

    // The commands built so far. Those that need a ledger are enabled by UpdateCommands.
    struct Command {
        QAction *entry;
        void (Tarvo::*handler)();
        // True for commands usable with no ledger attached; the others wait for UpdateCommands.
        bool always;
    };
    const Command commands[] = {
        {mnuFileOpen, &Tarvo::on_mnuFileOpen_triggered, true},
        {mnuFileSetupNewLedger, &Tarvo::on_mnuFileSetupNewLedger_triggered, true},
        {mnuFileExit, &Tarvo::on_mnuFileExit_triggered, true},
        {mnuSetupLookupList, &Tarvo::on_mnuSetupLookupList_triggered, false},
        {mnuSetupLargeScreens, &Tarvo::on_mnuSetupLargeScreens_triggered, true},
        {mnuSetupUseTodaysDate, &Tarvo::on_mnuSetupUseTodaysDate_triggered, false},
        {mnuSetupAutoComplete, &Tarvo::on_mnuSetupAutoComplete_triggered, false},
        {mnuSetupEnterDescriptionBox, &Tarvo::on_mnuSetupEnterDescriptionBox_triggered, false},
        {mnuSetupAlternatePosting, &Tarvo::on_mnuSetupAlternatePosting_triggered, true},
        {mnuSetupAlternateTransaction, &Tarvo::on_mnuSetupAlternateTransaction_triggered, true},
        {mnuSetupAlternateReports, &Tarvo::on_mnuSetupAlternateReports_triggered, true},
        {mnuJournalGeneral, &Tarvo::on_mnuJournalGeneral_triggered, false},
        {mnuJournalChecks, &Tarvo::on_mnuJournalChecks_triggered, false},
        {mnuJournalCash, &Tarvo::on_mnuJournalCash_triggered, false},
        {mnuJournalCredit, &Tarvo::on_mnuJournalCredit_triggered, false},
        {mnuJournalSales, &Tarvo::on_mnuJournalSales_triggered, false},
        {mnuFileAccounts, &Tarvo::on_mnuFileAccounts_triggered, false},
        {mnuFileSetupCategories, &Tarvo::on_mnuFileSetupCategories_triggered, false},
        {mnuFileSetupDefaults, &Tarvo::on_mnuFileSetupDefaults_triggered, false},
        {mnuJournalEdit, &Tarvo::on_mnuJournalEdit_triggered, false},
        {mnuJournalReverse, &Tarvo::on_mnuJournalReverse_triggered, false},
        {mnuJournalDelete, &Tarvo::on_mnuJournalDelete_triggered, false},
        {helpTopics, &Tarvo::on_mnuHelpHelp_triggered, true},
        {support, &Tarvo::on_mnuHelpTechSupport_triggered, true},
        {readMe, &Tarvo::on_mnuHelpReadMe_triggered, true},
        {about, &Tarvo::on_mnuHelpAbout_triggered, true},
    };
    // Each entry's enabled state is set from the table and its triggered signal is connected to
    // its handler.
    for (const Command &c : commands) {
        c.entry->setEnabled(c.always);
        connect(c.entry, &QAction::triggered, this, c.handler);
    }
}

void Tarvo::createToolbar()
{
    // A fixed toolbar with icons only, 20 pixels by default.
    Toolbar1 = Named(addToolBar(QStringLiteral("Toolbar")), "Toolbar1");
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1->setIconSize(QSize(20, 20));
    struct Tool {
        const char *key;
        const char *tip;
        const char *entry;
    };
    // The key names the icon file, the icon text and the button's object name; entry is the object
    // name addEntry gave the menu action.
    static constexpr std::array<Tool, 8> tools{{
        {"Accounts", "View Account List", "mnuFileAccounts"},
        {"Reports", "Reports", "mnuFileReports"},
        {"General", "General Journal", "mnuJournalGeneral"},
        {"Checks", "Check Register", "mnuJournalChecks"},
        {"Cash", "Cash Journal", "mnuJournalCash"},
        {"Credit", "Credit Card Journal", "mnuJournalCredit"},
        {"Sales", "Sales Journal", "mnuJournalSales"},
        {"Edit", "Edit Voucher", "mnuJournalEdit"},
    }};
    // Each button runs its menu entry's action, so it is shown, hidden, enabled and
    // pressed with it. The pictures belong to the toolbar; the menus stay plain text.
    for (const Tool &tool : tools) {
        const QString key = QLatin1String(tool.key);
        // Finds the action by the object name addEntry set, so createMenus must have run first.
        QAction *entry = menuBar()->findChild<QAction *>(QLatin1String(tool.entry));
        entry->setIconText(key);
        entry->setToolTip(QLatin1String(tool.tip));
        entry->setIcon(toolbarIcon(key));
        entry->setIconVisibleInMenu(false);
        Toolbar1->addAction(entry);
        // Gives each button a name such as "Toolbar1_Checks".
        if (QWidget *b = Toolbar1->widgetForAction(entry))
            b->setObjectName(QStringLiteral("Toolbar1_") + key);
    }
}

// ---- the voucher area ---------------------------------------------------------------

void Tarvo::createControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);

    LedgerNameBox = DataBox("LedgerNameBox", central);
    LedgerNameBox->setAccessibleName(QStringLiteral("Ledger"));
    // The ledger path is shown as plain text, never read as markup.
    LedgerNameBox->setTextFormat(Qt::PlainText);
    StateBox = DataBox("StateBox", central);
    StateBox->setAccessibleName(QStringLiteral("Journal"));
    StateBox->setAlignment(Qt::AlignCenter);
    QFont bold = StateBox->font();
    bold.setBold(true);
    StateBox->setFont(bold);

    // The column count comes from GridColumns, so headings and widths stay in step with it.
    Grid = Named(new QTableWidget(0, static_cast<int>(GridColumns.size()), central), "Grid");
    Grid->setAccessibleName(QStringLiteral("Voucher lines"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are never edited in place. A row is picked by a double click or Enter, and goes to
    // the entry line.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setWordWrap(false); // a long account name is cut short, rows keep one height
    Grid->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < static_cast<int>(GridColumns.size()); ++c) {
        auto *heading = new QTableWidgetItem(QLatin1String(GridColumns[c].heading));
        heading->setTextAlignment(GridColumns[c].alignment);
        Grid->setHorizontalHeaderItem(c, heading);
    }

    Frame1 = Named(new QGroupBox(QStringLiteral("Voucher"), central), "Frame1");
    VoucherNumberBox = textBox("VoucherNumberBox", Frame1);
    // The number box stays read-only until edit mode unlocks it through SetVoucherNumberLocked.
    VoucherNumberBox->setReadOnly(true);
    VoucherNumberBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Spin = Named(new QSpinBox(Frame1), "Spin");
    Spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The up-down control is shown only in edit mode.
    Spin->setVisible(false);
    DateBox = Named(new QDateEdit(Clock::Today(), Frame1), "DateBox");
    DateBox->setCalendarPopup(true);
    // The date is shown as month/day/year without leading zeros.
    DateBox->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    HeadingDescriptionBox = textBox("HeadingDescriptionBox", Frame1);
    FolioBox = textBox("FolioBox", Frame1);
    FolioIncrementButton = PlainButton("FolioIncrementButton", QStringLiteral("Increment Number"), Frame1);
    FolioIncrementButton->setText(QStringLiteral("+"));
    FolioIncrementButton->setToolTip(QStringLiteral("Increment Number"));
    FolioIncrementButton->setAccessibleName(QStringLiteral("Increment Number"));

    Frame2 = Named(new QGroupBox(QStringLiteral("Transaction"), Frame1), "Frame2");
    AccountBox = textBox("AccountBox", Frame2);
    AccountSearchButton = PlainButton("AccountSearchButton", QStringLiteral("?"), Frame2);
    AccountSearchButton->setToolTip(QStringLiteral("Account List"));
    AccountSearchButton->setAccessibleName(QStringLiteral("Account List"));
    connect(AccountSearchButton, &QPushButton::clicked, this, &Tarvo::on_AccountSearchButton_clicked);
    CurrentDescriptionBox = textBox("CurrentDescriptionBox", Frame2);
    // Click focus until ShowOptionMarks applies the ledger's option.
    CurrentDescriptionBox->setFocusPolicy(Qt::ClickFocus);
    DebitBox = textBox("DebitBox", Frame2);
    CreditBox = textBox("CreditBox", Frame2);
    for (QLineEdit *amount : {DebitBox, CreditBox})
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    CheckFrame = Named(new QGroupBox(QStringLiteral("Check Register"), Frame1), "CheckFrame");
    DepositButton = PlainButton("DepositButton", QStringLiteral("Dep&osit"), CheckFrame);
    BalanceBox = DataBox("BalanceBox", CheckFrame);
    BalanceBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Shown only in the Check Register, by EnterJournal.
    CheckFrame->setVisible(false);

    EnterButton = PlainButton("EnterButton", QStringLiteral("&Enter Transaction"), Frame1);
    DeleteButton = PlainButton("DeleteButton", QStringLiteral("&Delete Transaction"), Frame1);
    FinishButton = PlainButton("FinishButton", QStringLiteral("Finish &Voucher"), Frame1);
    CancelButton = PlainButton("CancelButton", QStringLiteral("&Cancel Voucher"), Frame1);
    // Shown only while a line is picked; its place stays so the other buttons do not move.
    QSizePolicy keepPlace = DeleteButton->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    DeleteButton->setSizePolicy(keepPlace);
    DeleteButton->setVisible(false);

    // The boxes hold no more than the columns they are stored in.
    HeadingDescriptionBox->setMaxLength(MaxDescriptionLength);
    // Text longer than the stored column allows can't be typed, so VoucherFault's length checks
    // are met in the window.
    CurrentDescriptionBox->setMaxLength(MaxDescriptionLength);
    FolioBox->setMaxLength(MaxFolioLength);

    connect(EnterButton, &QPushButton::clicked, this, &Tarvo::on_EnterButton_clicked);
    connect(DeleteButton, &QPushButton::clicked, this, &Tarvo::on_DeleteButton_clicked);
    connect(CancelButton, &QPushButton::clicked, this, &Tarvo::on_CancelButton_clicked);
    connect(FinishButton, &QPushButton::clicked, this, &Tarvo::on_FinishButton_clicked);
    connect(DepositButton, &QPushButton::clicked, this, &Tarvo::on_DepositButton_clicked);
    connect(FolioIncrementButton, &QPushButton::clicked, this, &Tarvo::on_FolioIncrementButton_clicked);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &Tarvo::on_Grid_cellDoubleClicked);
    connect(Spin, &QSpinBox::valueChanged, this, &Tarvo::on_Spin_valueChanged);
    // The amount typed on one side is the line's amount: the other side empties.
    connect(DebitBox, &QLineEdit::textEdited, CreditBox, &QLineEdit::clear);
    connect(CreditBox, &QLineEdit::textEdited, DebitBox, &QLineEdit::clear);
    // Typing forgets the account that was shown. The lookup itself waits for Enter, for leaving
    // the box, or for entering the line.
    connect(AccountBox, &QLineEdit::textEdited, this, [this] {
        AccountShown = 0;
        AccountTyped = true;
    });
    // textEdited fires only for typing, while textChanged also fires when the code sets the text.
    // The two handlers tell these apart to complete descriptions.
    connect(CurrentDescriptionBox, &QLineEdit::textEdited, this,
            [this] { DescriptionEdited(CurrentDescriptionBox, CurrentCompletion); });
    connect(CurrentDescriptionBox, &QLineEdit::textChanged, this,
            [this] { DescriptionChanged(CurrentDescriptionBox, CurrentCompletion); });
    connect(HeadingDescriptionBox, &QLineEdit::textEdited, this,
            [this] { DescriptionEdited(HeadingDescriptionBox, HeadingCompletion); });
    connect(HeadingDescriptionBox, &QLineEdit::textChanged, this,
            [this] { DescriptionChanged(HeadingDescriptionBox, HeadingCompletion); });
    // The filter gives the boxes the window's Enter flow and its focus handling, and gives the
    // grid Enter as a double click.
    for (QWidget *box : entryBoxes())
        box->installEventFilter(this);
    Grid->installEventFilter(this);

    // The captions; in the large layout they are placed over their boxes.
    Caption(QStringLiteral("Voucher No."), VoucherNumberBox, Frame1);
    // Each caption is made beside its box and found again with CaptionOf when the layouts are
    // built.
    Caption(QStringLiteral("Date"), DateBox, Frame1);
    Caption(QStringLiteral("Voucher Description"), HeadingDescriptionBox, Frame1);
    Caption(QStringLiteral("Folio / Check No."), FolioBox, Frame1);
    Caption(QStringLiteral("Account"), AccountBox, Frame2);
    Caption(QStringLiteral("Transaction Description"), CurrentDescriptionBox, Frame2);
    Caption(QStringLiteral("Debit"), DebitBox, Frame2);
    Caption(QStringLiteral("Credit"), CreditBox, Frame2);
    Caption(QStringLiteral("Balance"), BalanceBox, CheckFrame);
}

// Our own layout: the ledger's name and the journal on the toolbar's row, the lines above,
// the voucher below, everything growing with the window.
void Tarvo::arrangeNormal()
{
    // A gap of 240 twips between the toolbar buttons and the ledger's name.
    auto *spacer = new QWidget(Toolbar1);
    spacer->setFixedWidth(TwipsToPixels(240, this));
    Toolbar1->addWidget(spacer);
    LedgerNameBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    LedgerNameBox->setMinimumWidth(TwipsToPixels(2000, this));
    Toolbar1->addWidget(LedgerNameBox);
    // The journal box is 2310 twips wide, as in the large layout.
    StateBox->setFixedWidth(TwipsToPixels(2310, this));
    Toolbar1->addWidget(StateBox);

    // The up-down control pages; the voucher number box beside it shows the number.
    Spin->setFixedWidth(std::max(TwipsToPixels(240, this), 18));
    // The two sign buttons are square beside their boxes.
    for (QPushButton *side : {FolioIncrementButton, AccountSearchButton})
        side->setFixedWidth(std::max(FolioBox->sizeHint().height(), TwipsToPixels(330, this)));

    auto *voucher = new QGridLayout;
    voucher->addWidget(CaptionOf(VoucherNumberBox), 0, 0);
    voucher->addWidget(CaptionOf(DateBox), 0, 1);
    voucher->addWidget(CaptionOf(HeadingDescriptionBox), 0, 2);
    voucher->addWidget(CaptionOf(FolioBox), 0, 3);
    voucher->addLayout(BesideBox(VoucherNumberBox, Spin), 1, 0);
    voucher->addWidget(DateBox, 1, 1);
    voucher->addWidget(HeadingDescriptionBox, 1, 2);
    voucher->addLayout(BesideBox(FolioBox, FolioIncrementButton), 1, 3);
    voucher->setColumnMinimumWidth(0, TwipsToPixels(1275, this));
    voucher->setColumnMinimumWidth(1, TwipsToPixels(1455, this));
    voucher->setColumnMinimumWidth(3, TwipsToPixels(1800, this));
    // The voucher description takes whatever width is left over.
    voucher->setColumnStretch(2, 1);

    auto *entry = new QGridLayout(Frame2);
    entry->addWidget(CaptionOf(AccountBox), 0, 0);
    entry->addWidget(CaptionOf(CurrentDescriptionBox), 0, 1);
    entry->addWidget(CaptionOf(DebitBox), 0, 2);
    entry->addWidget(CaptionOf(CreditBox), 0, 3);
    entry->addLayout(BesideBox(AccountBox, AccountSearchButton), 1, 0);
    entry->addWidget(CurrentDescriptionBox, 1, 1);
    entry->addWidget(DebitBox, 1, 2);
    entry->addWidget(CreditBox, 1, 3);
    // The account column is at least as wide as the grid's Account column in this layout.
    entry->setColumnMinimumWidth(0, TwipsToPixels(2900, this));
    entry->setColumnMinimumWidth(2, TwipsToPixels(1245, this));
    entry->setColumnMinimumWidth(3, TwipsToPixels(1245, this));
    // The account and description columns share extra width two to three.
    entry->setColumnStretch(0, 2);
    entry->setColumnStretch(1, 3);

    auto *check = new QHBoxLayout(CheckFrame);
    // The margins are in pixels.
    check->setContentsMargins(6, 2, 6, 4);
    check->addWidget(DepositButton);
    check->addSpacing(TwipsToPixels(120, this));
    check->addWidget(CaptionOf(BalanceBox));
    BalanceBox->setMinimumWidth(TwipsToPixels(1230, this));
    check->addWidget(BalanceBox);

    // The frame keeps its room while hidden, so the lines above do not jump between journals.
    QSizePolicy keepRoom = CheckFrame->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    CheckFrame->setSizePolicy(keepRoom);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(EnterButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch();
    buttons->addWidget(CheckFrame);
    buttons->addStretch();
    buttons->addWidget(FinishButton);
    buttons->addWidget(CancelButton);

    auto *frame = new QVBoxLayout(Frame1);
    frame->addLayout(voucher);
    frame->addWidget(Frame2);
    frame->addLayout(buttons);

    auto *page = new QVBoxLayout(centralWidget());
    // The grid takes the spare height; the voucher frame keeps its own height.
    page->addWidget(Grid, 1);
    page->addWidget(Frame1);

    int gridWidth = 0;
    for (int c = 0; c < static_cast<int>(GridColumns.size()); ++c) {
        const int width = TwipsToPixels(GridColumns[c].normalTwips, this);
        Grid->setColumnWidth(c, width);
        gridWidth += width;
    }
    // The minimum width is the four columns plus the frame on both sides and a vertical scroll
    // bar, so all the columns show without horizontal scrolling.
    Grid->setMinimumWidth(gridWidth + Grid->frameWidth() * 2 + Grid->verticalScrollBar()->sizeHint().width());
    // The normal window is 11400 by 7800 twips, converted for this screen.
    resize(TwipsToPixels(NormalWindow.width(), this), TwipsToPixels(NormalWindow.height(), this));
}

// The large layout: every control at its place in twips. The toolbar's row is the
// window's top 420 twips; the ledger's name and the journal sit on it, the rest below it.
void Tarvo::arrangeBig()
{
    // Converts twips to pixels for this window's screen.
    const auto tw = [this](int twips) { return TwipsToPixels(twips, this); };
    // top, left, height, width
    const auto place = [&tw](QWidget *w, int top, int left, int height, int width) {
        w->setGeometry(tw(left), tw(top), tw(width), tw(height));
    };
    // Labels stand just above their boxes, as tall as their font needs.
    const auto placeCaption = [](QWidget *box) {
        if (QLabel *label = CaptionOf(box)) {
            const int height = label->fontMetrics().height();
            // The caption stands one pixel above its box, at the box's left edge.
            label->setGeometry(box->x(), box->y() - height - 1, label->sizeHint().width(), height);
        }
    };

    // The twips were laid out for an 8 point font; a larger one would not fit the boxes.
    QFont small = font();
    small.setPointSize(8);
    centralWidget()->setFont(small);
    LedgerNameBox->setFont(small);
    QFont bold = small;
    bold.setBold(true);
    StateBox->setFont(bold);

    // Frame captions sit on the frame's top line, leaving the room below it to the boxes
    // and their labels.
    for (QGroupBox *frame : {Frame1, Frame2, CheckFrame})
        frame->setStyleSheet(
            QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                           "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; "
                           "padding: 0 2px; }"));

    Toolbar1->setFixedHeight(tw(BigToolbarHeight));
    // The ledger's name and the journal are children of the toolbar and placed by hand, not added
    // as toolbar widgets.
    LedgerNameBox->setParent(Toolbar1);
    StateBox->setParent(Toolbar1);
    place(LedgerNameBox, 60, 4575, 285, 4575);
    place(StateBox, 60, 9225, 285, 2310);
    LedgerNameBox->show();
    StateBox->show();

    // The central widget starts under the toolbar, so the grid's top of 525 twips becomes 105
    // within it.
    const int below = BigToolbarHeight; // the central area starts under the toolbar
    place(Grid, 525 - below, 150, 3915, 11415);
    place(Frame1, 4590 - below, 1073, 2745, 9585);
    // Controls are placed relative to their own frame: the voucher boxes at 420 twips inside
    // Frame1, the entry boxes at 390 inside Frame2.
    place(VoucherNumberBox, 420, 225, 315, 1035);
    place(Spin, 420, 1260, 315, 240);
    place(DateBox, 420, 1620, 315, 1455);
    place(HeadingDescriptionBox, 420, 3135, 315, 4440);
    place(FolioBox, 420, 7620, 315, 1365);
    place(FolioIncrementButton, 420, 9045, 315, 330);
    place(Frame2, 930, 75, 810, 9405);
    place(AccountBox, 390, 75, 315, 2700);
    place(AccountSearchButton, 390, 2805, 315, 330);
    place(CurrentDescriptionBox, 390, 3150, 315, 3720);
    place(DebitBox, 390, 6870, 315, 1245);
    place(CreditBox, 390, 8115, 315, 1215);
    place(CheckFrame, 1905, 3615, 705, 2310);
    place(DepositButton, 210, 105, 420, 750);
    place(BalanceBox, 390, 930, 240, 1230);
    place(EnterButton, 2010, 300, 525, 1515);
    place(DeleteButton, 2010, 1950, 525, 1515);
    place(FinishButton, 2010, 6060, 525, 1515);
    place(CancelButton, 2010, 7725, 525, 1515);
    // Captions are placed after their boxes, because placeCaption reads each box's position.
    for (QWidget *box :
         std::initializer_list<QWidget *>{VoucherNumberBox, DateBox, HeadingDescriptionBox, FolioBox, AccountBox,
                                          CurrentDescriptionBox, DebitBox, CreditBox, BalanceBox})
        placeCaption(box);

    for (int c = 0; c < static_cast<int>(GridColumns.size()); ++c)
        Grid->setColumnWidth(c, tw(GridColumns[c].bigTwips));
    // The window's 11835 by 8295 twips hold a caption bar and borders; the client area is
    // what the controls need.
    centralWidget()->setMinimumSize(tw(BigWindowWidth - 120), tw(4590 - below + 2745 + 150));
    // The window height is the menu bar plus the toolbar plus the central area's minimum.
    resize(tw(BigWindowWidth - 120),
           menuBar()->sizeHint().height() + tw(BigToolbarHeight) + centralWidget()->minimumHeight());
}

void Tarvo::showSettingMarks()
{
    // These marks come from Settings, not from the ledger; ShowOptionMarks shows the ledger's
    // options.
    mnuSetupLargeScreens->setChecked(Settings::BigScreen());
    mnuSetupAlternatePosting->setChecked(Settings::AltPosting());
    mnuSetupAlternateTransaction->setChecked(Settings::AltTransaction());
    mnuSetupAlternateReports->setChecked(Settings::AltReports());
}

// ---- handlers -----------------------------------------------------------------------

void Tarvo::on_mnuFileOpen_triggered()
{
    // Opening another ledger is refused with a ding while a voucher is being edited.
    if (Editing) {
        Ding();
        return;
    }
    // The current ledger is released before the dialog opens.
    DetachLedger();
    const QString path = OpenFileDialog()(this, QStringLiteral("Open Ledger"), LedgerFileFilter);
    // The path is remembered only when one was chosen, so Cancel keeps the previous ledger's path.
    if (!path.isEmpty())
        Settings::SetCurrentDatabase(path);
    // A cancelled dialog reattaches the ledger that was open.
    AttachLedger();
    OpenAttachedLedger();
}

// Creates a ledger file; the ledger in use stays open and the user opens the new one.
void Tarvo::on_mnuFileSetupNewLedger_triggered()
{
    // Not offered while editing, and nothing is said then.
    if (Editing)
        return;
    const QString path = SaveFileDialog()(this, QStringLiteral("New Ledger"), LedgerFileFilter);
    if (path.isEmpty())
        return;
    // The trimmed path needs a file name, must not be a directory, and must lie in a folder that
    // exists.
    const QFileInfo file(path.trimmed());
    if (file.fileName().isEmpty() || file.isDir() || !file.absoluteDir().exists()) {
        Inform(QStringLiteral("Invalid path name: "));
        return;
    }
    // Pending events are processed so the dialog is gone from the screen before the ledger is
    // created.
    QCoreApplication::processEvents();
    CreateLedgerReporting(path);
}

void Tarvo::on_mnuSetupLookupList_triggered()
{
    if (!LedgerAttached(false))
        return;
    // The console is built once; when its store can't open, the error is shown and no console is
    // made.
    if (!lookupConsole_) {
        try {
            lookupConsole_ = new LookupConsole(this);
        } catch (const DbError &error) {
            ShowCritical(error.numbered());
            return;
        }
    }
    // A console that is already open is brought to the front.
    lookupConsole_->show();
    lookupConsole_->raise();
    lookupConsole_->activateWindow();
}

void Tarvo::on_mnuSetupLargeScreens_triggered()
{
    // The mark shows the value Toggle returns. The layout itself changes only when a window is
    // next built.
    mnuSetupLargeScreens->setChecked(Settings::Toggle(Settings::SettingsSection, QStringLiteral("BigScreen")));
}

void Tarvo::on_mnuSetupUseTodaysDate_triggered()
{
    ToggleLedgerOption(mnuSetupUseTodaysDate, &ControlCore::UseTodaysDate, &ControlCore::SetUseTodaysDate);
}

void Tarvo::on_mnuSetupAutoComplete_triggered()
{
    // The Auto Complete list command depends on this option, so the commands are refreshed.
    ToggleLedgerOption(mnuSetupAutoComplete, &ControlCore::AutoComplete, &ControlCore::SetAutoComplete);
    UpdateCommands();
}

void Tarvo::on_mnuSetupEnterDescriptionBox_triggered()
{
    ToggleLedgerOption(mnuSetupEnterDescriptionBox, &ControlCore::EnterDescriptionBox,
                       &ControlCore::SetEnterDescriptionBox);
    // ShowOptionMarks applies the description box's new focus policy.
    if (Attached)
        ShowOptionMarks();
}

void Tarvo::on_mnuSetupAlternatePosting_triggered()
{
    mnuSetupAlternatePosting->setChecked(Settings::Toggle(Settings::SettingsSection, QStringLiteral("AltPosting")));
}

void Tarvo::on_mnuSetupAlternateTransaction_triggered()
{
    mnuSetupAlternateTransaction->setChecked(
        Settings::Toggle(Settings::SettingsSection, QStringLiteral("AltTransaction")));
}

void Tarvo::on_mnuSetupAlternateReports_triggered()
{
    mnuSetupAlternateReports->setChecked(Settings::Toggle(Settings::SettingsSection, QStringLiteral("AltReports")));
}

void Tarvo::on_mnuFileExit_triggered()
{
    // Closing the window runs closeEvent, which releases the ledger and quits.
    close();
}

void Tarvo::on_mnuJournalGeneral_triggered()
{
    EnterJournal(Mode::General);
}

void Tarvo::on_mnuJournalChecks_triggered()
{
    EnterJournal(Mode::CheckRegister);
}

void Tarvo::on_mnuJournalCash_triggered()
{
    EnterJournal(Mode::Cash);
}

void Tarvo::on_mnuJournalCredit_triggered()
{
    EnterJournal(Mode::CreditCard);
}

void Tarvo::on_mnuJournalSales_triggered()
{
    EnterJournal(Mode::Sales);
}

void Tarvo::on_mnuHelpHelp_triggered()
{
    ShowHelpContents(this);
}

void Tarvo::on_mnuHelpTechSupport_triggered()
{
    ShowHelpContext(this, 9000);
}

void Tarvo::on_mnuHelpReadMe_triggered()
{
    ShowHelpContext(this, 8000);
}

void Tarvo::on_mnuHelpAbout_triggered()
{
    // Shown modal until the user closes it.
    About about(this);
    about.exec();
}

// The picker highlights the current account and makes the one picked current.
void Tarvo::on_AccountSearchButton_clicked()
{
    // With no ledger or no account list, the cursor goes back to the date.
    if (!LedgerAttached(false) || !accountList_) {
        DateBox->setFocus();
        return;
    }
    // The picker starts at the account shown, or at Accounts' current account when the box shows
    // none.
    accountList_->SetAccount(AccountShown > 0 ? AccountShown : Accounts->ID());
    accountList_->exec();
    // An account above 0 means one was picked. It is shown only when SetID made it current.
    if (accountList_->Account() > 0) {
        Accounts->SetID(accountList_->Account());
        if (Accounts->ID() > 0)
            ShowAccount();
    }
    AccountBox->setFocus();
}

// ---- voucher entry ------------------------------------------------------------------

std::vector<QWidget *> Tarvo::entryBoxes() const
{
    // Every box the window filters for keys and focus.
    std::vector<QWidget *> boxes{VoucherNumberBox, DateBox,    HeadingDescriptionBox,
                                 FolioBox,         AccountBox, CurrentDescriptionBox,
                                 DebitBox,         CreditBox};
    // The date picker's keys and focus go to the line edit inside it.
    if (auto *inner = DateBox->findChild<QLineEdit *>())
        boxes.push_back(inner);
    return boxes;
}

QWidget *Tarvo::entryBoxOf(QObject *watched) const
{
    // Before Frame1 exists no box exists either, and anything that isn't a widget is never a box.
    if (!Frame1 || !watched->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(watched);
    // The date edit's inner line edit counts as DateBox, so its keys and focus are handled as the
    // date's.
    if (widget->parentWidget() == DateBox)
        return DateBox;
    const std::vector<QWidget *> boxes = entryBoxes();
    return std::find(boxes.begin(), boxes.end(), widget) != boxes.end() ? widget : nullptr;
}

bool Tarvo::HasAccounts() const
{
    // True only when a ledger is attached and its chart holds at least one account.
    return Attached && Accounts->Records() > 0;
}

// Keys with a meaning of their own; true when the key was used up.
bool Tarvo::HandleKey(QWidget *box, QKeyEvent *key)
{
    // A key counts as typed when it produces text and isn't Tab or Backtab, so moving between
    // boxes still works on an empty chart.
    const bool typed = !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
    // With an empty chart no line can be entered, so nothing can be typed for one.
    if (typed && (box == AccountBox || box == DebitBox || box == CreditBox) && Attached && !HasAccounts())
        return true;
    // Enter is always used up here; EnterPressed decides where it leads.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        EnterPressed(box);
        return true;
    }
    // In the folio box '+' increments the folio instead of being typed.
    if (box == FolioBox && key->text() == QLatin1String("+")) {
        on_FolioIncrementButton_clicked();
        return true;
    }
    if (box == AccountBox) {
        if (key->text() == QLatin1String("?")) {
            on_AccountSearchButton_clicked();
            return true;
        }
        // Page Up steps to the next account by number (MoveUp) and Page Down to the one before.
        if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
            PageAccount(key->key() == Qt::Key_PageUp);
            return true;
        }
    }
    return false;
}

// Enter never types: it moves on through the voucher, and on an amount enters the line.
void Tarvo::EnterPressed(QWidget *box)
{
    // Whether the description box takes part in the Enter flow.
    const bool describe = Attached && Control->EnterDescriptionBox();
    // The amount box on the side the next amount is offered on.
    QWidget *amount = Lines.OfferCredit() ? CreditBox : DebitBox;
    if (box == DateBox) {
        HeadingDescriptionBox->setFocus();
    } else if (box == HeadingDescriptionBox) {
        // The voucher description becomes the entry line's description and every line's
        // description, and the grid shows the change.
        CurrentDescriptionBox->setText(HeadingDescriptionBox->text());
        Lines.SetDescriptions(HeadingDescriptionBox->text());
        RefreshGrid();
        // Where Enter leads from the voucher description depends on the journal. In the Cash and
        // Credit Card journals, with the description box out of the flow and no credit offered,
        // the cursor stays where it is.
        switch (JournalMode) {
        case Mode::General:
            FolioBox->setFocus();
            break;
        case Mode::CheckRegister:
            (describe ? CurrentDescriptionBox : Deposit ? DebitBox : CreditBox)->setFocus();
            break;
        case Mode::Cash:
        case Mode::CreditCard:
            if (describe)
                CurrentDescriptionBox->setFocus();
            else if (Lines.OfferCredit())
                CreditBox->setFocus();
            break;
        case Mode::Sales:
            (describe ? CurrentDescriptionBox : DebitBox)->setFocus();
            break;
        }
    } else if (box == FolioBox) {
        // From the folio, the General Journal goes to the account, the Sales Journal to the debit
        // box, and the other journals to the credit box.
        if (JournalMode == Mode::General)
            AccountBox->setFocus();
        else
            (JournalMode == Mode::Sales ? DebitBox : CreditBox)->setFocus();
    } else if (box == AccountBox) {
        // Enter in an empty account box finishes the voucher.
        if (AccountBox->text().trimmed().isEmpty()) {
            on_FinishButton_clicked();
            return;
        }
        LookUpAccount();
        (describe ? CurrentDescriptionBox : amount)->setFocus();
    } else if (box == CurrentDescriptionBox) {
        amount->setFocus();
    } else if (box == DebitBox || box == CreditBox) {
        // Enter in either amount box enters the line.
        on_EnterButton_clicked();
    } else if (box == VoucherNumberBox && Editing && Attached) {
        // In edit mode, Enter in the number box goes to the voucher typed there.
        ShowVoucher(Poster->ChooseVoucher(Lines, VoucherNumberBox->text()));
    }
}

void Tarvo::FocusEntered(QWidget *box, Qt::FocusReason reason)
{
    // The date keeps its own selection behaviour.
    if (box == DateBox)
        return;
    // With no ledger, or on the locked number box, the cursor is sent back to the date.
    if (!Attached || (box == VoucherNumberBox && VoucherNumberBox->isReadOnly())) {
        DateBox->setFocus();
        return;
    }
    // Every box other than DateBox is a line edit, and the date's inner edit arrives here as
    // DateBox and has already returned.
    auto *edit = static_cast<QLineEdit *>(box);
    edit->selectAll();
    // A click places the cursor after the focus arrived; select once it has.
    if (reason == Qt::MouseFocusReason)
        QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void Tarvo::FocusLeft(QWidget *box, Qt::FocusReason reason)
{
    // Only a move within the window counts as leaving a box, not another window taking over.
    if (!Attached || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // Leaving the voucher description copies it into the entry line's description.
    if (box == HeadingDescriptionBox) {
        CurrentDescriptionBox->setText(HeadingDescriptionBox->text());
    } else if (box == AccountBox) {
        // The picker's button shows the list for what is typed; the lookup waits.
        if (AccountTyped && QApplication::focusWidget() != AccountSearchButton)
            LookUpAccount();
    } else if (box == DateBox || box == FolioBox) {
        // A changed date or folio is written to every row of an edited voucher.
        Lines.MarkPostedChanged();
        // In the Check Register, leaving the folio of a new check stores it as the last check
        // number at once, when it is a number. A deposit's "DEPOSIT" folio and edit mode leave the
        // counter alone.
        if (box == FolioBox && JournalMode == Mode::CheckRegister && !Editing && !Deposit) {
            if (const std::optional<int> check = CheckNumberOf(FolioBox->text()))
                Control->SetLastCheckNumber(*check);
        }
    }
}

void Tarvo::SetVoucherNumberLocked(bool locked)
{
    VoucherNumberBox->setReadOnly(locked);
    VoucherNumberBox->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

// The account for the number or name typed: the first at or after it, never a master or the
// profit and loss account.
void Tarvo::LookUpAccount()
{
    // Cleared first, so a lookup that returns early still counts as done.
    AccountTyped = false;
    if (!LedgerAttached(false))
        return;
    // In edit mode the line being changed is marked as changed.
    if (Editing)
        Lines.MarkCurrentChanged();
    const QString text = AccountBox->text().trimmed();
    // An empty box names no account; it stays empty rather than taking the chart's first.
    if (text.isEmpty()) {
        AccountShown = 0;
        return;
    }
    // A nonzero leading number searches the chart by number; otherwise the text is searched for as
    // a name.
    const float number = LeadingNumber<float>(text);
    const bool found = number != 0 ? Accounts->MoveToNumber(number, false) : Accounts->MoveToName(text, false);
    // Past the last number or name: the chart's last account.
    if (!found)
        Accounts->LastRecord();
    // A master account or the profit and loss account can't take a line, so the search moves on to
    // the next account.
    if (Accounts->ID() > 0 && (Accounts->ID() == Control->PLAccount() || Accounts->Master()))
        Accounts->MoveUp(true);
    // With no current account the box keeps its text but names no account.
    if (Accounts->ID() > 0)
        ShowAccount();
    else
        AccountShown = 0;
}

// Page Up and Page Down step through the chart in number order from the account shown.
void Tarvo::PageAccount(bool next)
{
    if (!LedgerAttached(false))
        return;
    // The step starts at the account the box shows, in number order.
    if (AccountShown > 0)
        Accounts->SetID(AccountShown);
    Accounts->SetIndex(QStringLiteral("Number"));
    bool moved = false;
    // With no current account, the first account by number is shown.
    if (Accounts->ID() == 0)
        moved = Accounts->FirstRecord();
    else
        moved = next ? Accounts->MoveUp(true) : Accounts->MoveDown(true);
    if (moved)
        ShowAccount();
}

EntryLine Tarvo::CurrentEntry() const
{
    EntryLine entry;
    // An empty box always gives account 0, whatever account was shown before.
    entry.Account = AccountBox->text().trimmed().isEmpty() ? 0 : AccountShown;
    entry.AccountText = AccountBox->text();
    entry.Description = CurrentDescriptionBox->text();
    entry.Debit = DebitBox->text();
    entry.Credit = CreditBox->text();
    return entry;
}

void Tarvo::ShowEntryLine(const EntryLine &entry)
{
    // The box now shows a resolved account, so no lookup is pending.
    AccountBox->setText(entry.AccountText);
    AccountBox->setCursorPosition(0);
    AccountShown = entry.Account;
    AccountTyped = false;
    CurrentDescriptionBox->setText(entry.Description);
    DebitBox->setText(entry.Debit);
    CreditBox->setText(entry.Credit);
}

// The entry line emptied, without moving the cursor.
void Tarvo::ResetEntryBoxes()
{
    AccountBox->clear();
    AccountShown = 0;
    AccountTyped = false;
    DebitBox->clear();
    CreditBox->clear();
    // The line's description starts from the voucher description.
    CurrentDescriptionBox->setText(HeadingDescriptionBox->text());
    // No line is picked any more, so Delete Transaction is hidden.
    DeleteButton->hide();
}

void Tarvo::PrepareEntryLine()
{
    ResetEntryBoxes();
    // The voucher suggests the next amount and its side; any side other than debit or credit
    // leaves both boxes empty.
    const AmountSuggestion suggestion = Lines.PrepareEntryLine();
    if (suggestion.Side == AmountSide::Credit)
        CreditBox->setText(suggestion.Text);
    else if (suggestion.Side == AmountSide::Debit)
        DebitBox->setText(suggestion.Text);
    AccountBox->setFocus();
}

void Tarvo::ClearVoucher()
{
    if (!Attached)
        return;
    Lines.Clear();
    // In edit mode the number of the voucher being edited stays in the box.
    if (!Editing)
        VoucherNumberBox->setText(QString::number(Control->NextVoucher(false)));
    HeadingDescriptionBox->clear();
    AccountBox->clear();
    PrepareEntryLine();
}

void Tarvo::RefreshGrid()
{
    // Emptied first, so the grid stays empty with no ledger attached.
    Grid->setRowCount(0);
    if (!Attached)
        return;
    // Each row's account is resolved through Accounts, which makes it current, so after a refresh
    // Accounts' current account need not be the one the account box shows.
    const std::vector<GridRow> rows = Lines.RefreshGrid(Poster->Resolver());
    Grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const GridRow &row = rows[static_cast<std::size_t>(r)];
        const QString cells[] = {row.Account, row.Description, row.Debit, row.Credit};
        for (int c = 0; c < static_cast<int>(GridColumns.size()); ++c) {
            // New items are made every time, since setRowCount(0) dropped the old ones.
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(GridColumns[c].alignment);
            Grid->setItem(r, c, item);
        }
    }
}

void Tarvo::ShowHeader(const VoucherHeader &header)
{
    DateBox->setDate(header.Date);
    HeadingDescriptionBox->setText(header.Description);
    FolioBox->setText(header.Folio);
    // The entry line is reset, so its description follows the loaded voucher's description.
    ResetEntryBoxes();
}

bool Tarvo::LoadVoucher()
{
    // Loads the voucher whose number EditVoucher holds. Without a header the voucher is left
    // unchanged, but the grid is refreshed either way.
    const std::optional<VoucherHeader> header = Poster->LoadVoucher(Lines, EditVoucher);
    if (header)
        ShowHeader(*header);
    RefreshGrid();
    return header.has_value();
}

// A voucher reached by paging, by number or after a deletion; with no header nothing is loaded.
void Tarvo::ShowVoucher(const ShownVoucher &shown)
{
    // EditVoucher follows the number shown even when nothing loaded. EditLoaded false then stops
    // Finish and Delete Voucher.
    EditVoucher = shown.Voucher;
    VoucherNumberBox->setText(QString::number(shown.Voucher));
    // Set quietly, so showing the number doesn't page again.
    ShowSpin(shown.Voucher);
    EditLoaded = shown.Header.has_value();
    if (shown.Header) {
        ShowHeader(*shown.Header);
    } else {
        HeadingDescriptionBox->clear();
        ResetEntryBoxes();
    }
    RefreshGrid();
}

// Sets the up-down control without it paging.
void Tarvo::ShowSpin(int value)
{
    // Blocks valueChanged, which would otherwise run on_Spin_valueChanged and page from the new
    // value.
    const QSignalBlocker quiet(Spin);
    Spin->setValue(value);
}

PostRequest Tarvo::MakeRequest()
{
    PostRequest request;
    request.Journal = JournalMode;
    request.Deposit = Deposit;
    request.Editing = Editing;
    request.EditVoucher = EditVoucher;
    // A snapshot of the boxes as they stand when Finish or Delete Voucher runs.
    request.Header = {DateBox->date(), FolioBox->text(), HeadingDescriptionBox->text()};
    request.Entry = CurrentEntry();
    // The balancing line is shown in the entry line while the user is asked about it.
    request.ApproveBalancing = [this](const BalancingProposal &proposal) {
        // The proposed line is shown in the entry line before the question is asked.
        ShowEntryLine(proposal.Line);
        return AskBalancing();
    };
    return request;
}

void Tarvo::EnterEditMode()
{
    // With no rows at all nothing happens. With no voucher to edit the user gets a ding instead.
    if (Transactions->Records() < 1)
        return;
    if (Transactions->BottomCurrentVoucher() < 1) {
        Ding();
        return;
    }
    // EditToggle is the mode the Edit Voucher command shows; Editing is what the rest of the
    // window tests.
    EditToggle = true;
    Editing = true;
    StateBox->setText(QStringLiteral("EDITING VOUCHER"));
    SetVoucherNumberLocked(false);
    // The highest voucher issued, one below the next voucher number. For example, a next voucher
    // of 58 gives a range of 1 to 57, starting at 57.
    const int last = Control->NextVoucher(false) - 1;
    {
        const QSignalBlocker quiet(Spin);
        Spin->setRange(1, last);
        Spin->setValue(last);
    }
    Spin->show();
    CancelButton->setText(QStringLiteral("&Cancel Changes"));
    EditVoucher = last;
    VoucherNumberBox->setText(QString::number(last));
    // The voucher in progress gives way to the posted one.
    Lines.Clear();
    HeadingDescriptionBox->clear();
    ResetEntryBoxes();
    // Records whether the last voucher could be loaded at all.
    EditLoaded = LoadVoucher();
    UpdateCommands();
    VoucherNumberBox->setFocus();
}

void Tarvo::LeaveEditMode()
{
    // Cleared before ClearVoucher, so the box shows the next voucher number, and before
    // EnterJournal, which does nothing while editing.
    Editing = false;
    EditLoaded = false;
    ClearVoucher();
    RefreshGrid();
    DateBox->setFocus();
    SkipConfirm = false;
    Spin->hide();
    CancelButton->setText(QStringLiteral("&Cancel Voucher"));
    EditToggle = false;
    UpdateCommands();
    // Entering the journal again restores its folio, account and balance.
    EnterJournal(JournalMode);
}

void Tarvo::on_mnuJournalEdit_triggered()
{
    if (LedgerAttached(false)) {
        if (EditToggle)
            LeaveEditMode();
        else
            EnterEditMode();
    }
    // The command's mark (and the toolbar button's pressed state) is the mode, whatever happened.
    mnuJournalEdit->setChecked(EditToggle);
}

void Tarvo::on_mnuJournalReverse_triggered()
{
    if (!LedgerAttached(false))
        return;
    // Only the voucher in the window changes; nothing is written until Finish.
    Lines.Reverse();
    RefreshGrid();
}

void Tarvo::on_mnuJournalDelete_triggered()
{
    if (!LedgerAttached(false) || !Editing || !EditLoaded)
        return;
    PostRequest request = MakeRequest();
    // Deleting takes no entry line, whatever the boxes hold.
    request.Entry.reset();
    std::optional<ShownVoucher> shown;
    try {
        // The search after a deletion starts from the up-down control's value.
        shown = Poster->DeleteVoucher(Lines, request, Spin->value());
    } catch (const Refusal &refusal) {
        ShowCritical(NotSavedText + QLatin1Char('\n') + refusal.text());
    } catch (const DbError &error) {
        ShowCritical(NotSavedText + QLatin1Char('\n') + error.numbered());
    }
    // Without a result (No, or a failure) the voucher stays as it was and only the grid is
    // redrawn.
    if (shown)
        ShowVoucher(*shown);
    else
        RefreshGrid();
}

void Tarvo::on_Spin_valueChanged(int value)
{
    if (!Editing || !LedgerAttached(false))
        return;
    // The direction compares with the number before the change. For example, going from 57 to 56
    // gives -1.
    const int direction = value > EditVoucher ? 1 : -1;
    // While a line is being changed the voucher can't be left; the control goes back to its
    // number.
    if (Lines.CurrentLine() >= 0) {
        Ding();
        ShowSpin(EditVoucher);
        return;
    }
    // The number is taken before paging; when PageVoucher returns nothing, the number stays but no
    // voucher is shown for it.
    EditVoucher = value;
    VoucherNumberBox->setText(QString::number(value));
    if (const std::optional<ShownVoucher> shown = Poster->PageVoucher(Lines, value, direction))
        ShowVoucher(*shown);
}

void Tarvo::on_EnterButton_clicked()
{
    if (!LedgerAttached(false)) {
        DateBox->setFocus();
        return;
    }
    // A typed account is looked up before the entry line is read.
    if (AccountTyped)
        LookUpAccount();
    const Entered entered = Lines.Enter(CurrentEntry());
    // With no account the cursor goes to the account box; every other refusal leaves the boxes as
    // they are.
    if (entered.Result != EnterResult::Entered) {
        if (entered.Result == EnterResult::NoAccount)
            AccountBox->setFocus();
        return;
    }
    const VoucherLine &line = Lines.Line(entered.Line);
    // Only a line added on the register's account moves the balance. For example, a balance of
    // 500.00 and an added line of -120.00 shows 380.00; a changed line leaves the balance as it
    // is.
    if (JournalMode == Mode::CheckRegister && JournalAccount > 0 && entered.Added && line.Account == JournalAccount) {
        JournalBalance += line.Amount;
        BalanceBox->setText(FormatMoneySigned(JournalBalance));
    }
    RefreshGrid();
    PrepareEntryLine();
}

void Tarvo::on_DeleteButton_clicked()
{
    if (!LedgerAttached(false)) {
        DateBox->setFocus();
        return;
    }
    // The grid and the entry line are renewed only when a line was deleted.
    if (Lines.DeleteCurrentLine()) {
        RefreshGrid();
        PrepareEntryLine();
    }
}

void Tarvo::on_CancelButton_clicked()
{
    if (!LedgerAttached(false)) {
        DateBox->setFocus();
        return;
    }
    // Only a new voucher that holds lines asks first, unless SkipConfirm is set.
    if (!SkipConfirm && !Editing && Lines.LineCount() > 0 && !Confirm(QStringLiteral("Checking")))
        return;
    // In edit mode the stored voucher is loaded again, so Cancel Changes throws away every change
    // made to it.
    ClearVoucher();
    if (Editing)
        EditLoaded = LoadVoucher();
    RefreshGrid();
    DateBox->setFocus();
    // SkipConfirm holds for a single cancel.
    SkipConfirm = false;
}

void Tarvo::on_FinishButton_clicked()
{
    if (!LedgerAttached(false)) {
        DateBox->setFocus();
        return;
    }
    // Nothing is saved under a voucher number that shows no voucher.
    if (Editing && !EditLoaded) {
        // A ding instead of a save when the number shows no stored voucher.
        Ding();
        return;
    }
    // A typed account is looked up before Finish takes in the entry line.
    if (AccountTyped)
        LookUpAccount();
    // Kept so a refusal can tell whether Finish already took in the entry line.
    const int linesBefore = Lines.LineCount();
    const bool changing = Lines.CurrentLine() >= 0;
    PostResult result;
    try {
        result = Poster->Finish(Lines, MakeRequest());
    } catch (const Refusal &refusal) {
        ShowCritical((Editing ? NotSavedText : NotPostedText) + QLatin1Char('\n') + refusal.text());
        // A thrown refusal or database error is handled like a failed write, once its message has
        // been shown.
        result.Outcome = PostOutcome::Failed;
    } catch (const DbError &error) {
        ShowCritical((Editing ? NotSavedText : NotPostedText) + QLatin1Char('\n') + error.numbered());
        result.Outcome = PostOutcome::Failed;
    }
    switch (result.Outcome) {
    case PostOutcome::Discarded:
        // The cancel that follows doesn't ask, and clears the voucher.
        SkipConfirm = true;
        on_CancelButton_clicked();
        return;
    case PostOutcome::Returned:
        // The user said No to the balancing line; the voucher stays open and the entry line is
        // prepared afresh.
        RefreshGrid();
        PrepareEntryLine();
        return;
    case PostOutcome::Refused:
    case PostOutcome::Failed:
        // The entry line is kept for correction, unless it became a line (the count changed) or
        // the line being changed was taken in.
        RefreshGrid();
        // The entry line was taken in before the refusal.
        if (Lines.LineCount() != linesBefore || (changing && Lines.CurrentLine() < 0))
            PrepareEntryLine();
        return;
    case PostOutcome::Written:
        break;
    }
    if (Editing) {
        // The journal loaded what is stored now.
        EditLoaded = result.Reloaded.has_value();
        // In edit mode the voucher now stored is shown; when none remains, the header and entry
        // line are emptied.
        if (result.Reloaded) {
            ShowHeader(*result.Reloaded);
        } else {
            HeadingDescriptionBox->clear();
            ResetEntryBoxes();
        }
    } else {
        // A new voucher was posted: the deposit ends, the voucher is cleared, and the journal is
        // entered again to read its advanced counters.
        Deposit = false;
        ClearVoucher();
        EnterJournal(JournalMode);
    }
    RefreshGrid();
    DateBox->setFocus();
}

void Tarvo::on_DepositButton_clicked()
{
    // Only in the Check Register, and once until the voucher is finished or the journal is entered
    // again.
    if (!LedgerAttached(false) || JournalMode != Mode::CheckRegister || Deposit)
        return;
    Deposit = true;
    // A deposit's amount goes on the debit side.
    Lines.SetOfferCredit(false);
    FolioBox->setText(QStringLiteral("DEPOSIT"));
    DateBox->setFocus();
}

void Tarvo::on_FolioIncrementButton_clicked()
{
    // The Check Register numbers its checks itself; the '+' key in its folio box also lands here
    // and does nothing.
    if (JournalMode == Mode::CheckRegister)
        return;
    FolioBox->setText(IncrementFolio(FolioBox->text()));
}

void Tarvo::on_Grid_cellDoubleClicked(int row)
{
    if (!LedgerAttached(false))
        return;
    // Nothing happens for a row that can't be picked. A picked line shows in the entry line with
    // Delete Transaction.
    if (const std::optional<EntryLine> entry = Lines.PickRow(row, Poster->Resolver())) {
        ShowEntryLine(*entry);
        DeleteButton->show();
        AccountBox->setFocus();
    }
}

// Completion from the remembered descriptions, while Auto Complete is on: typing that makes
// the text longer completes it when exactly one description begins with it, and the added
// tail is selected so that typing on replaces it. Backspace does not complete again.
void Tarvo::DescriptionEdited(QLineEdit *box, Completion &state)
{
    // Only typing that makes the text longer completes it, so Backspace never completes again.
    const QString text = box->text();
    const bool longer = text.size() > state.LastLength;
    state.LastLength = static_cast<int>(text.size());
    // Lookup returns how many remembered descriptions begin with the text, and one exactly is
    // needed.
    if (longer && Attached && Control->AutoComplete() && Lookup->Lookup(text) == 1) {
        const QString found = Lookup->Name();
        if (found.size() > text.size()) {
            // For example, "Off" typed with "Office rent" found records 3. setText's own change
            // notice then selects the eight characters after it, because Typed is still false at
            // that point.
            state.PendingSelection = static_cast<int>(text.size());
            box->setText(found);
        }
    }
    // Tells DescriptionChanged that the change it sees next came from typing.
    state.Typed = true;
}

void Tarvo::DescriptionChanged(QLineEdit *box, Completion &state)
{
    // A typed change only clears the flag; its length was already taken in DescriptionEdited.
    if (state.Typed) {
        state.Typed = false;
        return;
    }
    if (state.PendingSelection != 0) {
        // Selects from the typed length to the end, so the next key replaces the completed tail.
        box->setSelection(state.PendingSelection, static_cast<int>(box->text().size()) - state.PendingSelection);
        state.PendingSelection = 0;
        return;
    }
    // Text set by the code becomes the length the next keystroke is compared with.
    state.LastLength = static_cast<int>(box->text().size());
}

// Closing warns about missing year-end accounts but never stops the program from ending.
void Tarvo::closeEvent(QCloseEvent *event)
{
    HideAccountList();
    // The account list is deleted here with the window's other windows.
    delete accountList_;
    if (lookupConsole_)
        lookupConsole_->close();
    if (Attached) {
        // Only the first missing account is reported.
        if (Control->PLAccount() == 0)
            Inform(QStringLiteral("You haven't defined a Profit and Loss Account"));
        else if (Control->IncomeSummaryAccount() == 0)
            Inform(QStringLiteral("You haven't defined an Income Summary Account"));
        else if (Control->VoucherDifferenceAccount() == 0)
            Inform(QStringLiteral("You haven't defined a Voucher Difference Account"));
    }
    // Released in every case, so the file is closed whatever the notice said.
    DetachLedger();
    // The application quits once the close is accepted.
    event->accept();
    QCoreApplication::quit();
}

// The voucher's boxes: the keyboard flow, and what getting and losing the focus do. F1 on a
// highlighted menu entry opens help at that entry's page.
bool Tarvo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        // The keyboard's double click: Enter picks the row that has the cursor.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the grid picks the row that has the cursor, as a double click would.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Grid->currentRow() >= 0) {
            on_Grid_cellDoubleClicked(Grid->currentRow());
            return true;
        }
    }
    if (QWidget *box = entryBoxOf(watched)) {
        // The date picker would keep Alt with a letter for itself; the menus' keys must reach them.
        if (box == DateBox && event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent *>(event)->modifiers().testFlag(Qt::AltModifier))
            return true;
        // Keys, focus in and focus out go to the box's handlers; every other event passes on.
        switch (event->type()) {
        case QEvent::KeyPress:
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
    // F1 on an open menu opens the help page of the highlighted entry, or the menu's own page when
    // the entry has none.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            const QAction *entry = menu->activeAction();
            const int context = entry ? entry->property(HelpContextProperty).toInt() : 0;
            // Every menu is closed before help opens.
            menuBar()->setActiveAction(nullptr);
            for (QMenu *open : findChildren<QMenu *>())
                open->hide();
            ShowHelpContext(this, context > 0 ? context : menu->menuAction()->property(HelpContextProperty).toInt());
            return true;
        }
    }
    // Everything not used up here goes on to QMainWindow's own handling.
    return QMainWindow::eventFilter(watched, event);
}

// ---- the chart of accounts ----------------------------------------------------------

// The account picker lists the chart as it is after the window closes.
void Tarvo::on_mnuFileAccounts_triggered()
{
    // Not offered while a voucher is being edited.
    if (!LedgerAttached(false) || Editing)
        return;
    try {
        // Qualified with tarvo:: because the member Accounts names the record object.
        tarvo::Accounts window(this);
        window.exec();
    } catch (const DbError &error) {
        ShowCritical(error.numbered());
    }
    // The list is reloaded even after an error, so the picker shows the chart as it is now.
    if (accountList_)
        accountList_->ReloadAccounts(0);
}

void Tarvo::on_mnuFileSetupCategories_triggered()
{
    if (!LedgerAttached(false) || Editing)
        return;
    try {
        Categories window(this);
        window.exec();
    } catch (const DbError &error) {
        ShowCritical(error.numbered());
    }
}

// The journals offered follow the default accounts; the picker leaves out the profit and
// loss account, which may have changed.
void Tarvo::on_mnuFileSetupDefaults_triggered()
{
    // The Defaults window needs the account list.
    if (!LedgerAttached(false) || Editing || !accountList_)
        return;
    try {
        Defaults window(accountList_, this);
        window.exec();
    } catch (const DbError &error) {
        ShowCritical(error.numbered());
    }
    // The special journals shown follow the default accounts as they are now.
    ShowJournalChoices();
    accountList_->ReloadAccounts(0);
}

} // namespace tarvo
