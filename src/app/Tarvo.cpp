// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Tarvo.h"

#include "chart/AccountList.h"
#include "chart/Accounts.h"
#include "chart/Categories.h"
#include "chart/Defaults.h"
#include "journal/LookupConsole.h"
#include "journal/VoucherForm.h"
#include "ledger/ControlCore.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/NewLedger.h"
#include "ledger/RecordSet.h"
#include "ledger/Refusal.h"
#include "ledger/TransactionCore.h"
#include "ledger/Update.h"
#include "reports/GetPrinter.h"
#include "reports/Reports.h"
#include "shell/DesktopShell.h"
#include "shell/FileDialogs.h"
#include "shell/Help.h"
#include "shell/Settings.h"
#include "shell/SingleCopy.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace tarvo {

namespace {

// Help pages for the window as a whole and for the Help menu.
constexpr int MainWindowHelp = 1000;

} // namespace

Tarvo::Tarvo(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tarvo"));
    setWindowTitle(AppTitle);
    form_ = new VoucherForm(session_, this);
    setCentralWidget(form_);
    LedgerNameBox = DataBox("LedgerNameBox", this);
    LedgerNameBox->setTextFormat(Qt::PlainText);
    createMenus();
    createToolbar();
    LargeLayout = Settings::BigScreen();
    if (LargeLayout)
        arrangeBig();
    else
        arrangeNormal();
    ShowSettingMarks();
    UpdateCommands();
    connect(form_, &VoucherForm::editingChanged, this, [this](bool editing) {
        entry("mnuJournalEdit")->setChecked(editing);
        UpdateCommands();
    });
    // A posting or a deletion can make the ledger's first transaction or remove its last.
    connect(form_, &VoucherForm::vouchersChanged, this, &Tarvo::UpdateCommands);
    form_->FocusDate();
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelpContext(this, MainWindowHelp); });
}

Tarvo::~Tarvo()
{
    if (lookupConsole_)
        delete lookupConsole_;
    DetachLedger();
}

bool Tarvo::load()
{
    if (!ClaimSingleCopy()) {
        Inform(QStringLiteral("Tarvo is already running."));
        return false;
    }
    RememberLedgerFromCommandLine(QCoreApplication::arguments());
    RememberPlace(this, QStringLiteral("Main"), LargeLayout);
    Print = LoadPrintSettings();
    Print.Printer = SelectStartupPrinter();
    ShowSettingMarks();
    show();
    PlaceWindow(this);
    QCoreApplication::processEvents();
    AttachLedger();
    OpenAttachedLedger();
    return true;
}

// ---- commands -----------------------------------------------------------------------

void Tarvo::AddCommand(QAction *entry, Availability when, std::function<void()> run)
{
    Commands.push_back({entry, when});
    // A command runs only in the state it is offered in, however it was triggered.
    connect(entry, &QAction::triggered, this, [this, when, run = std::move(run)] {
        if (Allows(when))
            run();
    });
    entry->setEnabled(Allows(when));
}

bool Tarvo::Allows(Availability when) const
{
    const bool attached = session_.Attached();
    switch (when) {
    case Availability::Always:
        return true;
    case Availability::Attached:
        return attached;
    case Availability::Ready:
        return attached && !session_.Editing();
    case Availability::Editing:
        return attached && session_.Editing();
    case Availability::AutoComplete:
        return attached && session_.Control().AutoComplete();
    case Availability::Reportable:
        return attached && !session_.Editing() && HasTransactions();
    }
    return false;
}

void Tarvo::UpdateCommands()
{
    for (const Command &c : Commands)
        c.entry->setEnabled(Allows(c.when));
    entry("mnuJournalDelete")->setVisible(session_.Editing());
}

// Asked each time the commands are updated (after attaching, posting, leaving edit mode), so
// it never goes stale; one indexed lookup.
bool Tarvo::HasTransactions() const
{
    try {
        return !IsZeroDate(session_.Transactions().LatestActiveDate());
    } catch (const DbError &) {
        // Called from signal handlers, where nothing may throw; the Reports window would
        // only meet the same error.
        return false;
    }
}

AccountList *Tarvo::Picker() const
{
    return accountList_;
}

bool Tarvo::WithLedgerReleased(const std::function<void(const QString &path)> &work, AfterWork after)
{
    const QString path = Settings::CurrentDatabase();
    DetachLedger();
    const bool done = RunCommand([&] { work(path); });
    if (after == AfterWork::Attach)
        AttachLedger();
    return done;
}

bool Tarvo::ReleaseVoucherInProgress()
{
    return session_.Lines().LineCount() == 0 || form_->CancelVoucher();
}

// A new voucher that holds lines is not thrown away without the cancel question; No keeps it.
bool Tarvo::MayLeaveVoucher()
{
    return !session_.Attached() || session_.Editing() || session_.Lines().LineCount() == 0 ||
           Confirm(QStringLiteral("Checking"));
}

// ---- the ledger ---------------------------------------------------------------------

bool Tarvo::LedgerAttached(bool showMessage)
{
    if (!session_.Attached() && showMessage)
        ShowExclamation(QStringLiteral("No ledger is attached"));
    return session_.Attached();
}

void Tarvo::AttachLedger()
{
    session_.Detach();
    if (std::shared_ptr<Database> db = OpenLedger()) {
        try {
            session_.Attach(db);
        } catch (const DbError &error) {
            DetachLedger();
            ShowCritical(ErrorText(error));
        }
    }
    if (session_.Attached()) {
        ShowOptionMarks();
        ShowJournalChoices();
        form_->ShowLedgerOptions();
    }
    LedgerNameBox->setText(Settings::CurrentDatabase());
    LedgerNameBox->setToolTip(LedgerNameBox->text());
    ShowSettingMarks();
    UpdateCommands();
}

// Every holder of the file lets go, the description console's store included, so the
// file can be upgraded, replaced or opened elsewhere.
void Tarvo::DetachLedger()
{
    // At once, not when the event loop comes round: its store holds the file.
    delete lookupConsole_;
    session_.Detach();
    if (!Commands.empty())
        UpdateCommands();
}

void Tarvo::OpenAttachedLedger()
{
    if (!session_.Attached())
        return;
    try {
        DetachLedger();
        UpgradeLedger();
        AttachLedger();
        if (!session_.Attached())
            return;
        // Lines name accounts of their own ledger: they do not follow into another one.
        const QString path = Settings::CurrentDatabase();
        if (path != AttachedPath)
            form_->DiscardVoucher();
        AttachedPath = path;
        if (accountList_)
            accountList_->ReloadAccounts(0);
        else
            accountList_ = new AccountList(this);
        form_->SetPicker(accountList_);
        form_->LedgerOpened();
        Settings::RememberRecentDatabase(path);
        ShowRecentLedgers();
    } catch (const DbError &error) {
        // A ledger that cannot be upgraded is not attached half-way.
        DetachLedger();
        ShowCritical(ErrorText(error));
    }
}

// A special journal is offered only while its default account is set; when the journal in
// use loses it, the General Journal takes over.
void Tarvo::ShowJournalChoices()
{
    for (std::size_t i = 0; i < JournalChoices.size(); ++i)
        JournalChoices[i]->setVisible(session_.JournalOffered(JournalKinds()[i].Mode));
    if (session_.Attached() && !session_.JournalOffered(session_.Mode()))
        form_->EnterJournal(JournalMode::General);
}

void Tarvo::ToggleLedgerOption(QAction *option, bool (ControlCore::*get)() const, void (ControlCore::*set)(bool))
{
    if (session_.Attached() && !session_.Editing()) {
        ControlCore &control = session_.Control();
        (control.*set)(!(control.*get)());
    }
    // The mark shows what the ledger holds, also when the command did nothing.
    option->setChecked(session_.Attached() && (session_.Control().*get)());
}

// The ledger's three options: their marks, and where they act at once.
void Tarvo::ShowOptionMarks()
{
    ControlCore &control = session_.Control();
    entry("mnuSetupUseTodaysDate")->setChecked(control.UseTodaysDate());
    entry("mnuSetupAutoComplete")->setChecked(control.AutoComplete());
    entry("mnuSetupEnterDescriptionBox")->setChecked(control.EnterDescriptionBox());
}

void Tarvo::ShowSettingMarks()
{
    entry("mnuSetupLargeScreens")->setChecked(Settings::BigScreen());
    entry("mnuSetupAlternatePosting")->setChecked(Settings::AltPosting());
    entry("mnuSetupAlternateTransaction")->setChecked(Settings::AltTransaction());
    entry("mnuSetupAlternateReports")->setChecked(Settings::AltReports());
}

void Tarvo::ToggleSetting(QAction *setting, const char *key)
{
    setting->setChecked(Settings::Toggle(Settings::SettingsSection, QLatin1String(key)));
}

// ---- the commands' handlers ---------------------------------------------------------

void Tarvo::OpenLedgerCommand()
{
    SwitchLedger([this] { return OpenFileDialog()(this, QStringLiteral("Open Ledger"), LedgerFileFilter); });
}

void Tarvo::OpenRecentLedgerCommand(int index)
{
    const QStringList recent = Settings::RecentDatabases();
    if (index < 0 || index >= recent.size())
        return;
    const QString path = recent[index];
    if (!QFileInfo(path).isFile()) {
        Settings::ForgetRecentDatabase(path);
        ShowRecentLedgers();
        Inform(QStringLiteral("%1 no longer exists; it is taken off the list.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    SwitchLedger([path] { return path; });
}

void Tarvo::SwitchLedger(const std::function<QString()> &choose)
{
    if (session_.Editing()) {
        Ding();
        return;
    }
    // Lines name accounts of their own ledger and are discarded when another one opens.
    if (!MayLeaveVoucher())
        return;
    DetachLedger();
    const QString path = choose();
    if (!path.isEmpty())
        Settings::SetCurrentDatabase(path);
    // A cancelled dialog reattaches the ledger that was open.
    AttachLedger();
    OpenAttachedLedger();
}

void Tarvo::ShowRecentLedgers()
{
    const QStringList recent = Settings::RecentDatabases();
    for (int i = 0; i < RecentEntries.size(); ++i) {
        QAction *entry = RecentEntries[i];
        entry->setVisible(i < recent.size());
        if (i >= recent.size())
            continue;
        const QFileInfo file(recent[i]);
        // "&" in a file name is shown, not taken for a mnemonic.
        QString name = file.fileName();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        entry->setToolTip(QDir::toNativeSeparators(file.absolutePath()));
    }
    RecentSeparator->setVisible(!recent.isEmpty());
}

// Creates a ledger file; the ledger in use stays open and the user opens the new one.
void Tarvo::NewLedgerCommand()
{
    if (session_.Editing())
        return;
    const QString path = SaveFileDialog()(this, QStringLiteral("New Ledger"), LedgerFileFilter);
    if (path.isEmpty())
        return;
    const QFileInfo file(path.trimmed());
    if (file.fileName().isEmpty() || file.isDir() || !file.absoluteDir().exists()) {
        Inform(QStringLiteral("Invalid path name: "));
        return;
    }
    QCoreApplication::processEvents();
    CreateLedgerReporting(path);
}

void Tarvo::LookupListCommand()
{
    if (!LedgerAttached(false))
        return;
    if (!lookupConsole_ && !RunCommand([this] { lookupConsole_ = new LookupConsole(this); }))
        return;
    lookupConsole_->show();
    lookupConsole_->raise();
    lookupConsole_->activateWindow();
}

void Tarvo::EditVoucherCommand()
{
    const bool editing = form_->ToggleEditMode();
    // The command's mark (and the toolbar button's pressed state) is the mode, whatever happened.
    entry("mnuJournalEdit")->setChecked(editing);
}

// The account picker lists the chart as it is after the window closes.
void Tarvo::AccountsCommand()
{
    // What stops the window opening is the one message.
    RunCommand([this] {
        tarvo::Accounts window(this, accountList_, Print);
        window.exec();
    });
    // Deleting the credit card journal's account takes the journal away.
    ShowJournalChoices();
    if (accountList_)
        accountList_->ReloadAccounts(0);
}

void Tarvo::CategoriesCommand()
{
    RunCommand([this] {
        Categories window(this);
        window.exec();
    });
}

// The journals offered follow the default accounts; the picker leaves out the profit and
// loss account, which may have changed.
void Tarvo::DefaultsCommand()
{
    if (!accountList_)
        return;
    RunCommand([this] {
        Defaults window(accountList_, this);
        window.exec();
    });
    ShowJournalChoices();
    accountList_->ReloadAccounts(0);
}

// The choices hold for the rest of the run; OK also saves them.
void Tarvo::PrinterCommand()
{
    GetPrinter window(Print, this);
    window.exec();
}

void Tarvo::ReportsCommand()
{
    // What stops the window opening (a store that cannot read the ledger) is the one message.
    RunCommand([this] {
        Reports window(Print, this);
        window.exec();
    });
}

// Closing warns about missing year-end accounts but never stops the program from ending.
void Tarvo::closeEvent(QCloseEvent *event)
{
    if (!MayLeaveVoucher()) {
        event->ignore();
        return;
    }
    if (accountList_)
        accountList_->hide();
    delete accountList_;
    if (lookupConsole_)
        lookupConsole_->close();
    if (session_.Attached()) {
        ControlCore &control = session_.Control();
        if (control.PLAccount() == 0)
            Inform(QStringLiteral("You haven't defined a Profit and Loss Account"));
        else if (control.IncomeSummaryAccount() == 0)
            Inform(QStringLiteral("You haven't defined an Income Summary Account"));
        else if (control.VoucherDifferenceAccount() == 0)
            Inform(QStringLiteral("You haven't defined a Voucher Difference Account"));
    }
    // Released in every case, so the file is closed whatever the notice said.
    DetachLedger();
    event->accept();
    QCoreApplication::quit();
}

// F1 on a highlighted menu entry opens help at that entry's page.
bool Tarvo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            const QAction *highlighted = menu->activeAction();
            const int context = highlighted ? highlighted->property(HelpContextProperty).toInt() : 0;
            menuBar()->setActiveAction(nullptr);
            for (QMenu *open : findChildren<QMenu *>())
                open->hide();
            ShowHelpContext(this, context > 0 ? context : menu->menuAction()->property(HelpContextProperty).toInt());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tarvo
