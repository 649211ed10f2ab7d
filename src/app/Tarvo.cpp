// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Tarvo.h"

#include "chart/AccountList.h"
#include "chart/Accounts.h"
#include "chart/Categories.h"
#include "chart/Defaults.h"
#include "journal/LookupConsole.h"
#include "journal/VoucherForm.h"
#include "journal/VoucherLayouts.h"
#include "ledger/ControlCore.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/NewLedger.h"
#include "ledger/Refusal.h"
#include "ledger/Update.h"
#include "shell/About.h"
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
#include <QPainter>
#include <QShortcut>
#include <QSvgRenderer>
#include <QToolBar>
#include <array>

namespace tarvo {

namespace {

// Help pages for the window as a whole and for the Help menu.
constexpr int MainWindowHelp = 1000;

// The menu entries of the journals, in the journal table's order.
constexpr std::array<const char *, 5> JournalEntries{"mnuJournalGeneral", "mnuJournalChecks", "mnuJournalCash",
                                                     "mnuJournalCredit", "mnuJournalSales"};

// The toolbar's pictures are drawn for this program as small SVGs; rendered here at the
// sizes a toolbar asks for, so they stay sharp on any screen.
QIcon toolbarIcon(const QString &key)
{
    QSvgRenderer renderer(QStringLiteral(":/icons/toolbar/%1.svg").arg(key.toLower()));
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (int size : {16, 20, 24, 32, 40, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

Tarvo::Tarvo(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tarvo"));
    setWindowTitle(AppTitle);
    form_ = new VoucherForm(session_, this);
    setCentralWidget(form_);
    LedgerNameBox = DataBox("LedgerNameBox", this);
    LedgerNameBox->setAccessibleName(QStringLiteral("Ledger"));
    LedgerNameBox->setTextFormat(Qt::PlainText);
    createMenus();
    createToolbar();
    if (Settings::BigScreen())
        arrangeBig();
    else
        arrangeNormal();
    ShowSettingMarks();
    UpdateCommands();
    connect(form_, &VoucherForm::editingChanged, this, [this](bool editing) {
        entry("mnuJournalEdit")->setChecked(editing);
        UpdateCommands();
    });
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
    CenterForm(this);
    Print = LoadPrintSettings();
    Print.Printer = SelectStartupPrinter();
    ShowSettingMarks();
    show();
    CenterForm(this);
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
    }
    return false;
}

void Tarvo::UpdateCommands()
{
    for (const Command &c : Commands)
        c.entry->setEnabled(Allows(c.when));
    entry("mnuJournalDelete")->setVisible(session_.Editing());
}

AccountList *Tarvo::Picker() const
{
    return accountList_;
}

bool Tarvo::WithLedgerReleased(const std::function<void(const QString &path)> &work)
{
    const QString path = Settings::CurrentDatabase();
    DetachLedger();
    const bool done = RunCommand([&] { work(path); });
    AttachLedger();
    return done;
}

bool Tarvo::ReleaseVoucherInProgress()
{
    return session_.Lines().LineCount() == 0 || form_->CancelVoucher();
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
            ShowCritical(error.numbered());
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
    if (lookupConsole_)
        lookupConsole_->close();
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
    } catch (const DbError &error) {
        // A ledger that cannot be upgraded is not attached half-way.
        DetachLedger();
        ShowCritical(error.numbered());
    }
}

// A special journal is offered only while its default account is set.
void Tarvo::ShowJournalChoices()
{
    for (std::size_t i = 0; i < JournalKinds().size(); ++i)
        entry(JournalEntries[i])->setVisible(session_.JournalOffered(JournalKinds()[i].Mode));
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

// A modal window of the chart on the ledger's own record objects; what stops it opening is
// the one message.
void Tarvo::ShowModal(const std::function<void()> &open)
{
    RunCommand(open);
}

// ---- the commands' handlers ---------------------------------------------------------

void Tarvo::OpenLedgerCommand()
{
    if (session_.Editing()) {
        Ding();
        return;
    }
    DetachLedger();
    const QString path = OpenFileDialog()(this, QStringLiteral("Open Ledger"), LedgerFileFilter);
    if (!path.isEmpty())
        Settings::SetCurrentDatabase(path);
    // A cancelled dialog reattaches the ledger that was open.
    AttachLedger();
    OpenAttachedLedger();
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
    ShowModal([this] {
        tarvo::Accounts window(this);
        window.exec();
    });
    if (accountList_)
        accountList_->ReloadAccounts(0);
}

void Tarvo::CategoriesCommand()
{
    ShowModal([this] {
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
    ShowModal([this] {
        Defaults window(accountList_, this);
        window.exec();
    });
    ShowJournalChoices();
    accountList_->ReloadAccounts(0);
}

// Closing warns about missing year-end accounts but never stops the program from ending.
void Tarvo::closeEvent(QCloseEvent *event)
{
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

// ---- menus and toolbar --------------------------------------------------------------

QMenu *Tarvo::addMenu(QMenu *parent, const char *name, const QString &caption, int helpContext)
{
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    menu->menuAction()->setProperty(HelpContextProperty, helpContext);
    menu->installEventFilter(this);
    return menu;
}

// Entries whose commands are not part of the program yet stay unavailable; AddCommand
// makes the others follow the state.
QAction *Tarvo::addEntry(QMenu *menu, const char *name, const QString &caption, int helpContext)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (helpContext > 0)
        action->setProperty(HelpContextProperty, helpContext);
    action->setEnabled(false);
    return action;
}

QAction *Tarvo::entry(const char *name) const
{
    return menuBar()->findChild<QAction *>(QLatin1String(name));
}

void Tarvo::createMenus()
{
    QMenu *file = addMenu(nullptr, "mnuFile", QStringLiteral("&File"), 0);
    QAction *open = addEntry(file, "mnuFileOpen", QStringLiteral("&Open Ledger..."), 500);
    addEntry(file, "mnuFileBackup", QStringLiteral("&Back Up..."), 6100);
    file->addSeparator();
    QAction *accounts = addEntry(file, "mnuFileAccounts", QStringLiteral("&Accounts..."), 3000);
    addEntry(file, "mnuFileReports", QStringLiteral("&Reports..."), 4000);
    addEntry(file, "mnuFileReconcile", QStringLiteral("Reco&ncile..."), 7000);
    file->addSeparator();
    QMenu *setup = addMenu(file, "mnuFileSetup", QStringLiteral("&Setup"), 100);
    QAction *newLedger = addEntry(setup, "mnuFileSetupNewLedger", QStringLiteral("New &Ledger..."), 400);
    addEntry(setup, "mnuFileSetupCompact", QStringLiteral("Co&mpact Ledger"), 6300);
    QMenu *database = addMenu(setup, "mnuSetupDatabase", QStringLiteral("Manage Data&base"), 0);
    addEntry(database, "mnuFileSetupDatabaseMerge", QStringLiteral("&Merge Database File..."), 5100);
    addEntry(database, "mnuFileSetupDatabaseExtract", QStringLiteral("&Close Year To Database File..."), 5000);
    setup->addSeparator();
    QAction *lookupList = addEntry(setup, "mnuSetupLookupList", QStringLiteral("Edit A&uto Complete  List..."), 6500);
    addEntry(setup, "mnuSetupPassword", QStringLiteral("Set Pass&word..."), 6200);
    addEntry(setup, "mnuFileSetupPrinter", QStringLiteral("Select &Printer..."), 300);
    QAction *categories = addEntry(setup, "mnuFileSetupCategories", QStringLiteral("Define &Categories..."), 2000);
    QAction *defaults = addEntry(setup, "mnuFileSetupDefaults", QStringLiteral("Set &Defaults..."), 110);
    setup->addSeparator();
    QAction *largeScreens = addEntry(setup, "mnuSetupLargeScreens", QStringLiteral("Use &Large Screens"), 0);
    QAction *todaysDate = addEntry(setup, "mnuSetupUseTodaysDate", QStringLiteral("Use &Today's Date"), 6410);
    QAction *autoComplete = addEntry(setup, "mnuSetupAutoComplete", QStringLiteral("Use &Auto Complete"), 6420);
    QAction *descriptionBox =
        addEntry(setup, "mnuSetupEnterDescriptionBox", QStringLiteral("&Enter Transaction Description Box"), 6430);
    QAction *altPosting =
        addEntry(setup, "mnuSetupAlternatePosting", QStringLiteral("Use Alternate &Posting Report Preview"), 0);
    QAction *altTransaction =
        addEntry(setup, "mnuSetupAlternateTransaction", QStringLiteral("Use Alternate Tra&nsaction Report Preview"), 0);
    QAction *altReports = addEntry(setup, "mnuSetupAlternateReports", QStringLiteral("Use Alternate Pre&views"), 0);
    file->addSeparator();
    QAction *exit = addEntry(file, "mnuFileExit", QStringLiteral("E&xit"), 1000);

    QMenu *journal = addMenu(nullptr, "mnuJournal", QStringLiteral("&Journal"), 1400);
    const std::array<const char *, 5> captions{"&General Journal", "&Check Register", "Cas&h Journal",
                                               "Credit C&ard Journal", "&Sales Journal"};
    for (std::size_t i = 0; i < JournalKinds().size(); ++i) {
        QAction *choice = addEntry(journal, JournalEntries[i], QLatin1String(captions[i]), 1410 + 10 * int(i));
        const JournalMode mode = JournalKinds()[i].Mode;
        // The special journals are offered once their default account is set.
        choice->setVisible(mode == JournalMode::General);
        AddCommand(choice, Availability::Ready, [this, mode] { form_->EnterJournal(mode); });
    }
    journal->addSeparator();
    QAction *edit = addEntry(journal, "mnuJournalEdit", QStringLiteral("&Edit Voucher"), 1300);
    QAction *reverse = addEntry(journal, "mnuJournalReverse", QStringLiteral("&Reverse Voucher"), 0);
    QAction *remove = addEntry(journal, "mnuJournalDelete", QStringLiteral("&Delete Voucher"), 0);
    remove->setVisible(false);

    QMenu *help = addMenu(nullptr, "mnuHelp", QStringLiteral("&Help"), 1000);
    QAction *helpTopics = addEntry(help, "mnuHelpHelp", QStringLiteral("Tarvo Help &Topics..."), 8200);
    help->addSeparator();
    QAction *support = addEntry(help, "mnuHelpTechSupport", QStringLiteral("&Technical Support..."), 9000);
    QAction *readMe = addEntry(help, "mnuHelpReadMe", QStringLiteral("&Read Me..."), 8000);
    help->addSeparator();
    QAction *about = addEntry(help, "mnuHelpAbout", QStringLiteral("&About Tarvo"), 8200);

    for (QAction *toggle :
         {largeScreens, todaysDate, autoComplete, descriptionBox, altPosting, altTransaction, altReports, edit})
        toggle->setCheckable(true);

    using A = Availability;
    AddCommand(open, A::Always, [this] { OpenLedgerCommand(); });
    AddCommand(newLedger, A::Always, [this] { NewLedgerCommand(); });
    AddCommand(exit, A::Always, [this] { close(); });
    AddCommand(accounts, A::Ready, [this] { AccountsCommand(); });
    AddCommand(categories, A::Ready, [this] { CategoriesCommand(); });
    AddCommand(defaults, A::Ready, [this] { DefaultsCommand(); });
    AddCommand(lookupList, A::AutoComplete, [this] { LookupListCommand(); });
    AddCommand(largeScreens, A::Always, [this, largeScreens] { ToggleSetting(largeScreens, "BigScreen"); });
    AddCommand(altPosting, A::Always, [this, altPosting] { ToggleSetting(altPosting, "AltPosting"); });
    AddCommand(altTransaction, A::Always, [this, altTransaction] { ToggleSetting(altTransaction, "AltTransaction"); });
    AddCommand(altReports, A::Always, [this, altReports] { ToggleSetting(altReports, "AltReports"); });
    AddCommand(todaysDate, A::Attached, [this, todaysDate] {
        ToggleLedgerOption(todaysDate, &ControlCore::UseTodaysDate, &ControlCore::SetUseTodaysDate);
    });
    AddCommand(autoComplete, A::Attached, [this, autoComplete] {
        ToggleLedgerOption(autoComplete, &ControlCore::AutoComplete, &ControlCore::SetAutoComplete);
        UpdateCommands();
    });
    AddCommand(descriptionBox, A::Attached, [this, descriptionBox] {
        ToggleLedgerOption(descriptionBox, &ControlCore::EnterDescriptionBox, &ControlCore::SetEnterDescriptionBox);
        form_->ShowLedgerOptions();
    });
    AddCommand(edit, A::Attached, [this] { EditVoucherCommand(); });
    AddCommand(reverse, A::Attached, [this] { form_->ReverseVoucher(); });
    AddCommand(remove, A::Editing, [this] { form_->DeleteVoucher(); });
    AddCommand(helpTopics, A::Always, [this] { ShowHelpContents(this); });
    AddCommand(support, A::Always, [this] { ShowHelpContext(this, 9000); });
    AddCommand(readMe, A::Always, [this] { ShowHelpContext(this, 8000); });
    AddCommand(about, A::Always, [this] {
        About window(this);
        window.exec();
    });
}

void Tarvo::createToolbar()
{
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
        QAction *action = entry(tool.entry);
        action->setIconText(key);
        action->setToolTip(QLatin1String(tool.tip));
        action->setIcon(toolbarIcon(key));
        action->setIconVisibleInMenu(false);
        Toolbar1->addAction(action);
        if (QWidget *b = Toolbar1->widgetForAction(action))
            b->setObjectName(QStringLiteral("Toolbar1_") + key);
    }
}

// ---- the layouts --------------------------------------------------------------------

// The ledger's name and the journal's heading share the toolbar's row; the voucher area
// lays itself out below.
void Tarvo::arrangeNormal()
{
    const VoucherLayout &layout = NormalLayout;
    auto *spacer = new QWidget(Toolbar1);
    spacer->setFixedWidth(TwipsToPixels(240, this));
    Toolbar1->addWidget(spacer);
    QLabel *stateBox = form_->StateBox();
    for (const TwipPlace &place : layout.Places) {
        if (!OnToolbarRow(place))
            continue;
        QWidget *w = QLatin1String(place.Control) == LedgerNameBox->objectName() ? LedgerNameBox : stateBox;
        w->setMinimumWidth(TwipsToPixels(place.Width, this));
    }
    LedgerNameBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    stateBox->setFixedWidth(stateBox->minimumWidth());
    Toolbar1->addWidget(LedgerNameBox);
    Toolbar1->addWidget(stateBox);
    form_->ArrangeNormal(layout);
    resize(TwipsToPixels(layout.WindowWidth, this), TwipsToPixels(layout.WindowHeight, this));
}

void Tarvo::arrangeBig()
{
    const VoucherLayout &layout = BigLayout;
    QLabel *stateBox = form_->StateBox();
    QFont small = font();
    small.setPointSize(8);
    LedgerNameBox->setFont(small);
    QFont bold = small;
    bold.setBold(true);
    stateBox->setFont(bold);
    Toolbar1->setFixedHeight(TwipsToPixels(layout.ToolbarHeight, this));
    for (const TwipPlace &place : layout.Places) {
        if (!OnToolbarRow(place))
            continue;
        QWidget *w = QLatin1String(place.Control) == LedgerNameBox->objectName() ? LedgerNameBox : stateBox;
        w->setParent(Toolbar1);
        w->setGeometry(TwipsToPixels(place.Left, this), TwipsToPixels(place.Top, this),
                       TwipsToPixels(place.Width, this), TwipsToPixels(place.Height, this));
        w->show();
    }
    form_->ArrangeBig(layout);
    resize(form_->minimumWidth(), menuBar()->sizeHint().height() + Toolbar1->height() + form_->minimumHeight());
}

} // namespace tarvo
