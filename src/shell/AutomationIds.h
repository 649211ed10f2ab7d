// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace tarvo {

// For automation tools: copies each widget's objectName into its accessible
// description when the widget is polished, so a tool can find "DateBox" or
// "FinishButton" through the accessibility tree.
class AutomationIds : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs the filter on the application when TARVO_EXPOSE_IDS=1; true when installed.
bool InstallAutomationIds();

} // namespace tarvo
