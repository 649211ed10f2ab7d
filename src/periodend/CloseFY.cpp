// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/CloseFY.h"

#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "shell/Progress.h"
#include "shell/Settings.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tarvo {

namespace {

// Passed to AddHelpKey in the constructor to tie this dialog to its help entry.
constexpr int HelpContext = 5000;
// Name box widths in twips, converted by TwipsToPixels for this widget; the larger one is used
// when Settings::BigScreen is on.
constexpr int NameBoxTwips = 6000;
constexpr int BigNameBoxTwips = 8400;

} // namespace

// The ledger and the BigScreen setting are read once here; BigScreen picks the box width, the row
// spacing and a 1.2× font, so 10 pt becomes 12 pt.
CloseFY::CloseFY(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CloseFY"));
    setWindowTitle(QStringLiteral("Close Fiscal Year"));
    Ledger = RequireLedger();
    BigScreen = Settings::BigScreen();

    YearLabel = new QLabel(QStringLiteral("Closing Fiscal Year:"), this);
    YearBox = Named(new QLabel(this), "YearBox");
    QFont bold = YearBox->font();
    bold.setBold(true);
    YearBox->setFont(bold);
    NameLabel = new QLabel(QStringLiteral("Save Closed Year's Journal As"), this);
    NameBox = Named(new QLineEdit(this), "NameBox");
    NameBox->setMinimumWidth(TwipsToPixels(BigScreen ? BigNameBoxTwips : NameBoxTwips, this));
    NameLabel->setBuddy(NameBox);
    OKButton = Named(new QPushButton(QStringLiteral("&OK"), this), "OKButton");
    OKButton->setDefault(true);
    CancelButton = PlainButton("CancelButton", QStringLiteral("&Cancel"), this);

    auto *year = new QHBoxLayout;
    year->addWidget(YearLabel);
    year->addSpacing(TwipsToPixels(90, this));
    year->addWidget(YearBox);
    year->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(TwipsToPixels(BigScreen ? 150 : 100, this));
    grid->addLayout(year, 0, 0);
    grid->addWidget(NameLabel, 1, 0);
    grid->addWidget(NameBox, 2, 0);
    grid->addItem(new QSpacerItem(0, TwipsToPixels(120, this)), 3, 0);
    grid->addLayout(buttons, 4, 0);
    if (BigScreen) {
        QFont larger = font();
        larger.setPointSizeF(larger.pointSizeF() * 1.2);
        setFont(larger);
    }

    connect(OKButton, &QPushButton::clicked, this, &CloseFY::on_OKButton_clicked);
    connect(CancelButton, &QPushButton::clicked, this, &CloseFY::on_CancelButton_clicked);
    AddHelpKey(this, HelpContext);
    // Runs after the layout and any font change, so the size fits the final widgets.
    adjustSize();
}

CloseFY::~CloseFY() = default;

void CloseFY::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The plan is worked out on the first show only, so a later re-show keeps it.
    if (Activated)
        return;
    Activated = true;
    CenterForm(this);
    Plan = PlanClosing(Ledger);
    YearBox->setText(Plan.HasLines ? QString::number(Plan.Year) : QString());
    // Refused when there is no profit and loss account or no line to close; the message names the
    // missing account only when lines exist.
    const bool refused = ControlCore(Ledger).PLAccount() < 1 || !Plan.HasLines;
    if (refused) {
        Inform(Plan.HasLines ? NoPLAccountText : NothingToCloseText);
        // Queued, so the dialog closes after this show event has finished.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // For example, ledger "C:/Books/ACME.mdb" and year 2023 give "C:/Books/ACME-2023.mdb".
    NameBox->setText(ProposedClosedYearPath(Settings::CurrentDatabase(), Plan.Year));
    NameBox->setFocus();
}

QString CloseFY::chosenPath() const
{
    // An empty name gives an empty path, which OK answers with a ding; an absolute path keeps its
    // own folder.
    const QString name = NameBox->text().trimmed();
    if (name.isEmpty())
        return name;
    return QFileInfo(QFileInfo(Ledger->path()).dir(), name).absoluteFilePath();
}

void CloseFY::on_OKButton_clicked()
{
    const QString target = chosenPath();
    if (target.isEmpty()) {
        Ding();
        NameBox->setFocus();
        return;
    }
    // CloseYear throws if an encrypted ledger comes without a key.
    const QString key = Ledger->encrypted() ? LedgerPassword() : QString();
    // A refusal or a "No" keeps the dialog open for another name.
    if (!ConfirmClosing(Ledger, key, Plan, target))
        return;
    try {
        ProgressScope progress(windowTitle(), true);
        // Kept for ClosedFile; errors and cancellation leave the dialog open.
        Closed = CloseYear(Ledger, key, Plan, target, progress.progress()).Path;
    } catch (const DbError &error) {
        MessageBox(MessageIcon::Critical, AppTitle, ClosingFailureText(error));
        return;
    } catch (const OperationCancelled &) {
        Inform(QStringLiteral("The fiscal year was not closed. Nothing was changed."));
        return;
    }
    accept();
}

void CloseFY::on_CancelButton_clicked()
{
    reject();
}

} // namespace tarvo
