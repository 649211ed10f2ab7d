// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/Tarvo.h"

#include "shell/About.h"
#include "shell/Clock.h"
#include "shell/DesktopShell.h"
#include "shell/Help.h"
#include "shell/PrintSettings.h"
#include "shell/Settings.h"
#include "shell/SingleCopy.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>

namespace tarvo {

namespace {

// Help pages for the window as a whole and for the Help menu.
constexpr int MainWindowHelp = 1000;

QLineEdit *textBox(const char *name, QWidget *parent)
{
    return Named(new QLineEdit(parent), name);
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = Named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

QLabel *dataBox(const char *name, QWidget *parent)
{
    auto *box = Named(new QLabel(parent), name);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    return box;
}

// A caption above its box; the label is the box's buddy, so the box is named by it.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A box with a small button or spinner right beside it, as one cell of a grid. A layout,
// not a holder widget: the box must stay a sibling of its label to be named by it.
QHBoxLayout *pair(QWidget *box, QWidget *side)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(box, 1);
    row->addWidget(side);
    return row;
}

struct GridColumn {
    const char *heading;
    Qt::Alignment alignment;
    int normalTwips;
    int bigTwips;
};

constexpr std::array<GridColumn, 4> GridColumns{{
    {"Account", Qt::AlignLeft | Qt::AlignVCenter, 2900, 3800},
    {"Description", Qt::AlignLeft | Qt::AlignVCenter, 3800, 4680},
    {"Debit", Qt::AlignRight | Qt::AlignVCenter, 1000, 1300},
    {"Credit", Qt::AlignRight | Qt::AlignVCenter, 1000, 1300},
}};

// Window sizes in twips: the large layout's, and a normal one as wide as its grid that fits a
// small laptop screen.
constexpr QSize NormalWindow(9500, 7800);
constexpr QSize BigWindow(11835, 8295);

} // namespace

Tarvo::Tarvo(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tarvo"));
    setWindowTitle(AppTitle);
    createControls();
    createMenus();
    createToolbar();
    applyLayoutSizes();
    showSettingMarks();
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelpContext(this, MainWindowHelp); });
}

Tarvo::~Tarvo() = default;

bool Tarvo::load()
{
    if (!ClaimSingleCopy()) {
        Inform(QStringLiteral("Tarvo is already running."));
        return false;
    }
    RememberLedgerFromCommandLine(QCoreApplication::arguments());
    BigScreen = Settings::BigScreen();
    applyLayoutSizes();
    CenterForm(this);
    SelectStartupPrinter();
    LoadPrintSettings();
    showSettingMarks();
    show();
    CenterForm(this);
    QCoreApplication::processEvents();
    return true;
}

// ---- menus and toolbar -------------------------------------------------------------

QMenu *Tarvo::addMenu(QMenu *parent, const char *name, const QString &caption, int helpContext)
{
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
    if (helpContext > 0)
        action->setProperty(HelpContextProperty, helpContext);
    // Entries whose windows are not part of the program yet stay unavailable; the
    // handlers that exist enable their own entries below.
    action->setEnabled(false);
    return action;
}

void Tarvo::createMenus()
{
    mnuFile = addMenu(nullptr, "mnuFile", QStringLiteral("&File"), 0);
    addEntry(mnuFile, "mnuFileOpen", QStringLiteral("&Open Ledger..."), 500);
    addEntry(mnuFile, "mnuFileBackup", QStringLiteral("&Back Up..."), 6100);
    mnuFile->addSeparator();
    addEntry(mnuFile, "mnuFileAccounts", QStringLiteral("&Accounts..."), 3000);
    addEntry(mnuFile, "mnuFileReports", QStringLiteral("&Reports..."), 4000);
    addEntry(mnuFile, "mnuFileReconcile", QStringLiteral("Reco&ncile..."), 7000);
    mnuFile->addSeparator();
    mnuFileSetup = addMenu(mnuFile, "mnuFileSetup", QStringLiteral("&Setup"), 100);
    addEntry(mnuFileSetup, "mnuFileSetupNewLedger", QStringLiteral("New &Ledger..."), 400);
    addEntry(mnuFileSetup, "mnuFileSetupCompact", QStringLiteral("Co&mpact Ledger"), 6300);
    mnuSetupDatabase = addMenu(mnuFileSetup, "mnuSetupDatabase", QStringLiteral("Manage Data&base"), 0);
    addEntry(mnuSetupDatabase, "mnuFileSetupDatabaseMerge", QStringLiteral("&Merge Database File..."), 5100);
    addEntry(mnuSetupDatabase, "mnuFileSetupDatabaseExtract", QStringLiteral("&Close Year To Database File..."), 5000);
    mnuFileSetup->addSeparator();
    addEntry(mnuFileSetup, "mnuSetupLookupList", QStringLiteral("Edit A&uto Complete  List..."), 6500);
    addEntry(mnuFileSetup, "mnuSetupPassword", QStringLiteral("Set Pass&word..."), 6200);
    addEntry(mnuFileSetup, "mnuFileSetupPrinter", QStringLiteral("Select &Printer..."), 300);
    addEntry(mnuFileSetup, "mnuFileSetupCategories", QStringLiteral("Define &Categories..."), 2000);
    addEntry(mnuFileSetup, "mnuFileSetupDefaults", QStringLiteral("Set &Defaults..."), 110);
    mnuFileSetup->addSeparator();
    mnuSetupLargeScreens = addEntry(mnuFileSetup, "mnuSetupLargeScreens", QStringLiteral("Use &Large Screens"), 0);
    addEntry(mnuFileSetup, "mnuSetupUseTodaysDate", QStringLiteral("Use &Today's Date"), 6410)->setCheckable(true);
    addEntry(mnuFileSetup, "mnuSetupAutoComplete", QStringLiteral("Use &Auto Complete"), 6420)->setCheckable(true);
    addEntry(mnuFileSetup, "mnuSetupEnterDescriptionBox", QStringLiteral("&Enter Transaction Description Box"), 6430)
        ->setCheckable(true);
    mnuSetupAlternatePosting =
        addEntry(mnuFileSetup, "mnuSetupAlternatePosting", QStringLiteral("Use Alternate &Posting Report Preview"), 0);
    mnuSetupAlternateTransaction = addEntry(mnuFileSetup, "mnuSetupAlternateTransaction",
                                            QStringLiteral("Use Alternate Tra&nsaction Report Preview"), 0);
    mnuSetupAlternateReports =
        addEntry(mnuFileSetup, "mnuSetupAlternateReports", QStringLiteral("Use Alternate Pre&views"), 0);
    mnuFile->addSeparator();
    QAction *exit = addEntry(mnuFile, "mnuFileExit", QStringLiteral("E&xit"), 1000);

    mnuJournal = addMenu(nullptr, "mnuJournal", QStringLiteral("&Journal"), 1400);
    addEntry(mnuJournal, "mnuJournalGeneral", QStringLiteral("&General Journal"), 1410);
    addEntry(mnuJournal, "mnuJournalChecks", QStringLiteral("&Check Register"), 1420)->setVisible(false);
    addEntry(mnuJournal, "mnuJournalCash", QStringLiteral("Cas&h Journal"), 1430)->setVisible(false);
    addEntry(mnuJournal, "mnuJournalCredit", QStringLiteral("Credit C&ard Journal"), 1440)->setVisible(false);
    addEntry(mnuJournal, "mnuJournalSales", QStringLiteral("&Sales Journal"), 1450)->setVisible(false);
    mnuJournal->addSeparator();
    addEntry(mnuJournal, "mnuJournalEdit", QStringLiteral("&Edit Voucher"), 1300)->setCheckable(true);
    addEntry(mnuJournal, "mnuJournalReverse", QStringLiteral("&Reverse Voucher"), 0);
    addEntry(mnuJournal, "mnuJournalDelete", QStringLiteral("&Delete Voucher"), 0)->setVisible(false);

    mnuHelp = addMenu(nullptr, "mnuHelp", QStringLiteral("&Help"), 1000);
    QAction *helpTopics = addEntry(mnuHelp, "mnuHelpHelp", QStringLiteral("Tarvo Help &Topics..."), 8200);
    mnuHelp->addSeparator();
    QAction *support = addEntry(mnuHelp, "mnuHelpTechSupport", QStringLiteral("&Technical Support..."), 9000);
    QAction *readMe = addEntry(mnuHelp, "mnuHelpReadMe", QStringLiteral("&Read Me..."), 8000);
    mnuHelp->addSeparator();
    QAction *about = addEntry(mnuHelp, "mnuHelpAbout", QStringLiteral("&About Tarvo"), 8200);

    const std::array<std::pair<QAction *, void (Tarvo::*)()>, 9> handlers{{
        {exit, &Tarvo::on_mnuFileExit_triggered},
        {mnuSetupLargeScreens, &Tarvo::on_mnuSetupLargeScreens_triggered},
        {mnuSetupAlternatePosting, &Tarvo::on_mnuSetupAlternatePosting_triggered},
        {mnuSetupAlternateTransaction, &Tarvo::on_mnuSetupAlternateTransaction_triggered},
        {mnuSetupAlternateReports, &Tarvo::on_mnuSetupAlternateReports_triggered},
        {helpTopics, &Tarvo::on_mnuHelpHelp_triggered},
        {support, &Tarvo::on_mnuHelpTechSupport_triggered},
        {readMe, &Tarvo::on_mnuHelpReadMe_triggered},
        {about, &Tarvo::on_mnuHelpAbout_triggered},
    }};
    for (const auto &[action, handler] : handlers) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
    for (QAction *toggle :
         {mnuSetupLargeScreens, mnuSetupAlternatePosting, mnuSetupAlternateTransaction, mnuSetupAlternateReports})
        toggle->setCheckable(true);
}

void Tarvo::createToolbar()
{
    Toolbar1 = Named(addToolBar(QStringLiteral("Toolbar")), "Toolbar1");
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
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
    // Each button runs its menu entry's action, so it is shown, hidden and enabled with it.
    for (const Tool &tool : tools) {
        QAction *entry = menuBar()->findChild<QAction *>(QLatin1String(tool.entry));
        entry->setIconText(QLatin1String(tool.key));
        entry->setToolTip(QLatin1String(tool.tip));
        Toolbar1->addAction(entry);
        if (QWidget *button = Toolbar1->widgetForAction(entry))
            button->setObjectName(QLatin1String("Toolbar1_") + QLatin1String(tool.key));
    }
}

// ---- the voucher area ---------------------------------------------------------------

void Tarvo::createControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);

    LedgerNameBox = dataBox("LedgerNameBox", central);
    LedgerNameBox->setAccessibleName(QStringLiteral("Ledger"));
    StateBox = dataBox("StateBox", central);
    StateBox->setAccessibleName(QStringLiteral("Journal"));
    StateBox->setAlignment(Qt::AlignCenter);
    QFont bold = StateBox->font();
    bold.setBold(true);
    StateBox->setFont(bold);
    StateBox->setMinimumWidth(TwipsToPixels(2310, this));

    Grid = Named(new QTableWidget(0, static_cast<int>(GridColumns.size()), central), "Grid");
    Grid->setAccessibleName(QStringLiteral("Voucher lines"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < static_cast<int>(GridColumns.size()); ++c) {
        auto *heading = new QTableWidgetItem(QLatin1String(GridColumns[c].heading));
        heading->setTextAlignment(GridColumns[c].alignment);
        Grid->setHorizontalHeaderItem(c, heading);
    }

    Frame1 = Named(new QGroupBox(QStringLiteral("Voucher"), central), "Frame1");
    VoucherNumberBox = textBox("VoucherNumberBox", Frame1);
    VoucherNumberBox->setReadOnly(true);
    VoucherNumberBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Spin = Named(new QSpinBox(Frame1), "Spin");
    Spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    Spin->setVisible(false);
    DateBox = Named(new QDateEdit(Clock::Today(), Frame1), "DateBox");
    DateBox->setCalendarPopup(true);
    DateBox->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    HeadingDescriptionBox = textBox("HeadingDescriptionBox", Frame1);
    FolioBox = textBox("FolioBox", Frame1);
    FolioIncrementButton = button("FolioIncrementButton", QStringLiteral("Increment Number"), Frame1);

    Frame2 = Named(new QGroupBox(QStringLiteral("Transaction"), Frame1), "Frame2");
    AccountBox = textBox("AccountBox", Frame2);
    AccountSearchButton = button("AccountSearchButton", QStringLiteral("Account List"), Frame2);
    CurrentDescriptionBox = textBox("CurrentDescriptionBox", Frame2);
    DebitBox = textBox("DebitBox", Frame2);
    CreditBox = textBox("CreditBox", Frame2);
    for (QLineEdit *amount : {DebitBox, CreditBox})
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    CheckFrame = Named(new QGroupBox(QStringLiteral("Check Register"), Frame1), "CheckFrame");
    DepositButton = button("DepositButton", QStringLiteral("Dep&osit"), CheckFrame);
    BalanceBox = dataBox("BalanceBox", CheckFrame);
    BalanceBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BalanceBox->setMinimumWidth(TwipsToPixels(1230, this));
    CheckFrame->setVisible(false);

    EnterButton = button("EnterButton", QStringLiteral("&Enter Transaction"), Frame1);
    DeleteButton = button("DeleteButton", QStringLiteral("&Delete Transaction"), Frame1);
    FinishButton = button("FinishButton", QStringLiteral("Finish &Voucher"), Frame1);
    CancelButton = button("CancelButton", QStringLiteral("&Cancel Voucher"), Frame1);

    // Header row: the voucher's number, date, description and folio.
    auto *voucher = new QGridLayout;
    voucher->addWidget(caption(QStringLiteral("Voucher No."), VoucherNumberBox, Frame1), 0, 0);
    voucher->addWidget(caption(QStringLiteral("Date"), DateBox, Frame1), 0, 1);
    voucher->addWidget(caption(QStringLiteral("Voucher Description"), HeadingDescriptionBox, Frame1), 0, 2);
    voucher->addWidget(caption(QStringLiteral("Folio / Check No."), FolioBox, Frame1), 0, 3);
    voucher->addLayout(pair(VoucherNumberBox, Spin), 1, 0);
    voucher->addWidget(DateBox, 1, 1);
    voucher->addWidget(HeadingDescriptionBox, 1, 2);
    voucher->addLayout(pair(FolioBox, FolioIncrementButton), 1, 3);
    voucher->setColumnMinimumWidth(0, TwipsToPixels(1275, this));
    voucher->setColumnMinimumWidth(1, TwipsToPixels(1455, this));
    voucher->setColumnMinimumWidth(3, TwipsToPixels(2700, this));
    voucher->setColumnStretch(2, 1);

    // Entry line: account, description and amount.
    auto *entry = new QGridLayout(Frame2);
    entry->addWidget(caption(QStringLiteral("Account"), AccountBox, Frame2), 0, 0);
    entry->addWidget(caption(QStringLiteral("Transaction Description"), CurrentDescriptionBox, Frame2), 0, 1);
    entry->addWidget(caption(QStringLiteral("Debit"), DebitBox, Frame2), 0, 2);
    entry->addWidget(caption(QStringLiteral("Credit"), CreditBox, Frame2), 0, 3);
    entry->addLayout(pair(AccountBox, AccountSearchButton), 1, 0);
    entry->addWidget(CurrentDescriptionBox, 1, 1);
    entry->addWidget(DebitBox, 1, 2);
    entry->addWidget(CreditBox, 1, 3);
    entry->setColumnMinimumWidth(0, TwipsToPixels(3600, this));
    entry->setColumnMinimumWidth(2, TwipsToPixels(1245, this));
    entry->setColumnMinimumWidth(3, TwipsToPixels(1245, this));
    entry->setColumnStretch(1, 1);

    auto *check = new QHBoxLayout(CheckFrame);
    check->addWidget(DepositButton);
    check->addSpacing(TwipsToPixels(120, this));
    check->addWidget(caption(QStringLiteral("Balance"), BalanceBox, CheckFrame));
    check->addWidget(BalanceBox);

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

    auto *top = new QHBoxLayout;
    top->addWidget(LedgerNameBox, 1);
    top->addWidget(StateBox);

    auto *page = new QVBoxLayout(central);
    page->addLayout(top);
    page->addWidget(Grid, 1);
    page->addWidget(Frame1);
}

void Tarvo::applyLayoutSizes()
{
    int gridWidth = 0;
    for (int c = 0; c < static_cast<int>(GridColumns.size()); ++c) {
        const int width = TwipsToPixels(BigScreen ? GridColumns[c].bigTwips : GridColumns[c].normalTwips, this);
        Grid->setColumnWidth(c, width);
        gridWidth += width;
    }
    Grid->setMinimumWidth(gridWidth + Grid->frameWidth() * 2 + Grid->verticalScrollBar()->sizeHint().width());
    const QSize window = BigScreen ? BigWindow : NormalWindow;
    resize(TwipsToPixels(window.width(), this), TwipsToPixels(window.height(), this));
}

void Tarvo::showSettingMarks()
{
    mnuSetupLargeScreens->setChecked(Settings::BigScreen());
    mnuSetupAlternatePosting->setChecked(Settings::AltPosting());
    mnuSetupAlternateTransaction->setChecked(Settings::AltTransaction());
    mnuSetupAlternateReports->setChecked(Settings::AltReports());
}

// ---- handlers -----------------------------------------------------------------------

void Tarvo::on_mnuFileExit_triggered()
{
    close();
}

void Tarvo::on_mnuSetupLargeScreens_triggered()
{
    mnuSetupLargeScreens->setChecked(Settings::Toggle(Settings::SettingsSection, QStringLiteral("BigScreen")));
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
    About about(this);
    about.exec();
}

// F1 on a highlighted menu entry opens help at that entry's page.
bool Tarvo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            const QAction *entry = menu->activeAction();
            const int context = entry ? entry->property(HelpContextProperty).toInt() : 0;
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
