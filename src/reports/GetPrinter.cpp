// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/GetPrinter.h"

#include "reports/PrinterSurface.h"
#include "reports/Surface.h"
#include "shell/Clock.h"
#include "shell/Settings.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace tarvo {

namespace {

constexpr int HelpContext = 300;
const QString PageLimitKey = QStringLiteral("PageLimit");

void selectExactly(QListWidget *list, const QString &text)
{
    list->clearSelection();
    list->setCurrentItem(nullptr);
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (!found.isEmpty()) {
        list->setCurrentItem(found.front());
        found.front()->setSelected(true);
        list->scrollToItem(found.front());
    }
}

// The fonts a report can be printed in: the system's scalable families.
QStringList scalableFonts()
{
    QStringList fonts;
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
            fonts << family;
    }
    return fonts;
}

} // namespace

QString SelectStartupPrinter()
{
    const QString remembered = Settings::PrinterName();
    if (remembered.isEmpty()) {
        // Only a real printer is remembered, so one installed later still becomes the default.
        const QString fallback = DefaultPrinterName();
        if (fallback == PdfFilePrinter)
            return QString();
        Settings::SetPrinterName(fallback);
        return fallback;
    }
    return IsKnownPrinter(remembered) ? remembered : QString();
}

// Controls are built and named before connectSlotsByName runs, because that call binds each
// on_<objectName>_<signal> slot by the object names set in createControls. The lists stay empty
// until the dialog is first shown.
GetPrinter::GetPrinter(PrintSettings &options, QWidget *parent) : QDialog(parent), Options(options)
{
    setObjectName(QStringLiteral("GetPrinter"));
    setWindowTitle(QStringLiteral("Printer Setup"));
    createControls();
    // The help context number is attached here, with the dialog itself as the widget.
    AddHelpKey(this, HelpContext);
    QMetaObject::connectSlotsByName(this);
}

void GetPrinter::createControls()
{
    // Each Named call sets the object name that connectSlotsByName matches, so renaming one of
    // these widgets detaches its on_ slot without any error.
    Label1 = Named(new QLabel(QStringLiteral("Using Printer"), this), "Label1");
    PrinterList = Named(new QListWidget(this), "PrinterList");
    Label4 = Named(new QLabel(QStringLiteral("Using Font"), this), "Label4");
    FontList = Named(new QListWidget(this), "FontList");
    Label3 = Named(new QLabel(QStringLiteral("Page Limit:"), this), "Label3");
    PageLimitBox = Named(new QLineEdit(this), "PageLimitBox");
    // Sizes are given in twips and converted to pixels for this dialog.
    PageLimitBox->setMaximumWidth(TwipsToPixels(1200, this));
    OKButton = Named(new QPushButton(QStringLiteral("&OK"), this), "OKButton");
    OKButton->setDefault(true);
    CancelButton = Named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
    TestPageButton = Named(new QPushButton(QStringLiteral("&Print Test Page"), this), "TestPageButton");
    Label1->setBuddy(PrinterList);
    Label4->setBuddy(FontList);
    Label3->setBuddy(PageLimitBox);
    // Only Cancel is connected by hand. OK, Print Test Page and printer-list clicks reach their
    // slots through connectSlotsByName.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Printers sit on the left and fonts on the right. The page limit goes under the printers, and
    // the button row spans both columns.
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label4, 0, 1);
    grid->addWidget(PrinterList, 1, 0);
    grid->addWidget(FontList, 1, 1);
    auto *limit = new QHBoxLayout;
    limit->addWidget(Label3);
    limit->addWidget(PageLimitBox);
    limit->addStretch();
    grid->addLayout(limit, 2, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TestPageButton);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 3, 0, 1, 2);
    resize(TwipsToPixels(7800, this), TwipsToPixels(5200, this));
}

void GetPrinter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The Activated flag makes the lists fill only on the first show, so a dialog that is hidden
    // and shown again keeps what the user picked.
    if (!Activated) {
        Activated = true;
        activate();
    }
}

void GetPrinter::activate()
{
    BusyCursor busy;
    CenterForm(this);
    // Pending events run so the centred dialog is drawn before the lists are filled under the busy
    // cursor.
    QApplication::processEvents();
    // The printer to preselect is the saved setting, then Options.Printer, then the system
    // default. For example, with nothing saved and Options.Printer empty, DefaultPrinterName() is
    // selected.
    QString chosen = Settings::PrinterName();
    if (chosen.isEmpty())
        chosen = Options.Printer.isEmpty() ? DefaultPrinterName() : Options.Printer;
    PrinterList->clear();
    PrinterList->addItems(InstalledPrinters());
    // The PDF entry is appended after the installed printers, so it can be chosen even when
    // InstalledPrinters() returns none.
    PrinterList->addItem(PdfFilePrinter);
    if (!chosen.isEmpty())
        selectExactly(PrinterList, chosen);
    // A report font not chosen yet: the system's own font is the one in force.
    RememberedFont =
        Options.FontName.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : Options.FontName;
    fillFontList();
    // The limit is shown as stored text, with "100" when the Printer section has no PageLimit key.
    PageLimitBox->setText(Settings::Get(Settings::Printer, PageLimitKey, QStringLiteral("100")));
    // This flag is set last. fillFontList above ran with it false, so it kept no earlier
    // selection, and printer clicks before this point are ignored.
    ListsFilled = true;
}

void GetPrinter::fillFontList()
{
    // Once the lists are filled, the user's current font survives a refill. The fallback order is
    // the current selection, then the saved font setting, then RememberedFont.
    const QString keep = ListsFilled ? chosenFont() : QString();
    FontList->clear();
    FontList->addItems(scalableFonts());
    QString wanted = keep;
    if (wanted.isEmpty())
        wanted = Settings::FontName();
    if (wanted.isEmpty())
        wanted = RememberedFont;
    // When none of these names is in the list, nothing is selected and chosenFont returns empty.
    selectExactly(FontList, wanted);
}

QString GetPrinter::chosenPrinter() const
{
    const QListWidgetItem *item = PrinterList->currentItem();
    // The item must be both current and selected, because selectExactly leaves no current item
    // when its name is missing.
    return item && item->isSelected() ? item->text().trimmed() : QString();
}

QString GetPrinter::chosenFont() const
{
    const QListWidgetItem *item = FontList->currentItem();
    return item && item->isSelected() ? item->text().trimmed() : QString();
}

void GetPrinter::on_PrinterList_itemClicked()
{
    // Clicks that arrive before activate has filled both lists are ignored.
    if (!ListsFilled)
        return;
    // Every printer offers the system's fonts; the list is read again for the new printer.
    fillFontList();
}

int GetPrinter::MaxPageLimit(const QString &printerName)
{
    // The printable height is divided by FitScale of the printable width, halved and truncated.
    // For example, a height of 15000 twips with FitScale returning 1 gives 7500.
    const QSizeF printable = PrinterSurface::PrintableTwips(printerName);
    return static_cast<int>(printable.height() / FitScale(printable.width()) / 2);
}

void GetPrinter::on_OKButton_clicked()
{
    const QString printer = chosenPrinter();
    // With no printer selected, the limit is measured for Options.Printer.
    const int maxLimit = MaxPageLimit(printer.isEmpty() ? Options.Printer : printer);
    bool whole = false;
    const QString limitText = PageLimitBox->text().trimmed();
    // toInt clears whole on empty or non-numeric text, so an empty box is refused. For example,
    // with a maximum of 7000, "7500" and "-1" are refused and "0" is accepted.
    const int limit = limitText.toInt(&whole);
    // A limit the page cannot take is refused here rather than saved and read back as 0.
    if (!whole || limit < 0 || limit > maxLimit) {
        Apologize(QStringLiteral("The page limit must be a whole number of twips from 0 to %1.").arg(maxLimit));
        PageLimitBox->setFocus();
        SelectAllText(PageLimitBox);
        return;
    }
    // The trimmed text is saved only after it has passed the check. The printer and font settings
    // are written as they are, even when empty, while Options only takes non-empty choices.
    Settings::Save(Settings::Printer, PageLimitKey, limitText);
    Settings::SetPrinterName(printer);
    Settings::SetFontName(chosenFont());
    if (!printer.isEmpty())
        Options.Printer = printer;
    if (!chosenFont().isEmpty())
        Options.FontName = chosenFont();
    Options.PageLimit = limit;
    accept();
}

void GetPrinter::on_TestPageButton_clicked()
{
    // The test works on a copy, so it prints with the dialog's current choices without changing
    // Options before OK.
    PrintSettings test = Options;
    if (!chosenPrinter().isEmpty())
        test.Printer = chosenPrinter();
    if (!chosenFont().isEmpty())
        test.FontName = chosenFont();
    // An empty printer name falls back to the system default.
    const QString printer = test.Printer.isEmpty() ? DefaultPrinterName() : test.Printer;
    try {
        const auto surface = OpenPrinterSurface(
            printer, QStringLiteral("Test Page"),
            QStringLiteral("Test Page ") + Clock::Today().toString(Qt::ISODate) + QStringLiteral(".pdf"), this);
        // A null surface ends the test without any message. A PrintFailed thrown while opening,
        // printing or ending the job is shown to the user.
        if (!surface)
            return;
        PrintJob job(*surface, test, QString());
        PrintTestPage(job);
        job.EndDocument();
    } catch (const PrintFailed &e) {
        ShowCritical(e.text);
    }
}

} // namespace tarvo
