// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/Accounts.h"

#include "chart/AccountList.h"
#include "chart/Years.h"
#include "ledger/AccountCore.h"
#include "ledger/CategoryCore.h"
#include "ledger/ControlCore.h"
#include "ledger/FiscalYears.h"
#include "ledger/IO.h"
#include "ledger/RecordSet.h"
#include "ledger/Refusal.h"
#include "reports/AccountListings.h"
#include "reports/JournalReports.h"
#include "reports/Preview.h"
#include "reports/PrintCommand.h"
#include "shell/GridUtil.h"
#include "shell/Settings.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>

namespace tarvo {

namespace {

// A window that shows every account in a grid (number, name with " (MASTER)" for masters, category
// name), with an edit frame below it for adding or editing one account. Its menu and toolbar
// commands print listings of the chart and view or print account details for the current or other
// fiscal years. Commands share two pieces of state. SelectedAccount is set by clicking a row and
// reset to 0 on each LoadGrid. The Adding and Editing flags make conflicting commands ding until
// CloseEditFrame clears them. The AccountCore member is moved with SetID before it is read.
// Multiple-account commands borrow the AccountList picker passed in. The layout is chosen once
// from Settings::BigScreen.
constexpr int HelpContext = 3000;
// Widths of the Number, Name and Category columns, in twips.
constexpr std::array<int, 3> ColumnTwips{1000, 5000, 3000};
constexpr int AccountNameLength = 40; // the Name column's size
// The number of grid rows arrangeNormal sizes the grid for.
constexpr int NormalVisibleRows = 18;
constexpr int DeleteKeepsAbove = 13; // rows kept in view above a deleted account's place

} // namespace

Accounts::Accounts(QWidget *parent, AccountList *picker, const PrintSettings &options)
    : QDialog(parent), Picker(picker), Options(options)
{
    setObjectName(QStringLiteral("Accounts"));
    setWindowTitle(QStringLiteral("Accounts"));
    Account = std::make_unique<AccountCore>();
    Category = std::make_unique<CategoryCore>();
    BigScreen = Settings::BigScreen();

    // Menus come before the toolbar because the toolbar reuses the menu actions. Controls come
    // before the arrangement that places them.
    createMenus();
    createToolbar();
    createControls();
    BigScreen ? arrangeBig() : arrangeNormal();
    AddHelpKey(this, HelpContext);

    // The frame is hidden and the Adding and Editing flags are cleared before the grid is loaded.
    CloseEditFrame();
    LoadGrid(false);
    LoadCategoryList();
    RememberPlace(this, QStringLiteral("Accounts"), BigScreen);
}

Accounts::~Accounts() = default;

// ---- menus, toolbar and controls ----------------------------------------------------

void Accounts::createMenus()
{
    MenuBar = Named(new QMenuBar(this), "MenuBar");
    const auto menu = [this](const char *name, const QString &caption) {
        QMenu *m = Named(MenuBar->addMenu(caption), name);
        // The menu's action gets the same object name as the menu.
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    const auto entry = [](QMenu *m, const char *name, const QString &caption) {
        return Named(m->addAction(caption), name);
    };

    QMenu *mnuFile = menu("mnuFile", QStringLiteral("&File"));
    mnuFilePrintNumeric = entry(mnuFile, "mnuFilePrintNumeric", QStringLiteral("Print &Numeric List of Accounts"));
    mnuFilePrintAlphabetic =
        entry(mnuFile, "mnuFilePrintAlphabetic", QStringLiteral("Print &Alphabetic List of Accounts"));
    mnuFile->addSeparator();
    mnuFileExit = entry(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));

    QMenu *mnuEdit = menu("mnuEdit", QStringLiteral("&Edit"));
    mnuEditNew = entry(mnuEdit, "mnuEditNew", QStringLiteral("&New"));
    mnuEditEdit = entry(mnuEdit, "mnuEditEdit", QStringLiteral("&Edit"));
    mnuEditDelete = entry(mnuEdit, "mnuEditDelete", QStringLiteral("&Delete"));

    QMenu *mnuView = menu("mnuView", QStringLiteral("&View and Print"));
    mnuViewView = entry(mnuView, "mnuViewView", QStringLiteral("&View This Account's Details For This Year"));
    mnuViewPrint = entry(mnuView, "mnuViewPrint", QStringLiteral("&Print This Account's Details For This Year"));
    mnuViewMultiple =
        entry(mnuView, "mnuViewMultiple", QStringLiteral("Print &Multiple Account Details For This Year..."));
    mnuView->addSeparator();
    mnuViewOtherYearsSingle =
        entry(mnuView, "mnuViewOtherYearsSingle", QStringLiteral("View This Account's Details For Other Years..."));
    mnuPrintOtherYearsSingle =
        entry(mnuView, "mnuPrintOtherYearsSingle", QStringLiteral("Print This Account's Details For Other Years..."));
    mnuPrintOtherYearsMultiple = entry(mnuView, "mnuPrintOtherYearsMultiple",
                                       QStringLiteral("Print Multiple Account Details For Other Years..."));

    // Other years only when the ledger holds more than one.
    int firstYear = 0, lastYear = 0;
    // The other-years entries are enabled once, here, from the span of fiscal years the ledger
    // reports. They are not updated while the window stays open.
    const bool otherYears = FiscalYearSpan(firstYear, lastYear) >= 2;
    for (QAction *other : {mnuViewOtherYearsSingle, mnuPrintOtherYearsSingle, mnuPrintOtherYearsMultiple})
        other->setEnabled(otherYears);

    connect(mnuFileExit, &QAction::triggered, this, &Accounts::on_mnuFileExit_triggered);
    connect(mnuEditNew, &QAction::triggered, this, &Accounts::on_mnuEditNew_triggered);
    connect(mnuEditEdit, &QAction::triggered, this, &Accounts::on_mnuEditEdit_triggered);
    connect(mnuEditDelete, &QAction::triggered, this, &Accounts::on_mnuEditDelete_triggered);
    connect(mnuFilePrintNumeric, &QAction::triggered, this, &Accounts::on_mnuFilePrintNumeric_triggered);
    connect(mnuFilePrintAlphabetic, &QAction::triggered, this, &Accounts::on_mnuFilePrintAlphabetic_triggered);
    connect(mnuViewView, &QAction::triggered, this, &Accounts::on_mnuViewView_triggered);
    connect(mnuViewPrint, &QAction::triggered, this, &Accounts::on_mnuViewPrint_triggered);
    connect(mnuViewMultiple, &QAction::triggered, this, &Accounts::on_mnuViewMultiple_triggered);
    connect(mnuViewOtherYearsSingle, &QAction::triggered, this, &Accounts::on_mnuViewOtherYearsSingle_triggered);
    connect(mnuPrintOtherYearsSingle, &QAction::triggered, this, &Accounts::on_mnuPrintOtherYearsSingle_triggered);
    connect(mnuPrintOtherYearsMultiple, &QAction::triggered, this, &Accounts::on_mnuPrintOtherYearsMultiple_triggered);
}

void Accounts::createToolbar()
{
    Toolbar1 = Named(new QToolBar(this), "Toolbar1");
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const std::array<std::pair<const char *, QAction *>, 6> tools{{
        {"New", mnuEditNew},
        {"Edit", mnuEditEdit},
        {"Delete", mnuEditDelete},
        {"View", mnuViewView},
        {"Print", mnuViewPrint},
        {"Multiple", mnuViewMultiple},
    }};
    // Each button runs its menu entry's action, so it is available exactly when the entry is.
    for (const auto &[key, action] : tools) {
        // The toolbar shows text only, so the key becomes the button's caption.
        action->setIconText(QLatin1String(key));
        Toolbar1->addAction(action);
        // Each button is named after its key, for example "Toolbar1_New".
        if (QWidget *button = Toolbar1->widgetForAction(action))
            button->setObjectName(QLatin1String("Toolbar1_") + QLatin1String(key));
    }
}

void Accounts::createControls()
{
    Page = new QWidget(this);
    Grid = Named(new QTableWidget(Page), "Grid");
    Grid->setAccessibleName(QStringLiteral("Accounts"));
    SetUpGrid(Grid, {QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Category")});
    for (int c = 0; c < static_cast<int>(ColumnTwips.size()); ++c)
        Grid->setColumnWidth(c, TwipsToPixels(ColumnTwips[c], this));

    EditFrame = Named(new QGroupBox(Page), "EditFrame");
    NumberBox = Named(new QLineEdit(EditFrame), "NumberBox");
    NameBox = Named(new QLineEdit(EditFrame), "NameBox");
    PlainTextOnly(NameBox);
    LimitCharacters(NameBox, AccountNameLength);
    CategoryList = Named(new QComboBox(EditFrame), "CategoryList");
    NumberLabel = new QLabel(QStringLiteral("Number"), EditFrame);
    NumberLabel->setBuddy(NumberBox);
    NameLabel = new QLabel(QStringLiteral("Name"), EditFrame);
    NameLabel->setBuddy(NameBox);
    CategoryLabel = new QLabel(QStringLiteral("Category"), EditFrame);
    CategoryLabel->setBuddy(CategoryList);
    ReconcilableCheck = Named(new QCheckBox(QStringLiteral("Reconcilable"), EditFrame), "ReconcilableCheck");
    OKButton = PlainButton("OKButton", QStringLiteral("&OK"), EditFrame);
    CancelButton = PlainButton("CancelButton", QStringLiteral("&Cancel"), EditFrame);
    for (QLineEdit *box : {NumberBox, NameBox}) {
        SelectAllOnFocus(box);
        // The filter lets Enter in these boxes move focus on (see eventFilter).
        box->installEventFilter(this);
    }

    // Choosing a row goes through on_Grid_clicked, which records SelectedAccount.
    OnRowChosen(Grid, this, [this](int row) { on_Grid_clicked(row); });
    // Pressing the Number header sorts by number. Pressing Name or Category sorts by name, since
    // any column above 0 counts.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionPressed, this, &Accounts::on_Grid_headerPressed);
    // A double click shows the account's details.
    connect(Grid, &QTableWidget::cellDoubleClicked, mnuViewView, &QAction::trigger);
    connect(CategoryList, &QComboBox::activated, this, &Accounts::on_CategoryList_activated);
    connect(OKButton, &QPushButton::clicked, this, &Accounts::on_OKButton_clicked);
    connect(CancelButton, &QPushButton::clicked, this, &Accounts::on_CancelButton_clicked);
}

// Our own layout: the grid shows 18 rows, the edit frame keeps its place below it.
void Accounts::arrangeNormal()
{
    auto *frame = new QGridLayout(EditFrame);
    frame->addWidget(NumberLabel, 0, 0);
    frame->addWidget(NameLabel, 0, 1);
    frame->addWidget(CategoryLabel, 0, 2);
    frame->addWidget(NumberBox, 1, 0);
    frame->addWidget(NameBox, 1, 1);
    frame->addWidget(CategoryList, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ReconcilableCheck);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    frame->addLayout(buttons, 2, 0, 1, 3);
    frame->setColumnMinimumWidth(0, TwipsToPixels(1000, this));
    frame->setColumnStretch(1, 1);
    frame->setColumnMinimumWidth(2, TwipsToPixels(2430, this));
    // The frame keeps its space while hidden, so the grid does not change size when editing starts
    // or ends.
    QSizePolicy keep = EditFrame->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    EditFrame->setSizePolicy(keep);

    // The minimum width is both frame borders, a scroll bar and the three column widths. The
    // height is both borders, the header and 18 default rows.
    int width = Grid->frameWidth() * 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int twips : ColumnTwips)
        width += TwipsToPixels(twips, this);
    const int height = Grid->frameWidth() * 2 + Grid->horizontalHeader()->sizeHint().height() +
                       NormalVisibleRows * Grid->verticalHeader()->defaultSectionSize();
    Grid->setMinimumSize(width, height);
    // The window may be widened and maximised: the names take the extra width.
    Grid->horizontalHeader()->setStretchLastSection(false);
    // Only the Name column stretches, so extra window width goes to the names.
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *page = new QVBoxLayout(Page);
    page->addWidget(Grid, 1);
    page->addWidget(EditFrame);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->setMenuBar(MenuBar);
    window->addWidget(Toolbar1);
    window->addWidget(Page, 1);
}

// The large layout: every control at its place in twips. The window's own frame, title and
// menu bar lie outside the page, which is as large as the controls need.
void Accounts::arrangeBig()
{
    const auto tw = [this](int twips) { return TwipsToPixels(twips, this); };
    // left, top, width, height; never lower than the control needs for its font
    const auto place = [&tw](QWidget *w, int left, int top, int width, int height) {
        // The height is never below the widget's minimumSizeHint, so large fonts are not clipped.
        w->setGeometry(tw(left), tw(top), tw(width), std::max(tw(height), w->minimumSizeHint().height()));
    };
    // A label stands just above its box, as tall as its font needs.
    const auto placeLabel = [&tw](QLabel *label, int left, int width, const QWidget *box) {
        const int height = label->sizeHint().height();
        label->setGeometry(tw(left), box->y() - height, std::max(tw(width), label->sizeHint().width()), height);
    };

    // The twips were laid out for an 8 point font, as the main window's large layout is; its
    // rows are tight enough for the grid's 26 at once.
    QFont small = font();
    small.setPointSize(8);
    Page->setFont(small);
    Grid->horizontalHeader()->setFont(small);
    // Row height is the font's height plus 3 pixels, and that is also the minimum, so rows cannot
    // grow past it.
    const int rowHeight = QFontMetrics(small).height() + 3;
    Grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    Grid->verticalHeader()->setDefaultSectionSize(rowHeight);

    constexpr int PageWidth = 9555;  // the window's 9675 less its frame
    constexpr int PageHeight = 8415; // the edit frame's bottom and a margin
    Page->setFixedSize(tw(PageWidth), tw(PageHeight));
    // Reparented into the page, the toolbar is placed by geometry like the other controls instead
    // of by the window layout.
    Toolbar1->setParent(Page);
    place(Toolbar1, 0, 0, PageWidth, 420);
    place(Grid, 135, 435, 9330, 6555);
    place(EditFrame, 135, 6975, 9315, 1365);
    place(NumberBox, 450, 480, 870, 300);
    place(NameBox, 1500, 480, 4740, 300);
    place(CategoryList, 6480, 480, 2430, 300);
    place(ReconcilableCheck, 450, 930, 1305, 225);
    ReconcilableCheck->resize(std::max(ReconcilableCheck->width(), ReconcilableCheck->sizeHint().width()),
                              ReconcilableCheck->height()); // its caption in full
    place(OKButton, 3817, 870, 885, 300);
    place(CancelButton, 4882, 870, 885, 300);
    // placeLabel reads the box's y(), so the boxes must be placed before their labels.
    placeLabel(NumberLabel, 450, 555, NumberBox);
    placeLabel(NameLabel, 1485, 660, NameBox);
    placeLabel(CategoryLabel, 6480, 1440, CategoryList);

    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->setMenuBar(MenuBar);
    window->addWidget(Page);
    // The fixed-size constraint makes the window take the page's size and stop the user from
    // resizing it.
    window->setSizeConstraint(QLayout::SetFixedSize);
}

// ---- the grid -------------------------------------------------------------------------

void Accounts::LoadGrid(bool byName)
{
    ClearGrid(Grid);
    if (Account->Records() > 0) {
        // Category names are read once into a map. An account whose category is missing gets an
        // empty cell.
        QHash<int, QString> categoryNames;
        if (Category->FirstRecord()) {
            do
                categoryNames.insert(Category->ID(), Category->Name());
            while (Category->MoveUp());
        }
        Account->SetIndex(byName ? QStringLiteral("Name") : QStringLiteral("Number"));
        // The do-while relies on the Records() check above, which guarantees a first record.
        Account->FirstRecord();
        do {
            QString name = Account->Name();
            if (Account->Master())
                name += QStringLiteral(" (MASTER)");
            AddGridRow(Grid, {AccountNumberText(Account->Number()), name, categoryNames.value(Account->Category())},
                       Account->ID());
        } while (Account->MoveUp(false));
        // The blocker keeps setting the current cell from firing the grid's signals, so
        // SelectedAccount stays at 0.
        const QSignalBlocker quiet(Grid);
        Grid->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    }
    // Every reload clears the choice, so Edit and Delete ask for a fresh click.
    SelectedAccount = 0;
}

void Accounts::on_Grid_headerPressed(int column)
{
    LoadGrid(column > 0);
}

void Accounts::on_Grid_clicked(int row)
{
    HighlightRow(Grid, row);
    Account->SetID(GridRowId(Grid, row));
    // Only a positive ID replaces SelectedAccount. The click also closes the edit frame and drops
    // any unsaved input.
    if (Account->ID() > 0)
        SelectedAccount = Account->ID();
    CloseEditFrame();
}

void Accounts::LoadCategoryList()
{
    CategoryList->clear();
    if (Category->FirstRecord()) {
        do
            CategoryList->addItem(Category->Name(), Category->ID());
        while (Category->MoveUp());
    }
    // A new account starts in the last category listed.
    CategoryList->setCurrentIndex(CategoryList->count() - 1);
}

void Accounts::selectCategory(int id)
{
    // An ID not in the list gives index -1, which leaves the combo with no entry chosen.
    CategoryList->setCurrentIndex(CategoryList->findData(id));
}

bool Accounts::CheckSelection()
{
    if (SelectedAccount == 0) {
        Inform(QStringLiteral("You must select an account"));
        return false;
    }
    return true;
}

void Accounts::CloseEditFrame()
{
    NumberBox->clear();
    NameBox->clear();
    Adding = false;
    Editing = false;
    ReconcilableCheck->setChecked(false);
    EditFrame->hide();
}

// ---- commands ---------------------------------------------------------------------------

void Accounts::on_mnuFileExit_triggered()
{
    close();
}

void Accounts::on_mnuEditNew_triggered()
{
    // New is refused while the frame is open for either adding or editing.
    if (Adding || Editing) {
        Ding();
        return;
    }
    EditFrame->setTitle(QStringLiteral("New Account"));
    EditFrame->show();
    Adding = true;
    NumberBox->setFocus();
}

void Accounts::on_mnuEditEdit_triggered()
{
    if (Account->Records() == 0)
        return;
    // Edit dings while adding, but while already editing it refills the frame with the selected
    // account.
    if (Adding) {
        Ding();
        return;
    }
    if (!CheckSelection())
        return;
    Account->SetID(SelectedAccount);
    NumberBox->setText(AccountNumberText(Account->Number()));
    NameBox->setText(Account->Name());
    ReconcilableCheck->setChecked(Account->Reconcilable());
    selectCategory(Account->Category());
    EditFrame->setTitle(QStringLiteral("Editing"));
    EditFrame->show();
    Editing = true;
}

void Accounts::on_CategoryList_activated(int index)
{
    if (!Editing)
        return;
    Account->SetID(SelectedAccount);
    // Masters, and choosing the account's current category, need no check.
    if (Account->Master() || CategoryList->itemData(index).toInt() == Account->Category())
        return;
    const int transactions = Account->Transactions();
    // An account with transactions gets its category restored. For example, with 3 transactions
    // the message begins "3 transactions are associated".
    if (transactions > 0) {
        Inform(QString::number(transactions) + QStringLiteral(" transactions are associated with this account. ") +
               QStringLiteral("Can't change the category while there are associated") +
               QStringLiteral(" transactions."));
        selectCategory(Account->Category());
    }
}

void Accounts::on_OKButton_clicked()
{
    AccountRecord record;
    // Only an edit carries the existing ID and Master flag. A new account's record leaves them at
    // their defaults.
    if (Editing) {
        Account->SetID(SelectedAccount);
        record.ID = Account->ID();
        record.Master = Account->Master();
    }
    // Only the leading number of the box's text is taken as the account number.
    record.Number = LeadingNumber<float>(NumberBox->text());
    record.Name = NameBox->text();
    record.Category = CategoryList->currentData().toInt();
    record.Reconcilable = ReconcilableCheck->isChecked();
    int saved = 0;
    // A failure inside RunCommand, or a returned ID of 0, leaves the frame open with the user's
    // input for another try.
    if (!RunCommand([&] { saved = Account->SaveAccount(record, Editing); }) || saved == 0)
        return;

    SelectedAccount = 0;
    CloseEditFrame();
    LoadGrid(false);
    // Bring the saved account into view as the bottom row, unless it is on the first screen.
    const int row = GridRowOf(Grid, saved);
    if (row < 0)
        return;
    const int visible = VisibleRows(Grid);
    // The saved account is scrolled in as the bottom visible row. For example, with 18 visible
    // rows, row 30 scrolls the top to 13. Row 10, or a grid that fits on one screen, stays at the
    // top.
    ScrollToTop(Grid, Grid->rowCount() <= visible || row < visible ? 0 : row - visible + 1);
    HighlightRow(Grid, row);
}

void Accounts::on_CancelButton_clicked()
{
    CloseEditFrame();
}

void Accounts::on_mnuEditDelete_triggered()
{
    if (Account->Records() == 0)
        return;
    if (Adding || Editing) {
        Ding();
        return;
    }
    if (!CheckSelection())
        return;
    // The account's row, or 0 when it is not found, and a top that keeps up to 13 rows above it.
    // Row 40 gives top 27.
    const int row = std::max(0, GridRowOf(Grid, SelectedAccount));
    const int top = std::max(0, row - DeleteKeepsAbove);
    Account->SetID(SelectedAccount);
    bool deleted = false;
    RunCommand([this, &deleted] { deleted = Account->DeleteRecord(); });
    // A refusal or a No leaves the list as it was: the same account chosen, the same rows
    // under the pointer, so the next Delete is aimed where the user aimed.
    if (!deleted)
        return;
    LoadGrid(false);
    if (top > 0)
        ScrollToTop(Grid, top);
    // After the reload, the same row holds the account that followed the deleted one. When the
    // last account was deleted, the row is past the end and nothing is highlighted.
    if (row < Grid->rowCount())
        HighlightRow(Grid, row);
}

// Enter in the number box goes on to the name, in the name box on to the category.
bool Accounts::eventFilter(QObject *watched, QEvent *event)
{
    if (IsEnterKey(event)) {
        if (watched == NumberBox) {
            NameBox->setFocus();
            return true;
        }
        if (watched == NameBox) {
            CategoryList->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- listings and account details ----------------------------------------------------------

bool Accounts::ReadyToReport()
{
    // An empty chart does nothing silently. An open edit frame dings.
    if (Account->Records() == 0)
        return false;
    if (Adding || Editing) {
        Ding();
        return false;
    }
    return true;
}

int Accounts::DetailAccount()
{
    if (!ReadyToReport() || !CheckSelection())
        return 0;
    Account->SetID(SelectedAccount);
    // Masters and the profit and loss account have no details to show, so they ding.
    if (Account->Master() || SelectedAccount == ControlCore().PLAccount()) {
        Ding();
        return 0;
    }
    return SelectedAccount;
}

ReportDates Accounts::ThisYear() const
{
    QDate last;
    // GetFYStart fills last and returns the year's first date, which fills both of the first two
    // fields.
    const QDate first = ControlCore().GetFYStart(last, 0);
    return {first, first, last};
}

std::optional<ReportDates> Accounts::OtherYears()
{
    Years window(this);
    window.exec();
    // An invalid first date from Years is treated as no choice, and the command stops.
    if (!window.FirstDate().isValid())
        return std::nullopt;
    return ReportDates{window.FirstDate(), window.FirstDate(), window.LastDate()};
}

void Accounts::ViewDetails(int account, const ReportDates &dates)
{
    ShowPreview(Options, ReportChoice{ReportKind::AccountRecapitulation, dates, false, false, account}, this);
}

// One job, each account after the other.
void Accounts::PrintDetails(const QList<int> &accounts, const ReportDates &dates)
{
    if (accounts.isEmpty())
        return;
    // A single account goes through PrintReport. Several accounts share one PrintDocument job
    // named from the period's last date in ISO form.
    if (accounts.size() == 1) {
        PrintReport(this, Options, ReportChoice{ReportKind::AccountRecapitulation, dates, false, false, accounts[0]});
        return;
    }
    PrintDocument(this, Options, QStringLiteral("Account Details"),
                  QStringLiteral("Account Details ") + dates.last.toString(Qt::ISODate) + QStringLiteral(".pdf"),
                  [&](PrintJob &job) {
                      // The ledger is obtained once for the whole job.
                      const auto db = RequireLedger();
                      for (int id : accounts)
                          PrintAccountRecapitulation(job, db, id, dates.first, dates.last, false);
                  });
}

// The picker with its select-all button for the time it is shown.
QList<int> Accounts::PickAccounts()
{
    if (!Picker) {
        Ding();
        return {};
    }
    Picker->ShowSelectAll(true);
    // The result of exec is not read. A cancel clears the marks, so SelectedAccounts comes back
    // empty.
    Picker->exec();
    // Select All is hidden again so other users of the shared picker do not see it.
    Picker->ShowSelectAll(false);
    return Picker->SelectedAccounts();
}

void Accounts::PrintListing(ReportKind kind)
{
    if (!ReadyToReport())
        return;
    // Listings take no dates and no account, so both are left empty or 0.
    PrintReport(this, Options, ReportChoice{kind, {}, false, false, 0});
}

void Accounts::on_mnuFilePrintNumeric_triggered()
{
    PrintListing(ReportKind::NumericListing);
}

void Accounts::on_mnuFilePrintAlphabetic_triggered()
{
    PrintListing(ReportKind::AlphabeticListing);
}

void Accounts::on_mnuViewView_triggered()
{
    if (const int account = DetailAccount())
        ViewDetails(account, ThisYear());
}

void Accounts::on_mnuViewPrint_triggered()
{
    if (const int account = DetailAccount())
        PrintDetails({account}, ThisYear());
}

void Accounts::on_mnuViewMultiple_triggered()
{
    // An empty pick prints nothing, because PrintDetails returns on an empty list.
    if (ReadyToReport())
        PrintDetails(PickAccounts(), ThisYear());
}

void Accounts::on_mnuViewOtherYearsSingle_triggered()
{
    if (const int account = DetailAccount()) {
        if (const auto dates = OtherYears())
            ViewDetails(account, *dates);
    }
}

void Accounts::on_mnuPrintOtherYearsSingle_triggered()
{
    if (const int account = DetailAccount()) {
        if (const auto dates = OtherYears())
            PrintDetails({account}, *dates);
    }
}

void Accounts::on_mnuPrintOtherYearsMultiple_triggered()
{
    if (!ReadyToReport())
        return;
    // Accounts are picked before the years are asked for, so a cancelled pick never opens the
    // Years dialog.
    const QList<int> accounts = PickAccounts();
    if (accounts.isEmpty())
        return;
    if (const auto dates = OtherYears())
        PrintDetails(accounts, *dates);
}

} // namespace tarvo
