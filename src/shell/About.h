// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarvo {

// The about box, with a button for our own summary of the system.
class About : public QDialog {
    Q_OBJECT
public:
    explicit About(QWidget *parent = nullptr);

    static QString VersionText(); // "Version " major.minor.revision

private Q_SLOTS:
    void on_cmdOK_clicked();
    void on_cmdSysInfo_clicked();

private:
    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    QLabel *lblDisclaimer;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;
};

// The system summary window shown by "System Info...".
class SystemInfo : public QDialog {
    Q_OBJECT
public:
    SystemInfo(const QStringList &lines, QWidget *parent = nullptr);
};

} // namespace tarvo
