// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/Reports.h"

#include "ledger/ControlCore.h"
#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "ledger/TransactionCore.h"
#include "reports/AlternatePreview.h"
#include "reports/Preview.h"
#include "reports/PrintCommand.h"
#include "shell/Clock.h"
#include "shell/Settings.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr int HelpContext = 4000;
// The settings keys that carry the two check boxes across runs.
const QString FormalKey = QStringLiteral("FormalReports");
const QString FullDateKey = QStringLiteral("FullDate");

// Index i names option i, whose report is ReportKind value i + 1.
const char *const OptionNames[] = {"ReportOption0", "ReportOption1", "ReportOption2", "ReportOption3", "ReportOption4"};
const char *const OptionCaptions[] = {"Posting Report", "Transaction Report", "Income Statement", "Balance Sheet",
                                      "Trial Balance"};

} // namespace

// createControls must come before connectSlotsByName, which joins the on_<name>_<signal> slots to
// the children by the object names given there. The lists stay empty until the dialog is shown.
Reports::Reports(const PrintSettings &options, QWidget *parent) : QDialog(parent), Options(options)
{
    setObjectName(QStringLiteral("Reports"));
    setWindowTitle(QStringLiteral("Reports"));
    createControls();
    AddHelpKey(this, HelpContext);
    QMetaObject::connectSlotsByName(this);

    Transactions = std::make_unique<TransactionCore>();
    Control = std::make_unique<ControlCore>();
    // The full-date box is visible only with the formal box on, and its saved value is restored
    // only then.
    if (Settings::IsTrue(Settings::SettingsSection, FormalKey)) {
        FormalCheck->setChecked(true);
        FullDateCheck->setVisible(true);
        FullDateCheck->setChecked(Settings::IsTrue(Settings::SettingsSection, FullDateKey));
    } else {
        FullDateCheck->setVisible(false);
    }
    RememberPlace(this, QStringLiteral("Reports"), Settings::BigScreen());
}

Reports::~Reports() = default;

void Reports::createControls()
{
    Frame1 = Named(new QGroupBox(QStringLiteral("Report Type"), this), "Frame1");
    auto *options = new QVBoxLayout(Frame1);
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        ReportOption[i] = Named(new QRadioButton(QLatin1String(OptionCaptions[i]), Frame1), OptionNames[i]);
        options->addWidget(ReportOption[i]);
        // Button ids 0 to 4 map to ReportKind by adding one, since the enum starts with Posting at
        // 1.
        group->addButton(ReportOption[i], i);
    }
    // Matches the initial ReportKindChosen; idClicked fires only on a click, so setting the check
    // here does not update it.
    ReportOption[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this,
            [this](int index) { ReportKindChosen = static_cast<ReportKind>(index + 1); });

    YearLabel = Named(new QLabel(QStringLiteral("Year"), this), "YearLabel");
    YearList = Named(new QListWidget(this), "YearList");
    // One fiscal year at a time, but a range of months through extended selection.
    YearList->setSelectionMode(QAbstractItemView::SingleSelection);
    YearLabel->setBuddy(YearList);
    MonthLabel = Named(new QLabel(QStringLiteral("Month"), this), "MonthLabel");
    MonthList = Named(new QListWidget(this), "MonthList");
    MonthList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    MonthLabel->setBuddy(MonthList);
    FormalCheck =
        Named(new QCheckBox(QStringLiteral("Print Formal Income Statement / Balance Sheet"), this), "FormalCheck");
    FullDateCheck = Named(new QCheckBox(QStringLiteral("Use Full Date on Formal Reports"), this), "FullDateCheck");
    PreviewButton = Named(new QPushButton(QStringLiteral("Pre&view"), this), "PreviewButton");
    PrintButton = Named(new QPushButton(QStringLiteral("&Print"), this), "PrintButton");
    PrintButton->setDefault(true);
    QuitButton = Named(new QPushButton(QStringLiteral("&Quit"), this), "QuitButton");

    auto *grid = new QGridLayout(this);
    grid->addWidget(Frame1, 0, 0, 2, 1);
    grid->addWidget(YearLabel, 0, 1);
    grid->addWidget(MonthLabel, 0, 2);
    grid->addWidget(YearList, 1, 1);
    grid->addWidget(MonthList, 1, 2);
    grid->addWidget(FormalCheck, 2, 0, 1, 3);
    grid->addWidget(FullDateCheck, 3, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PreviewButton);
    buttons->addWidget(PrintButton);
    buttons->addWidget(QuitButton);
    grid->addLayout(buttons, 4, 0, 1, 3);
    YearList->setMaximumWidth(TwipsToPixels(1200, this));
    resize(TwipsToPixels(7200, this), TwipsToPixels(4600, this));
}

void Reports::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show; activate repeats its control-account checks each time but fills the
    // lists once.
    RunCommand([this] { activate(); });
}

void Reports::activate()
{
    // The checks come before the ListsFilled test, so a missing account is refused on every
    // showing, not just the first.
    if (Control->PLAccount() == 0)
        throw Refusal(QStringLiteral("You must define a Profit and Loss Account"), Refusal::Box::Sorry);
    if (Control->IncomeSummaryAccount() == 0)
        throw Refusal(QStringLiteral("You must define an Income Summary Account"), Refusal::Box::Sorry);
    if (ListsFilled)
        return;
    ListsFilled = true;
    Choices = PeriodChoices::FromLedger(*Transactions, *Control);
    // Blocks itemSelectionChanged while rows are added and one is selected, so fillMonths runs
    // once, explicitly, for the preselected year.
    const QSignalBlocker quiet(YearList);
    for (int year : Choices->Years()) {
        auto *item = new QListWidgetItem(QString::number(year), YearList);
        item->setData(Qt::UserRole, year);
    }
    const int preselected = Choices->PreselectedYear();
    for (int i = 0; i < YearList->count(); ++i) {
        if (YearList->item(i)->data(Qt::UserRole).toInt() == preselected) {
            YearList->setCurrentRow(i);
            fillMonths(preselected);
        }
    }
}

void Reports::on_YearList_itemSelectionChanged()
{
    const QListWidgetItem *item = YearList->currentItem();
    // Choices is empty until activate has run; an item can stay current after being deselected,
    // and then the month list is left as it is.
    if (Choices && item && item->isSelected())
        fillMonths(item->data(Qt::UserRole).toInt());
}

void Reports::fillMonths(int year)
{
    // Months is kept row for row with MonthList, so the row indexes ReadPeriod collects index
    // Months directly.
    Months = Choices->Months(year);
    MonthList->clear();
    for (const ReportMonth &m : Months) {
        auto *item = new QListWidgetItem(MonthEntryText(m), MonthList);
        item->setData(Qt::UserRole, m.month);
    }
    // PreselectedMonth answers a row index into the list just filled; clear has dropped any
    // earlier selection.
    if (const auto today = Choices->PreselectedMonth(year, Clock::Today())) {
        MonthList->setCurrentRow(*today);
        MonthList->item(*today)->setSelected(true);
    }
}

std::optional<ReportDates> Reports::ReadPeriod()
{
    std::vector<int> selected;
    // Rows are gathered from the top, giving the ascending order tarvo::ReadPeriod requires; the
    // qualified name reaches the free function this member hides.
    for (int i = 0; i < MonthList->count(); ++i) {
        if (MonthList->item(i)->isSelected())
            selected.push_back(i);
    }
    const auto dates = tarvo::ReadPeriod(ReportKindChosen, Months, selected);
    if (!dates)
        Inform(NoMonthSelectedText());
    return dates;
}

void Reports::on_FormalCheck_clicked(bool checked)
{
    // Saved at the click, so the choice persists even if nothing is printed.
    Settings::Save(Settings::SettingsSection, FormalKey, Settings::BoolText(checked));
    // Hiding the full-date box leaves it checked; its state still goes into the print choice,
    // where only the formal balance sheet reads it.
    FullDateCheck->setVisible(checked);
}

void Reports::on_FullDateCheck_clicked(bool checked)
{
    Settings::Save(Settings::SettingsSection, FullDateKey, Settings::BoolText(checked));
}

void Reports::on_PrintButton_clicked()
{
    const auto dates = ReadPeriod();
    if (!dates)
        return;
    ReportChoice choice{ReportKindChosen, *dates, FormalCheck->isChecked(), FullDateCheck->isChecked()};
    // Only these two reports have a formal layout; the flag is cleared for the rest.
    if (choice.kind != ReportKind::IncomeStatement && choice.kind != ReportKind::BalanceSheet)
        choice.formal = false;
    print(choice);
}

void Reports::on_PreviewButton_clicked()
{
    const auto dates = ReadPeriod();
    if (!dates)
        return;
    // The preview gets only the kind and the dates, so it shows the plain layouts whatever the
    // check boxes say.
    const ReportChoice choice{ReportKindChosen, *dates};
    ShowPreview(Options, choice, this);
}

void Reports::print(const ReportChoice &choice)
{
    PrintReport(this, Options, choice);
}

void Reports::on_QuitButton_clicked()
{
    close();
}

} // namespace tarvo
