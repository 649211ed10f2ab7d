// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AutomationIds.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tarvo {

bool AutomationIds::eventFilter(QObject *watched, QEvent *event)
{
    // Polish arrives once a widget is about to be shown, when its objectName has already been set;
    // objects that are not widgets pass through untouched.
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Unnamed widgets and Qt's own inner widgets, whose names start with qt_, keep whatever
        // description they had.
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
            widget->setAccessibleDescription(widget->objectName());
    }
    return QObject::eventFilter(watched, event);
}

bool InstallAutomationIds()
{
    // Any value other than exactly 1 leaves the filter out, and so does a missing application
    // object.
    if (qEnvironmentVariable("TARVO_EXPOSE_IDS") != QLatin1String("1") || !qApp)
        return false;
    qApp->installEventFilter(new AutomationIds(qApp));
    return true;
}

} // namespace tarvo
