// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Tarvo.h"
#include "journal/VoucherLayouts.h"
#include "shell/DatePicker.h"
#include "shell/Help.h"
#include "shell/Settings.h"
#include "shell/WidgetUtil.h"
#include "support/ModalHelper.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace tarvo;

namespace {

// A fresh settings store, the scripted interface, and the main window after its start-up.
class MainWindow : public ::testing::Test {
protected:
    // Declared first, so it is built before the window and destroyed after it; every setting a
    // test saves before start() goes into this store.
    test::TestEnvironment env;
    // StartsWithTitleEmptyVoucherAreaAndNoLedger reads its messages() to prove that start-up shows
    // no message.
    test::ScriptedUserInterface ui;
    // Held by pointer so that ReopensWhereItWasLeftInItsLayout can destroy the window and call
    // start() again for a second one.
    std::unique_ptr<Tarvo> window;

    // Tests that depend on stored settings save them before calling this, because the window is
    // expected to pick them up while load() runs.
    void start()
    {
        window = std::make_unique<Tarvo>();
        ASSERT_TRUE(window->load());
    }
    // findChild searches all descendants by object name, not only direct children. A missing child
    // is a non-fatal failure that still returns null, so callers that go on to use the pointer
    // first guard it with ASSERT_TRUE.
    template <typename T = QWidget> T *child(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    // Menu entries, toggles and menu titles are all looked up as QAction objects under their
    // object names.
    QAction *entry(const QString &name) const { return child<QAction>(name); }
};

// Used for controls whose caption comes from a neighbouring label rather than from their own text;
// gives an empty string when Qt has no accessible interface for the widget.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

TEST_F(MainWindow, StartsWithTitleEmptyVoucherAreaAndNoLedger)
{
    start();
    EXPECT_EQ(window->windowTitle(), "Tarvo");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(child<QLabel>("LedgerNameBox")->text(), "");
    EXPECT_EQ(child<QLabel>("StateBox")->text(), "");
    // The check register frame exists from the start but stays hidden.
    EXPECT_FALSE(child("CheckFrame")->isVisible());
    // Spin is checked by its Qt base class name, so any spin box subclass passes, yet it must not
    // be visible at start-up.
    EXPECT_TRUE(child("Spin")->inherits("QAbstractSpinBox"));
    EXPECT_FALSE(child("Spin")->isVisible());
    EXPECT_EQ(child<QTableWidget>("Grid")->rowCount(), 0);
    // The one action expected on the date box is its calendar button; the streamed text only
    // labels a failure.
    EXPECT_TRUE(child<DatePicker>("DateBox")->actions().size() == 1) << "the calendar button";
    EXPECT_TRUE(ui.messages().empty());
}

// One row of the controls table; kind is matched through Qt's meta-object inheritance, so classes
// in a namespace need the full name, as in tarvo::DatePicker.
struct Control {
    const char *name;
    const char *kind;
    const char *caption; // the box's label, or the button's or frame's own caption
};

// Mixes the started-window fixture with one Control per instantiated case.
class MainWindowControls : public MainWindow, public ::testing::WithParamInterface<Control> {};

TEST_P(MainWindowControls, ExistUnderTheirNamesWithTheirCaptions)
{
    start();
    const Control c = GetParam();
    QWidget *widget = child(c.name);
    ASSERT_TRUE(widget);
    // On failure the actual class name is printed, so a wrong widget type is easy to spot.
    EXPECT_TRUE(widget->inherits(c.kind)) << widget->metaObject()->className();
    // The two small buttons beside their boxes show a sign and carry their caption as name.
    if (auto *button = qobject_cast<QPushButton *>(widget))
        EXPECT_EQ(button->accessibleName().isEmpty() ? button->text() : button->accessibleName(), c.caption);
    else if (auto *frame = qobject_cast<QGroupBox *>(widget))
        EXPECT_EQ(frame->title(), c.caption);
    else
        EXPECT_EQ(accessibleName(widget).toStdString(), c.caption); // named by its label
}

// Button captions keep their ampersand mnemonic marks, because they are compared with
// QPushButton::text() as it is.
INSTANTIATE_TEST_SUITE_P(
    Voucher, MainWindowControls,
    ::testing::Values(
        Control{"DateBox", "tarvo::DatePicker", "Date"}, Control{"VoucherNumberBox", "QLineEdit", "Voucher No."},
        Control{"HeadingDescriptionBox", "QLineEdit", "Voucher Description"},
        Control{"FolioBox", "QLineEdit", "Folio / Check No."},
        Control{"FolioIncrementButton", "QPushButton", "Increment Number"},
        Control{"AccountBox", "QLineEdit", "Account"}, Control{"AccountSearchButton", "QPushButton", "Account List"},
        Control{"CurrentDescriptionBox", "QLineEdit", "Transaction Description"},
        Control{"DebitBox", "QLineEdit", "Debit"}, Control{"CreditBox", "QLineEdit", "Credit"},
        Control{"EnterButton", "QPushButton", "&Enter Transaction"},
        Control{"CancelButton", "QPushButton", "&Cancel Voucher"},
        Control{"DeleteButton", "QPushButton", "&Delete Transaction"},
        Control{"FinishButton", "QPushButton", "Finish &Voucher"}, Control{"Frame1", "QGroupBox", "Voucher"},
        Control{"Frame2", "QGroupBox", "Transaction"}, Control{"CheckFrame", "QGroupBox", "Check Register"},
        Control{"DepositButton", "QPushButton", "Dep&osit"}, Control{"BalanceBox", "QLabel", "Balance"}));

// The bool parameter chooses between the big and the normal voucher layout.
class MainWindowLayout : public MainWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(MainWindowLayout, GridColumnsAndAWindowThatFitsA1366By768Screen)
{
    const bool big = GetParam();
    // The normal case stores lower-case "true" rather than nothing, so a near-miss value is also
    // tested.
    Settings::Save(Settings::SettingsSection, "BigScreen", big ? "True" : "true");
    start();
    // The expected column widths come from the same layout table the window is built from.
    const VoucherLayout &layout = big ? BigLayout : NormalLayout;
    auto *grid = child<QTableWidget>("Grid");
    const char *headings[] = {"Account", "Description", "Debit", "Credit"};
    const Qt::Alignment sides[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight};
    // All four headings must exist before the loop indexes the fixed arrays.
    ASSERT_EQ(grid->columnCount(), 4);
    for (int c = 0; c < 4; ++c) {
        QTableWidgetItem *heading = grid->horizontalHeaderItem(c);
        EXPECT_EQ(heading->text(), headings[c]);
        // The alignment is tested as a bit mask, so vertical alignment flags stored alongside the
        // horizontal one do not matter.
        EXPECT_TRUE(Qt::Alignment(heading->textAlignment()) & sides[c]) << c;
        // The description takes what the others leave; they keep the layout's widths.
        const int width = TwipsToPixels(layout.GridColumns[static_cast<std::size_t>(c)], grid);
        if (c == 1)
            EXPECT_GE(grid->columnWidth(c), width);
        else
            EXPECT_EQ(grid->columnWidth(c), width) << c;
    }
    // frameGeometry includes the window decorations, so the whole window, not just its client
    // area, must fit within 1366 pixels.
    EXPECT_LE(window->frameGeometry().width(), 1366);
    // The height limit is 768 less 40 pixels, so the window must leave that strip of the screen
    // free.
    EXPECT_LE(window->frameGeometry().height(), 768 - 40);
    // The menu check mark must follow the stored value, including for the lower-case near miss.
    EXPECT_EQ(entry("mnuSetupLargeScreens")->isChecked(), big);
    // Only the exact text "True" turns the large layout on.
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowLayout, ::testing::Bool());

// One case per entry of the big layout's placement table.
class BigLayoutPlaces : public MainWindow, public ::testing::WithParamInterface<TwipPlace> {};

// Every control at the place the layout's table gives it.
TEST_P(BigLayoutPlaces, PlaceEachControlAtItsTwips)
{
    Settings::Save(Settings::SettingsSection, "BigScreen", "True");
    start();
    const TwipPlace p = GetParam();
    QWidget *w = child(p.Control);
    ASSERT_TRUE(w);
    // Places inside the window area have the toolbar height taken off their top. For example, a
    // Top of 600 twips with a ToolbarHeight of 420 gives 180 twips. Other places are used as
    // stored.
    const int top = InWindowArea(p) ? p.Top - BigLayout.ToolbarHeight : p.Top;
    EXPECT_EQ(w->geometry(), QRect(TwipsToPixels(p.Left, w), TwipsToPixels(top, w), TwipsToPixels(p.Width, w),
                                   TwipsToPixels(p.Height, w)));
    // Controls placed on the toolbar row must actually be children of the toolbar, so their
    // geometry is relative to it.
    if (OnToolbarRow(p)) {
        EXPECT_EQ(w->parentWidget(), child("Toolbar1"));
    }
}

// Each case is named after its control, so gtest needs those names to be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Twips, BigLayoutPlaces, ::testing::ValuesIn(BigLayout.Places.begin(), BigLayout.Places.end()),
                         [](const auto &info) { return std::string(info.param.Control); });

// One case per entry of the normal layout's placement table.
class NormalLayoutWidths : public MainWindow, public ::testing::WithParamInterface<TwipPlace> {};

// The normal layout stretches its controls, never below the widths its table gives.
TEST_P(NormalLayoutWidths, KeepEachControlAtLeastAsWideAsItsTwips)
{
    start();
    const TwipPlace p = GetParam();
    QWidget *w = child(p.Control);
    ASSERT_TRUE(w);
    // Width is only bounded below, because the normal layout may stretch a control.
    EXPECT_GE(w->width(), TwipsToPixels(p.Width, w));
    // isVisibleTo asks whether the control would show while the window shows. Spin and BalanceBox
    // may be hidden; the first test already finds Spin hidden at start-up.
    EXPECT_TRUE(w->isVisibleTo(window.get()) || QString(p.Control) == "Spin" || QString(p.Control) == "BalanceBox");
}

INSTANTIATE_TEST_SUITE_P(Twips, NormalLayoutWidths,
                         ::testing::ValuesIn(NormalLayout.Places.begin(), NormalLayout.Places.end()),
                         [](const auto &info) { return std::string(info.param.Control); });

TEST_F(MainWindow, StartUpReadsThePrintSettingsAndStoresTheDefaultPrinter)
{
    // The stored font name carries surrounding spaces; after start-up it is expected trimmed to
    // "Courier".
    Settings::SetFontName("  Courier ");
    Settings::SetPageLimit(250);
    start();
    EXPECT_EQ(window->printSettings().FontName, "Courier");
    EXPECT_EQ(window->printSettings().PageLimit, 250);
    // A machine without printers stores nothing.
    EXPECT_EQ(Settings::PrinterName(), QPrinterInfo::defaultPrinterName());
    // The printer key exists exactly when the machine reports a non-empty default printer name.
    EXPECT_EQ(Settings::Has(Settings::Printer, "PrinterName"), !QPrinterInfo::defaultPrinterName().isEmpty());
}

// With nothing stored, the font name is empty and the page limit is 100.
TEST_F(MainWindow, FreshStoreGivesThePrintDefaults)
{
    start();
    EXPECT_EQ(window->printSettings().FontName, "");
    EXPECT_EQ(window->printSettings().PageLimit, 100);
}

// Expected caption, enabled state and visibility of one menu action, right after start-up with no
// ledger opened by the test.
struct MenuEntry {
    const char *name;
    const char *caption;
    bool enabled;
    bool visible;
};

class MainWindowMenus : public MainWindow, public ::testing::WithParamInterface<MenuEntry> {};

TEST_P(MainWindowMenus, EntriesCarryTheirCaptionsAndOnlyBuiltCommandsAreAvailable)
{
    start();
    QAction *action = entry(GetParam().name);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), GetParam().caption);
    EXPECT_EQ(action->isEnabled(), GetParam().enabled);
    EXPECT_EQ(action->isVisible(), GetParam().visible);
}

// Four journal entries, plus Delete Voucher, are expected both disabled and hidden. The other
// disabled entries stay visible.
INSTANTIATE_TEST_SUITE_P(
    Table, MainWindowMenus,
    ::testing::Values(
        MenuEntry{"mnuFile", "&File", true, true}, MenuEntry{"mnuFileOpen", "&Open Ledger...", true, true},
        MenuEntry{"mnuFileBackup", "&Back Up...", false, true},
        MenuEntry{"mnuFileAccounts", "&Accounts...", false, true},
        MenuEntry{"mnuFileReports", "&Reports...", false, true},
        MenuEntry{"mnuFileReconcile", "Reco&ncile...", false, true}, MenuEntry{"mnuFileSetup", "&Setup", true, true},
        MenuEntry{"mnuFileSetupNewLedger", "New &Ledger...", true, true},
        MenuEntry{"mnuFileSetupCompact", "Co&mpact Ledger", false, true},
        MenuEntry{"mnuSetupDatabase", "Manage Data&base", true, true},
        MenuEntry{"mnuFileSetupDatabaseMerge", "&Merge Database File...", false, true},
        MenuEntry{"mnuFileSetupDatabaseExtract", "&Close Year To Database File...", false, true},
        MenuEntry{"mnuSetupLookupList", "Edit A&uto Complete  List...", false, true},
        MenuEntry{"mnuSetupPassword", "Set Pass&word...", false, true},
        MenuEntry{"mnuFileSetupPrinter", "Select &Printer...", true, true},
        MenuEntry{"mnuFileSetupCategories", "Define &Categories...", false, true},
        MenuEntry{"mnuFileSetupDefaults", "Set &Defaults...", false, true},
        MenuEntry{"mnuSetupLargeScreens", "Use &Large Screens", true, true},
        MenuEntry{"mnuSetupUseTodaysDate", "Use &Today's Date", false, true},
        MenuEntry{"mnuSetupAutoComplete", "Use &Auto Complete", false, true},
        MenuEntry{"mnuSetupEnterDescriptionBox", "&Enter Transaction Description Box", false, true},
        MenuEntry{"mnuSetupAlternatePosting", "Use Alternate &Posting Report Preview", true, true},
        MenuEntry{"mnuSetupAlternateTransaction", "Use Alternate Tra&nsaction Report Preview", true, true},
        MenuEntry{"mnuSetupAlternateReports", "Use Alternate Pre&views", true, true},
        MenuEntry{"mnuFileExit", "E&xit", true, true}, MenuEntry{"mnuJournal", "&Journal", true, true},
        MenuEntry{"mnuJournalGeneral", "&General Journal", false, true},
        MenuEntry{"mnuJournalChecks", "&Check Register", false, false},
        MenuEntry{"mnuJournalCash", "Cas&h Journal", false, false},
        MenuEntry{"mnuJournalCredit", "Credit C&ard Journal", false, false},
        MenuEntry{"mnuJournalSales", "&Sales Journal", false, false},
        MenuEntry{"mnuJournalEdit", "&Edit Voucher", false, true},
        MenuEntry{"mnuJournalReverse", "&Reverse Voucher", false, true},
        MenuEntry{"mnuJournalDelete", "&Delete Voucher", false, false}, MenuEntry{"mnuHelp", "&Help", true, true},
        MenuEntry{"mnuHelpHelp", "Tarvo Help &Topics...", true, true},
        MenuEntry{"mnuHelpTechSupport", "&Technical Support...", true, true},
        MenuEntry{"mnuHelpReadMe", "&Read Me...", true, true}, MenuEntry{"mnuHelpAbout", "&About Tarvo", true, true}));

TEST_F(MainWindow, MenusAreInTheirOrder)
{
    start();
    QStringList top;
    // The parent widget of the File menu is the bar that holds it; the object names of its actions
    // give the top-level order.
    for (QAction *a : child<QMenu>("mnuFile")->parentWidget()->actions())
        top << a->objectName();
    EXPECT_EQ(top, (QStringList{"mnuFile", "mnuJournal", "mnuHelp"}));
    QStringList help;
    for (QAction *a : child<QMenu>("mnuHelp")->actions())
        help << (a->isSeparator() ? "-" : a->objectName());
    EXPECT_EQ(help, (QStringList{"mnuHelpHelp", "-", "mnuHelpTechSupport", "mnuHelpReadMe", "-", "mnuHelpAbout"}));
}

class MainWindowToggles : public MainWindow,
                          public ::testing::WithParamInterface<std::pair<const char *, const char *>> {};

TEST_P(MainWindowToggles, FlipTheirSettingAndCheckMark)
{
    // Each case pairs a menu entry's object name with the settings key it writes.
    const auto [entryName, key] = GetParam();
    Settings::Save(Settings::SettingsSection, key, "yes"); // anything but "False" turns off
    start();
    QAction *toggle = entry(entryName);
    // Whatever the stored "yes" means, the entry starts unchecked.
    EXPECT_FALSE(toggle->isChecked());
    // The three triggers take the stored value from yes to False, to True, and back to False. The
    // check mark reads off, off, on, off.
    toggle->trigger();
    EXPECT_EQ(Settings::Get(Settings::SettingsSection, key), "False");
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_EQ(Settings::Get(Settings::SettingsSection, key), "True");
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_EQ(Settings::Get(Settings::SettingsSection, key), "False");
    EXPECT_FALSE(toggle->isChecked());
}

// All four toggles share the same settings section, so each case differs only in entry and key.
INSTANTIATE_TEST_SUITE_P(Settings, MainWindowToggles,
                         ::testing::Values(std::make_pair("mnuSetupLargeScreens", "BigScreen"),
                                           std::make_pair("mnuSetupAlternatePosting", "AltPosting"),
                                           std::make_pair("mnuSetupAlternateTransaction", "AltTransaction"),
                                           std::make_pair("mnuSetupAlternateReports", "AltReports")));

TEST_F(MainWindow, StoredSettingsShowAsCheckMarks)
{
    // Only AltReports is stored; AltPosting has no value at all and must show unchecked.
    Settings::Save(Settings::SettingsSection, "AltReports", "True");
    start();
    EXPECT_TRUE(entry("mnuSetupAlternateReports")->isChecked());
    EXPECT_FALSE(entry("mnuSetupAlternatePosting")->isChecked());
}

TEST_F(MainWindow, HelpEntriesOpenTheirPages)
{
    start();
    // Each entry is paired with the page that Help::PageFor gives for its context.
    const std::pair<const char *, QUrl> entries[] = {{"mnuHelpHelp", Help::PageFor(Help::Contents)},
                                                     {"mnuHelpTechSupport", Help::PageFor(9000)},
                                                     {"mnuHelpReadMe", Help::PageFor(8000)}};
    for (const auto &[name, page] : entries) {
        entry(name)->trigger();
        // After each trigger, the current help window must show the page just requested. Only one
        // close is needed at the end.
        ASSERT_TRUE(CurrentHelpWindow()) << name;
        EXPECT_EQ(CurrentHelpWindow()->browser()->source(), page) << name;
    }
    CurrentHelpWindow()->close();
}

TEST_F(MainWindow, EveryHelpContextOfTheMenusHasItsOwnPage)
{
    start();
    int entries = 0;
    for (QAction *action : window->findChildren<QAction *>()) {
        // Actions without the property, or with context 0, are skipped. Every other action must
        // map to a page other than the contents page.
        const QVariant context = action->property(Tarvo::HelpContextProperty);
        if (!context.isValid() || context.toInt() == 0)
            continue;
        ++entries;
        EXPECT_NE(Help::PageFor(context.toInt()), Help::PageFor(Help::Contents)) << action->objectName().toStdString();
    }
    // At least 29 menu actions must carry a non-zero help context.
    EXPECT_GE(entries, 29);
}

TEST_F(MainWindow, AboutOpensFromTheHelpMenu)
{
    start();
    QString caption;
    // The handler is set up before the trigger because the dialog shows during it. Closing the
    // dialog lets the trigger return, and caption is captured by reference for the check below.
    test::WhenModalShows([&](QWidget *w) {
        caption = w->windowTitle();
        w->close();
    });
    entry("mnuHelpAbout")->trigger();
    EXPECT_EQ(caption, "About Tarvo");
}

TEST_F(MainWindow, ToolbarButtonsCarryTheirPicturesAndTips)
{
    start();
    const std::pair<const char *, const char *> tools[] = {
        {"Accounts", "View Account List"}, {"Reports", "Reports"},   {"General", "General Journal"},
        {"Checks", "Check Register"},      {"Cash", "Cash Journal"}, {"Credit", "Credit Card Journal"},
        {"Sales", "Sales Journal"},        {"Edit", "Edit Voucher"}};
    QStringList order;
    // Only the first eight toolbar actions are checked, by icon text, so anything after them does
    // not affect the order check.
    for (QAction *a : child<QToolBar>("Toolbar1")->actions().mid(0, 8))
        order << a->iconText();
    EXPECT_EQ(order, (QStringList{"Accounts", "Reports", "General", "Checks", "Cash", "Credit", "Sales", "Edit"}));
    for (const auto &[key, tip] : tools) {
        // Each button is found by the name "Toolbar1_" followed by its key.
        auto *b = child<QToolButton>(QStringLiteral("Toolbar1_") + key);
        ASSERT_TRUE(b) << key;
        EXPECT_EQ(b->toolTip(), tip);
        // Each icon must yield a non-null pixmap at 20 pixels.
        EXPECT_FALSE(b->icon().pixmap(20).isNull()) << key;
    }
    // Of the toolbar buttons, only Edit is checked here for being checkable.
    EXPECT_TRUE(child<QToolButton>("Toolbar1_Edit")->isCheckable());
}

TEST_F(MainWindow, ReopensWhereItWasLeftInItsLayout)
{
    start();
    // The window is moved 4 pixels left and 6 up, so the restored position differs from where it
    // first opened.
    const QRect moved = window->geometry().translated(-4, -6);
    window->setGeometry(moved);
    // The window is closed and then destroyed before the store is checked, so the geometry must
    // already be saved under Geometry/MainNormal.
    window->close();
    window.reset();
    EXPECT_TRUE(Settings::Has(QStringLiteral("Geometry"), QStringLiteral("MainNormal")));
    // A second window built over the same store must reopen at the moved rectangle.
    start();
    EXPECT_EQ(window->geometry(), moved);
}

TEST_F(MainWindow, ExitClosesTheWindow)
{
    start();
    entry("mnuFileExit")->trigger();
    // Exit must leave the window hidden, and the test reads this straight after the trigger.
    EXPECT_FALSE(window->isVisible());
}
