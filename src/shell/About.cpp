// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/About.h"

#include "Version.h"
#include "shell/SystemSummary.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    // Each label is named and word-wrapped, so the long texts wrap within the fixed dialog width.
    auto *l = Named(new QLabel(text, parent), name);
    l->setWordWrap(true);
    return l;
}

} // namespace

QString About::VersionText()
{
    // Builds "Version major.minor.patch" from the three build-time numbers.
    return QStringLiteral("Version %1.%2.%3")
        .arg(TARVO_VERSION_MAJOR)
        .arg(TARVO_VERSION_MINOR)
        .arg(TARVO_VERSION_PATCH);
}

About::About(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About ") + AppTitle);

    picIcon = label("picIcon", QString(), this);
    // The icon's size passes through TwipsToPixels, so it scales with the dialog's screen.
    picIcon->setPixmap(QIcon(QStringLiteral(":/icons/tarvo.png")).pixmap(TwipsToPixels(720, this)));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblTitle = label("lblTitle", QStringLiteral("Moravel Tarvo"), this);
    QFont title = lblTitle->font();
    // The title is half again as large as the label's font, and bold.
    title.setPointSizeF(title.pointSizeF() * 1.5);
    title.setBold(true);
    lblTitle->setFont(title);
    lblVersion = label("lblVersion", VersionText(), this);
    lblDescription = label("lblDescription",
                           QStringLiteral("Double-entry bookkeeping for a small business: journals, the chart of "
                                          "accounts, reports, reconciliation and year-end closing.\n\n"
                                          "This program is free software: you can redistribute it and/or modify it "
                                          "under the terms of the GNU General Public License as published by the Free "
                                          "Software Foundation, either version 3 of the License, or (at your option) "
                                          "any later version."),
                           this);
    lblDisclaimer =
        label("lblDisclaimer",
              QStringLiteral("This program is distributed in the hope that it will be useful, but WITHOUT "
                             "ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS "
                             "FOR A PARTICULAR PURPOSE. See the GNU General Public License for more "
                             "details."),
              this);
    QFont small = lblDisclaimer->font();
    // The disclaimer is set at nine tenths of the label's font size.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    lblDisclaimer->setFont(small);

    cmdOK = Named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    // As the default button, OK is pressed by Enter.
    cmdOK->setDefault(true);
    cmdSysInfo = Named(new QPushButton(QStringLiteral("&System Info..."), this), "cmdSysInfo");

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    // The stretch keeps both buttons at the top of their column.
    buttons->addStretch();

    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(TwipsToPixels(240, this));
    // The icon spans rows 0 to 2 of column 0, and the rule spans all three columns of row 3. Row 4
    // holds the disclaimer under columns 0 and 1 and the buttons in column 2.
    grid->addWidget(picIcon, 0, 0, 3, 1);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblDescription, 2, 1);
    grid->addWidget(rule, 3, 0, 1, 3);
    grid->addWidget(lblDisclaimer, 4, 0, 1, 2);
    grid->addLayout(buttons, 4, 2);
    grid->setColumnStretch(1, 1);
    // Wrapped labels take the height their text needs at this width.
    for (QLabel *text : {lblDescription, lblDisclaimer, lblTitle, lblVersion})
        text->setMinimumWidth(TwipsToPixels(5400, this));
    // SetFixedSize sizes the dialog to what the layout needs and stops the user from resizing it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &About::on_cmdOK_clicked);
    connect(cmdSysInfo, &QPushButton::clicked, this, &About::on_cmdSysInfo_clicked);
    // Centering comes after the layout is set, so it uses the dialog's final size.
    CenterForm(this);
}

void About::on_cmdOK_clicked()
{
    accept();
}

void About::on_cmdSysInfo_clicked()
{
    const auto lines = SystemSummary();
    // With no summary, only a message is shown and no window opens.
    if (!lines) {
        MessageBox(MessageIcon::None, AppTitle, QStringLiteral("System Information Is Unavailable At This Time"));
        return;
    }
    // The window is modal, and its local object is destroyed once it closes.
    SystemInfo window(*lines, this);
    window.exec();
}

SystemInfo::SystemInfo(const QStringList &lines, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SystemInfo"));
    setWindowTitle(QStringLiteral("System Information"));
    auto *text = new QPlainTextEdit(lines.join(QLatin1Char('\n')), this);
    text->setObjectName(QStringLiteral("SummaryBox"));
    text->setReadOnly(true);
    // Without wrapping, each summary line stays on one row and long lines scroll sideways.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // Sets a starting size for the window; it can still be resized, unlike About.
    resize(TwipsToPixels(8000, this), TwipsToPixels(3600, this));
    CenterForm(this);
}

} // namespace tarvo
