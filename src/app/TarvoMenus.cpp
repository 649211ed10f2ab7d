// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, toolbar and the two layouts of its toolbar row.
#include "app/Tarvo.h"
#include "journal/VoucherForm.h"
#include "journal/VoucherLayouts.h"
#include "ledger/ControlCore.h"
#include "shell/About.h"
#include "shell/Help.h"
#include "shell/Settings.h"
#include "shell/WidgetUtil.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolBar>
#include <array>

namespace tarvo {

namespace {

// The menu entries of the journals, in the journal table's order.
constexpr std::array<const char *, 5> JournalEntries{"mnuJournalGeneral", "mnuJournalChecks", "mnuJournalCash",
                                                     "mnuJournalCredit", "mnuJournalSales"};

// The toolbar's pictures are drawn for this program as small SVGs; rendered here at the
// sizes a toolbar asks for, so they stay sharp on any screen.
QIcon toolbarIcon(const QString &key)
{
    // The key is lowercased to name a resource, so "Accounts" is drawn from
    // ":/icons/toolbar/accounts.svg".
    QSvgRenderer renderer(QStringLiteral(":/icons/toolbar/%1.svg").arg(key.toLower()));
    QIcon icon;
    // A missing or unreadable picture gives a null icon, and the action keeps only its text.
    if (!renderer.isValid())
        return icon;
    // One pixmap per size lets QIcon choose the nearest one for whatever icon size a toolbar or
    // style asks for, instead of scaling a single bitmap.
    for (int size : {16, 20, 24, 32, 40, 48}) {
        QPixmap pixmap(size, size);
        // A new QPixmap's contents are undefined, so it is cleared to transparent before the
        // picture is drawn over it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // With no target rectangle the whole SVG is scaled to fill the pixmap, so a 48-pixel pass
        // draws it 48 by 48.
        renderer.render(&painter);
        // Painting is finished before the pixmap is handed to the icon, so the icon gets the
        // completed picture.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// ---- menus and toolbar --------------------------------------------------------------

QMenu *Tarvo::addMenu(QMenu *parent, const char *name, const QString &caption, int helpContext)
{
    // A null parent makes a top-level menu on the menu bar; otherwise the menu becomes a submenu
    // of parent.
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    // The menu's own action is the entry its parent or the menu bar shows, so it carries the name
    // and the help context as well, even when the context is 0.
    menu->menuAction()->setObjectName(QLatin1String(name));
    menu->menuAction()->setProperty(HelpContextProperty, helpContext);
    // Every menu routes its events through Tarvo::eventFilter.
    menu->installEventFilter(this);
    return menu;
}

// Entries whose commands are not part of the program yet stay unavailable; AddCommand
// makes the others follow the state.
QAction *Tarvo::addEntry(QMenu *menu, const char *name, const QString &caption, int helpContext)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    // Unlike addMenu, a context of 0 or less leaves the property unset.
    if (helpContext > 0)
        action->setProperty(HelpContextProperty, helpContext);
    // Every entry starts disabled; only those passed to AddCommand are enabled afterwards, by
    // UpdateCommands.
    action->setEnabled(false);
    return action;
}

QAction *Tarvo::entry(const char *name) const
{
    // findChild searches the menu bar's children recursively, which includes the menus made by
    // addMenu and their actions, and returns null when no action has that name.
    return menuBar()->findChild<QAction *>(QLatin1String(name));
}

void Tarvo::createMenus()
{
    // Menus and entries are all created before any AddCommand call, since AddCommand receives the
    // created actions; createToolbar then finds these entries by name, so it must run after this.
    QMenu *file = addMenu(nullptr, "mnuFile", QStringLiteral("&File"), 0);
    QAction *open = addEntry(file, "mnuFileOpen", QStringLiteral("&Open Ledger..."), 500);
    QAction *backUp = addEntry(file, "mnuFileBackup", QStringLiteral("&Back Up..."), 6100);
    file->addSeparator();
    QAction *accounts = addEntry(file, "mnuFileAccounts", QStringLiteral("&Accounts..."), 3000);
    QAction *reports = addEntry(file, "mnuFileReports", QStringLiteral("&Reports..."), 4000);
    QAction *reconcile = addEntry(file, "mnuFileReconcile", QStringLiteral("Reco&ncile..."), 7000);
    file->addSeparator();
    QMenu *setup = addMenu(file, "mnuFileSetup", QStringLiteral("&Setup"), 100);
    QAction *newLedger = addEntry(setup, "mnuFileSetupNewLedger", QStringLiteral("New &Ledger..."), 400);
    QAction *compact = addEntry(setup, "mnuFileSetupCompact", QStringLiteral("Co&mpact Ledger"), 6300);
    QMenu *database = addMenu(setup, "mnuSetupDatabase", QStringLiteral("Manage Data&base"), 0);
    QAction *merge = addEntry(database, "mnuFileSetupDatabaseMerge", QStringLiteral("&Merge Database File..."), 5100);
    QAction *closeYear =
        addEntry(database, "mnuFileSetupDatabaseExtract", QStringLiteral("&Close Year To Database File..."), 5000);
    setup->addSeparator();
    QAction *lookupList = addEntry(setup, "mnuSetupLookupList", QStringLiteral("Edit A&uto Complete  List..."), 6500);
    QAction *password = addEntry(setup, "mnuSetupPassword", QStringLiteral("Set Pass&word..."), 6200);
    QAction *printer = addEntry(setup, "mnuFileSetupPrinter", QStringLiteral("Select &Printer..."), 300);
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
    // The recent entries are placeholders with empty captions, named from 1, so i = 0 gives
    // "mnuFileRecent1"; ShowRecentLedgers fills them in further down.
    for (int i = 0; i < Settings::RecentLimit; ++i) {
        const QByteArray name = "mnuFileRecent" + QByteArray::number(i + 1);
        RecentEntries << addEntry(file, name.constData(), QString(), 0);
    }
    // The separator after the recent list is kept in a member so the code that shows the list can
    // reach it later.
    RecentSeparator = file->addSeparator();
    // The recent ledgers' folders show as tool tips.
    file->setToolTipsVisible(true);
    QAction *exit = addEntry(file, "mnuFileExit", QStringLiteral("E&xit"), 1000);

    QMenu *journal = addMenu(nullptr, "mnuJournal", QStringLiteral("&Journal"), 1400);
    const std::array<const char *, 5> captions{"&General Journal", "&Check Register", "Cas&h Journal",
                                               "Credit C&ard Journal", "&Sales Journal"};
    // JournalEntries, captions and JournalChoices are five long, so the journal table must have no
    // more than five rows. Help contexts step by ten: i = 2 gives 1430.
    for (std::size_t i = 0; i < JournalKinds().size(); ++i) {
        QAction *choice = addEntry(journal, JournalEntries[i], QLatin1String(captions[i]), 1410 + 10 * int(i));
        JournalChoices[i] = choice;
        const JournalMode mode = JournalKinds()[i].Mode;
        // The special journals are offered once their default account is set.
        choice->setVisible(mode == JournalMode::General);
        // mode is captured by value, so each entry enters its own journal; form_ is read only when
        // the command runs, so it must be set by then.
        AddCommand(choice, Availability::Ready, [this, mode] { form_->EnterJournal(mode); });
    }
    journal->addSeparator();
    QAction *edit = addEntry(journal, "mnuJournalEdit", QStringLiteral("&Edit Voucher"), 1300);
    QAction *reverse = addEntry(journal, "mnuJournalReverse", QStringLiteral("&Reverse Voucher"), 0);
    QAction *remove = addEntry(journal, "mnuJournalDelete", QStringLiteral("&Delete Voucher"), 0);
    // Delete Voucher starts hidden and is available only while a posted voucher is being edited.
    remove->setVisible(false);

    QMenu *help = addMenu(nullptr, "mnuHelp", QStringLiteral("&Help"), 1000);
    QAction *helpTopics = addEntry(help, "mnuHelpHelp", QStringLiteral("Tarvo Help &Topics..."), 8200);
    help->addSeparator();
    QAction *support = addEntry(help, "mnuHelpTechSupport", QStringLiteral("&Technical Support..."), 9000);
    QAction *readMe = addEntry(help, "mnuHelpReadMe", QStringLiteral("&Read Me..."), 8000);
    help->addSeparator();
    QAction *about = addEntry(help, "mnuHelpAbout", QStringLiteral("&About Tarvo"), 8200);

    // These entries show a check mark; the toolbar's Edit button shares its action, so it shows as
    // pressed along with it.
    for (QAction *toggle :
         {largeScreens, todaysDate, autoComplete, descriptionBox, altPosting, altTransaction, altReports, edit})
        toggle->setCheckable(true);

    using A = Availability;
    AddCommand(open, A::Always, [this] { OpenLedgerCommand(); });
    // i is captured by value, so each recent entry opens the ledger at its own index.
    for (int i = 0; i < RecentEntries.size(); ++i)
        AddCommand(RecentEntries[i], A::Always, [this, i] { OpenRecentLedgerCommand(i); });
    // Called only once the recent entries exist and have their commands.
    ShowRecentLedgers();
    AddCommand(newLedger, A::Always, [this] { NewLedgerCommand(); });
    AddCommand(exit, A::Always, [this] { close(); });
    AddCommand(accounts, A::Ready, [this] { AccountsCommand(); });
    AddCommand(reports, A::Reportable, [this] { ReportsCommand(); });
    AddCommand(printer, A::Always, [this] { PrinterCommand(); });
    AddCommand(categories, A::Ready, [this] { CategoriesCommand(); });
    AddCommand(defaults, A::Ready, [this] { DefaultsCommand(); });
    AddCommand(reconcile, A::Ready, [this] { ReconcileCommand(); });
    AddCommand(merge, A::Ready, [this] { MergeCommand(); });
    AddCommand(closeYear, A::Ready, [this] { CloseYearCommand(); });
    AddCommand(backUp, A::Ready, [this] { BackupCommand(); });
    AddCommand(compact, A::Ready, [this] { CompactCommand(); });
    AddCommand(password, A::Ready, [this] { PasswordCommand(); });
    AddCommand(lookupList, A::AutoComplete, [this] { LookupListCommand(); });
    // These four switches are settings of the program, named by key, and stay available with no
    // ledger; the three below are options of the attached ledger.
    AddCommand(largeScreens, A::Always, [this, largeScreens] { ToggleSetting(largeScreens, "BigScreen"); });
    AddCommand(altPosting, A::Always, [this, altPosting] { ToggleSetting(altPosting, "AltPosting"); });
    AddCommand(altTransaction, A::Always, [this, altTransaction] { ToggleSetting(altTransaction, "AltTransaction"); });
    AddCommand(altReports, A::Always, [this, altReports] { ToggleSetting(altReports, "AltReports"); });
    AddCommand(todaysDate, A::Attached, [this, todaysDate] {
        ToggleLedgerOption(todaysDate, &ControlCore::UseTodaysDate, &ControlCore::SetUseTodaysDate);
    });
    AddCommand(autoComplete, A::Attached, [this, autoComplete] {
        ToggleLedgerOption(autoComplete, &ControlCore::AutoComplete, &ControlCore::SetAutoComplete);
        // Edit Auto Complete List is available only while Auto Complete is on, so every entry is
        // re-enabled for the new state straight after the toggle.
        UpdateCommands();
    });
    AddCommand(descriptionBox, A::Attached, [this, descriptionBox] {
        ToggleLedgerOption(descriptionBox, &ControlCore::EnterDescriptionBox, &ControlCore::SetEnterDescriptionBox);
        // The voucher area reads the ledger options again so the description box follows the new
        // choice.
        form_->ShowLedgerOptions();
    });
    AddCommand(edit, A::Attached, [this] { EditVoucherCommand(); });
    AddCommand(reverse, A::Attached, [this] { form_->ReverseVoucher(); });
    AddCommand(remove, A::Editing, [this] { form_->DeleteVoucher(); });
    AddCommand(helpTopics, A::Always, [this] { ShowHelpContents(this); });
    AddCommand(support, A::Always, [this] { ShowHelpContext(this, 9000); });
    AddCommand(readMe, A::Always, [this] { ShowHelpContext(this, 8000); });
    AddCommand(about, A::Always, [this] {
        // The About window is modal and lives on the stack only for the exec call.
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
    // 20 by 20 is one of the sizes toolbarIcon renders, so the buttons use a drawn pixmap without
    // scaling.
    Toolbar1->setIconSize(QSize(20, 20));
    struct Tool {
        const char *key;
        const char *tip;
        const char *entry;
    };
    // Each entry name must match one given in createMenus; the lookup below uses the result
    // without checking it.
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
        // The icon text is also the key, so the Accounts button's icon text is "Accounts".
        action->setIconText(key);
        action->setToolTip(QLatin1String(tool.tip));
        action->setIcon(toolbarIcon(key));
        // The icon is hidden in the menus, so the menu entry stays plain text while the button
        // shows only the picture.
        action->setIconVisibleInMenu(false);
        Toolbar1->addAction(action);
        // The button gets a name of its own, for example "Toolbar1_Accounts".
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
    // The spacer is 240 twips wide, a sixth of an inch, before the name and state boxes.
    spacer->setFixedWidth(TwipsToPixels(240, this));
    Toolbar1->addWidget(spacer);
    QLabel *stateBox = form_->StateBox();
    // Places off the toolbar row belong to the voucher area. A place whose control name differs
    // from LedgerNameBox's is taken to be the state box.
    for (const TwipPlace &place : layout.Places) {
        if (!OnToolbarRow(place))
            continue;
        QWidget *w = QLatin1String(place.Control) == LedgerNameBox->objectName() ? LedgerNameBox : stateBox;
        w->setMinimumWidth(TwipsToPixels(place.Width, this));
    }
    LedgerNameBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The state box is held at its minimum width while the ledger name expands, so the name takes
    // whatever width the row has left.
    stateBox->setFixedWidth(stateBox->minimumWidth());
    Toolbar1->addWidget(LedgerNameBox);
    Toolbar1->addWidget(stateBox);
    form_->ArrangeNormal(layout);
    // The window is sized from the layout's own twip figures.
    resize(TwipsToPixels(layout.WindowWidth, this), TwipsToPixels(layout.WindowHeight, this));
}

void Tarvo::arrangeBig()
{
    const VoucherLayout &layout = BigLayout;
    QLabel *stateBox = form_->StateBox();
    QFont small = font();
    // The large layout sets both boxes in 8-point type, the state box in bold.
    small.setPointSize(8);
    LedgerNameBox->setFont(small);
    QFont bold = small;
    bold.setBold(true);
    stateBox->setFont(bold);
    // The toolbar row's height is fixed from the layout, because the two boxes below are placed
    // inside it by absolute geometry rather than added as toolbar widgets.
    Toolbar1->setFixedHeight(TwipsToPixels(layout.ToolbarHeight, this));
    for (const TwipPlace &place : layout.Places) {
        if (!OnToolbarRow(place))
            continue;
        QWidget *w = QLatin1String(place.Control) == LedgerNameBox->objectName() ? LedgerNameBox : stateBox;
        // Changing a widget's parent hides it, so show() is called after it is placed.
        w->setParent(Toolbar1);
        w->setGeometry(TwipsToPixels(place.Left, this), TwipsToPixels(place.Top, this),
                       TwipsToPixels(place.Width, this), TwipsToPixels(place.Height, this));
        w->show();
    }
    form_->ArrangeBig(layout);
    // The height is the sum of the menu bar's hint, the toolbar row and the voucher area's
    // minimum; the width is the voucher area's minimum.
    resize(form_->minimumWidth(), menuBar()->sizeHint().height() + Toolbar1->height() + form_->minimumHeight());
}

} // namespace tarvo
