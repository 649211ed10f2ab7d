// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/Reconcile.h"

#include "chart/AccountList.h"
#include "interchange/Csv.h"
#include "interchange/StatementColumnsDialog.h"
#include "interchange/StatementMatch.h"
#include "interchange/StatementPosting.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "periodend/Reconciliation.h"
#include "shell/FileDialogs.h"
#include "shell/Formats.h"
#include "shell/Settings.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

namespace tarvo {

namespace {

// Help topic passed to AddHelpKey.
constexpr int HelpContext = 7000;

// Twips of the list view's six columns, of the account list and of the list view's height:
// the designed sizes and, for large screens, the enlarged ones.
struct Sizes {
    std::array<int, 6> columns;
    int listWidth;
    int listHeight;
    int viewHeight;
};
// Normal and Large are chosen by arrange from BigScreen. The six column widths of Normal add up to
// 9100 twips.
constexpr Sizes Normal{{1500, 1000, 1200, 1200, 3300, 900}, 3000, 2700, 4800};
constexpr Sizes Large{{1900, 1250, 1500, 1500, 4600, 1100}, 3900, 3600, 6600};

// Right-aligned figures kept clear of the next column's text.
class InsetFigures : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws only the figure columns (Check and Deposit), where a right-aligned amount would
    // otherwise touch the next column.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cell's background over its whole width, then the figure a little in from the edge.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The background is drawn with empty text so the figure is not painted twice.
        cell.text.clear();
        const QWidget *view = option.widget;
        (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        QStyleOptionViewItem inset = option;
        // Narrows the rect by 90 twips on the right, moving the figure in from the edge.
        inset.rect.adjust(0, 0, -TwipsToPixels(90, view), 0);
        QStyledItemDelegate::paint(painter, inset, index);
    }
};

// A right-aligned, bold, framed label of at least 1600 twips, used for the two balances.
QLabel *figure(const char *name, QWidget *parent)
{
    QLabel *box = Named(new QLabel(parent), name);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFrameShape(QFrame::StyledPanel);
    box->setMinimumWidth(TwipsToPixels(1600, parent));
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    return box;
}

} // namespace

// The model is built on the ledger before any widget. Layout happens in arrange before the signals
// are connected. The unmatched frame stays hidden until a statement leaves lines over.
Reconcile::Reconcile(QWidget *parent, AccountPicker *picker) : QDialog(parent), Picker(picker)
{
    setObjectName(QStringLiteral("Reconcile"));
    setWindowTitle(QStringLiteral("Reconcile"));
    Ledger = RequireLedger();
    Model = std::make_unique<Reconciliation>(Ledger);
    BigScreen = Settings::BigScreen();

    AccountList = Named(new QListWidget(this), "AccountList");
    AccountList->setAccessibleName(QStringLiteral("Reconcilable accounts"));
    LV = Named(new QTreeWidget(this), "LV");
    LV->setAccessibleName(QStringLiteral("Transactions"));
    LV->setHeaderLabels({QStringLiteral("Cleared | Folio"), QStringLiteral("Date"), QStringLiteral("Check"),
                         QStringLiteral("Deposit"), QStringLiteral("Description"), QStringLiteral("Voucher")});
    LV->setRootIsDecorated(false);
    LV->setUniformRowHeights(true);
    LV->setAllColumnsShowFocus(true);
    LV->header()->setStretchLastSection(false);
    for (int column : {2, 3})
        LV->setItemDelegateForColumn(column, new InsetFigures(LV));
    for (int column : {2, 3, 5})
        LV->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);

    ViewFrame = Named(new QGroupBox(QStringLiteral("View"), this), "ViewFrame");
    UnClearedOption = Named(new QRadioButton(QStringLiteral("Un-Cleared"), ViewFrame), "ViewOption0");
    AllOption = Named(new QRadioButton(QStringLiteral("All"), ViewFrame), "ViewOption1");
    // Only UnClearedOption's toggled signal is connected. Switching between the two exclusive
    // buttons toggles both, so the rows load once per switch.
    UnClearedOption->setChecked(true);
    auto *view = new QVBoxLayout(ViewFrame);
    view->addWidget(UnClearedOption);
    view->addWidget(AllOption);

    StatementBalanceLabel = new QLabel(QStringLiteral("Statement Balance"), this);
    StatementBalanceBox = figure("StatementBalanceBox", this);
    AccountBalanceLabel = new QLabel(QStringLiteral("Account Balance"), this);
    AccountBalanceBox = figure("AccountBalanceBox", this);
    OKButton = PlainButton("OKButton", QStringLiteral("&OK"), this);
    QuitButton = PlainButton("QuitButton", QStringLiteral("&Quit"), this);
    ImportButton = PlainButton("ImportButton", QStringLiteral("&Import Statement..."), this);

    UnmatchedFrame =
        Named(new QGroupBox(QStringLiteral("Statement lines that matched nothing"), this), "UnmatchedFrame");
    UnmatchedList = Named(new QTreeWidget(UnmatchedFrame), "UnmatchedList");
    UnmatchedList->setAccessibleName(QStringLiteral("Statement lines that matched nothing"));
    UnmatchedList->setHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Check"), QStringLiteral("Amount"), QStringLiteral("Description")});
    UnmatchedList->setRootIsDecorated(false);
    UnmatchedList->setUniformRowHeights(true);
    UnmatchedList->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    PostLineButton = PlainButton("PostLineButton", QStringLiteral("&Post Line..."), UnmatchedFrame);
    PostLineButton->setToolTip(QStringLiteral("Post the chosen statement line against another account"));
    auto *unmatched = new QHBoxLayout(UnmatchedFrame);
    unmatched->addWidget(UnmatchedList, 1);
    unmatched->addWidget(PostLineButton, 0, Qt::AlignTop);
    UnmatchedFrame->hide();

    arrange();
    connect(AccountList, &QListWidget::currentRowChanged, this, &Reconcile::on_AccountList_currentRowChanged);
    connect(LV, &QTreeWidget::itemChanged, this, &Reconcile::on_LV_itemChanged);
    connect(UnClearedOption, &QRadioButton::toggled, this, &Reconcile::on_ViewOption_toggled);
    connect(OKButton, &QPushButton::clicked, this, &Reconcile::on_OKButton_clicked);
    connect(QuitButton, &QPushButton::clicked, this, &Reconcile::on_QuitButton_clicked);
    connect(ImportButton, &QPushButton::clicked, this, &Reconcile::on_ImportButton_clicked);
    connect(PostLineButton, &QPushButton::clicked, this, &Reconcile::on_PostLineButton_clicked);
    connect(UnmatchedList, &QTreeWidget::itemDoubleClicked, this, &Reconcile::on_PostLineButton_clicked);
    AddHelpKey(this, HelpContext);
}

Reconcile::~Reconcile() = default;

// Column widths and minimum sizes come from twips, so the dialog scales with the screen's pixel
// density. It is called once, from the constructor.
void Reconcile::arrange()
{
    const Sizes &sizes = BigScreen ? Large : Normal;
    if (BigScreen) {
        QFont larger = font();
        // On a big screen the dialog's font grows by 20% before any size is set.
        larger.setPointSizeF(larger.pointSizeF() * 1.2);
        setFont(larger);
    }
    int width = 0;
    for (int column = 0; column < 6; ++column) {
        LV->setColumnWidth(column, TwipsToPixels(sizes.columns[static_cast<std::size_t>(column)], this));
        width += LV->columnWidth(column);
    }
    // The view's minimum width is the sum of the columns, plus a frame on each side, plus a
    // vertical scrollbar, so all six columns fit without scrolling sideways.
    LV->setMinimumSize(width + LV->frameWidth() * 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                       TwipsToPixels(sizes.viewHeight, this));
    AccountList->setFixedWidth(TwipsToPixels(sizes.listWidth, this));
    AccountList->setMinimumHeight(TwipsToPixels(sizes.listHeight, this));

    // Below the list view: the two balances, then the buttons (room for more on their left).
    auto *balances = new QGridLayout;
    balances->addWidget(StatementBalanceLabel, 0, 0);
    balances->addWidget(StatementBalanceBox, 0, 1);
    balances->addWidget(AccountBalanceLabel, 1, 0);
    balances->addWidget(AccountBalanceBox, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ImportButton);
    buttons->addWidget(OKButton);
    buttons->addWidget(QuitButton);

    auto *left = new QVBoxLayout;
    left->addWidget(AccountList, 1);
    left->addWidget(ViewFrame);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(balances);
    bottom->addStretch();
    bottom->addLayout(buttons);
    auto *grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addWidget(LV, 0, 1);
    grid->addLayout(bottom, 1, 1);
    grid->addWidget(UnmatchedFrame, 2, 0, 1, 2);
    // The unmatched list is half the account list's height, and its Date, Check and Amount columns
    // reuse the view's widths for those columns.
    UnmatchedList->setMinimumHeight(TwipsToPixels(sizes.listHeight / 2, this));
    UnmatchedList->setColumnWidth(0, TwipsToPixels(sizes.columns[1], this));
    UnmatchedList->setColumnWidth(1, TwipsToPixels(sizes.columns[2], this));
    UnmatchedList->setColumnWidth(2, TwipsToPixels(sizes.columns[3], this));
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);
    adjustSize();
}

void Reconcile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Activated makes centering and loading accounts happen on the first show only.
    if (Activated)
        return;
    Activated = true;
    CenterForm(this);
    LoadAccounts();
}

void Reconcile::LoadAccounts()
{
    const auto accounts = ReconcilableAccounts(Ledger);
    if (accounts.empty()) {
        Apologize(NoReconcilableAccountsText);
        // The reject is queued rather than called here, so it runs after the show event has
        // finished.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    AccountList->clear();
    for (const ReconcilableAccount &a : accounts) {
        auto *item = new QListWidgetItem(a.Text(), AccountList);
        // The account ID kept in UserRole is what SelectAccount receives.
        item->setData(Qt::UserRole, a.ID);
    }
    // Setting row 0 fires currentRowChanged, which selects the first account and loads its lines.
    AccountList->setCurrentRow(0);
    AccountList->setFocus();
}

void Reconcile::on_AccountList_currentRowChanged(int row)
{
    // -1 arrives when the list is cleared or empty.
    if (row < 0)
        return;
    try {
        Model->SelectAccount(AccountList->item(row)->data(Qt::UserRole).toInt());
    } catch (const DbError &error) {
        ShowCritical(ErrorText(error));
        return;
    }
    // A statement belongs to the account it was read for.
    Unmatched.clear();
    ShowUnmatched();
    LoadTransactions();
}

void Reconcile::LoadTransactions()
{
    // Filling keeps on_LV_itemChanged from writing tick states back to the model while the items
    // are built.
    Filling = true;
    LV->clear();
    QList<QTreeWidgetItem *> items;
    for (const ReconcileRow &row : Model->Rows()) {
        auto *item =
            new QTreeWidgetItem({row.Folio, ShortDate(row.Date), CheckColumnText(row.Amount),
                                 DepositColumnText(row.Amount), row.Description, QString::number(row.Voucher)});
        // The line's ID in column 0's UserRole is what SetTicked receives when the box is changed.
        item->setData(0, Qt::UserRole, row.ID);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.Ticked ? Qt::Checked : Qt::Unchecked);
        for (int column : {2, 3, 5})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    LV->addTopLevelItems(items);
    if (!items.isEmpty())
        LV->setCurrentItem(items.front());
    Filling = false;
    ShowBalances();
}

void Reconcile::ShowBalances()
{
    StatementBalanceBox->setText(ReconcileBalanceText(Model->StatementBalance()));
    AccountBalanceBox->setText(ReconcileBalanceText(Model->AccountBalance()));
}

void Reconcile::on_LV_itemChanged(QTreeWidgetItem *item, int column)
{
    // Only column 0 carries the check box. Other edits and the fill itself are ignored.
    if (Filling || column != 0)
        return;
    Model->SetTicked(item->data(0, Qt::UserRole).toInt(), item->checkState(0) == Qt::Checked);
    ShowBalances();
}

void Reconcile::on_ViewOption_toggled()
{
    // Account() is 0 until an account is selected, so every handler that acts on an account
    // returns early then.
    if (Model->Account() == 0)
        return;
    try {
        Model->SetShowAll(AllOption->isChecked());
    } catch (const DbError &error) {
        ShowCritical(ErrorText(error));
    }
    // Rows are reloaded even when SetShowAll threw.
    LoadTransactions();
}

void Reconcile::on_OKButton_clicked()
{
    if (Model->Account() == 0)
        return;
    try {
        BusyCursor busy;
        Model->Save();
    } catch (const DbError &error) {
        ShowCritical(ErrorText(error));
    }
    // Reloads after saving, whether the save succeeded or not, so the view shows what the model
    // holds.
    LoadTransactions();
}

void Reconcile::on_QuitButton_clicked()
{
    reject();
}

void Reconcile::on_ImportButton_clicked()
{
    if (Model->Account() == 0)
        return;
    const QString path = OpenFileDialog()(this, QStringLiteral("Import Statement"),
                                          QStringLiteral("Statements (*.ofx *.qfx *.csv *.txt);;All Files (*)"));
    if (!path.isEmpty())
        ImportStatement(path);
}

// Columns given by the caller skip the dialog, and OFX files need none. For any other file, the
// dialog starts from the columns remembered for this ledger and account, then from the file's
// header, then from defaults. Cancelling returns false and changes nothing.
bool Reconcile::ImportStatement(const QString &path, const StatementColumns *given)
{
    std::vector<StatementLine> lines;
    try {
        std::optional<StatementColumns> columns;
        if (given)
            columns = *given;
        if (!columns && !IsOfxFile(path)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw StatementError(QStringLiteral("Can't read %1: %2").arg(path, file.errorString()));
            const QString text = DecodeText(file.readAll());
            StatementColumns start = RememberedColumns(Ledger->path(), Model->Account())
                                         .value_or(ColumnsFromHeader(text).value_or(StatementColumns{}));
            StatementColumnsDialog dialog(PeekCsvStatement(text, 8), start, this);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            columns = dialog.Columns();
        }
        BusyCursor busy;
        lines = ReadStatementFile(path, columns);
        // Columns are remembered only after the file has been read with them without error.
        if (columns)
            RememberColumns(Ledger->path(), Model->Account(), *columns);
    } catch (const StatementError &error) {
        Inform(error.text());
        return false;
    }
    // TickStatement ticks matching rows in the model and returns the indexes of the lines it could
    // not match. These replace any previous unmatched lines.
    const MatchResult result = TickStatement(*Model, lines);
    Unmatched.clear();
    for (const std::size_t index : result.Unmatched)
        Unmatched.push_back(lines[index]);
    LoadTransactions();
    ShowUnmatched();
    return true;
}

void Reconcile::ShowUnmatched()
{
    UnmatchedList->clear();
    for (const StatementLine &line : Unmatched) {
        auto *item =
            new QTreeWidgetItem({ShortDate(line.Date), line.Check, FormatMoneySigned(line.Amount), line.Description});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        UnmatchedList->addTopLevelItem(item);
    }
    if (!Unmatched.empty())
        UnmatchedList->setCurrentItem(UnmatchedList->topLevelItem(0));
    // The frame is visible only while there are unmatched lines.
    UnmatchedFrame->setVisible(!Unmatched.empty());
}

void Reconcile::on_PostLineButton_clicked()
{
    const int index = UnmatchedList->indexOfTopLevelItem(UnmatchedList->currentItem());
    if (index < 0)
        return;
    // With no picker supplied, one is created the first time and owned through OwnPicker. An
    // account below 1 counts as no choice.
    if (!Picker) {
        OwnPicker = std::make_unique<AccountPicker>(this);
        Picker = OwnPicker.get();
    }
    Picker->SetAccount(0);
    if (Picker->exec() != QDialog::Accepted || Picker->Account() < 1)
        return;
    PostUnmatchedLine(index, Picker->Account());
}

bool Reconcile::PostUnmatchedLine(int index, int against)
{
    // An index out of range returns false with nothing posted.
    if (index < 0 || index >= static_cast<int>(Unmatched.size()))
        return false;
    try {
        const PostedStatementLine posted =
            PostStatementLine(Ledger, Model->Account(), against, Unmatched[static_cast<std::size_t>(index)]);
        PostedAny = true;
        // Refresh reloads the model so the newly posted row exists before it is ticked by ID.
        Model->Refresh();
        Model->SetTicked(posted.Row, true);
    } catch (const Refusal &refusal) {
        Inform(refusal.text());
        return false;
    } catch (const DbError &error) {
        ShowCritical(error.numbered());
        return false;
    }
    // A line is removed from the list only after it posted. On a refusal or a database error it
    // stays, so it can be posted again.
    Unmatched.erase(Unmatched.begin() + index);
    LoadTransactions();
    ShowUnmatched();
    return true;
}

} // namespace tarvo
