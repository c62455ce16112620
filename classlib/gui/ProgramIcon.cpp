/*
 * Makes a program's window icon from an SVG resource looked up by application name. The drawing is
 * rasterised at each of the listed sizes into one QIcon. Set applies that icon to the application
 * and the main window, and logs the name when no icon could be made.
 */
#include "classlib/gui/ProgramIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

#include "classlib/base/DiagnosticLog.h"

namespace {

struct ProgramIconFile {
    const char* Application;
    const char* File;  // in the resources' /icons, as in desktop/
};

constexpr ProgramIconFile ICONS[] = {
    {"Kolvane", "kolvane.svg"},   {"KvBuilder", "kvbuilder.svg"}, {"KvProfile", "kvprofile.svg"},
    {"KvViewer", "kvviewer.svg"}, {"KvTrainer", "kvtrainer.svg"}, {"Setup", "setup.svg"},
};

// The sizes title bars, task bars and switchers ask for.
constexpr int SIZES[] = {16, 24, 32, 48, 64, 128};

}  // namespace

QIcon ProgramIcon::For(const QString& application) {
    for (const ProgramIconFile& entry : ICONS) {
        if (application != QLatin1String(entry.Application))
            continue;
        // An unknown name, or a file that fails to parse, gives a null QIcon, which Set reports.
        QSvgRenderer svg(QStringLiteral(":/icons/") + QLatin1String(entry.File));
        if (!svg.isValid())
            return QIcon();
        QIcon icon;
        for (int side : SIZES) {
            QPixmap pixmap(side, side);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            // render scales the drawing to the whole pixmap, so each size is a full-size copy on a
            // transparent ground.
            svg.render(&painter);
            painter.end();
            icon.addPixmap(pixmap);
        }
        return icon;
    }
    return QIcon();
}

void ProgramIcon::Set(QWidget& mainWindow) {
    const QIcon icon = For(QApplication::applicationName());
    if (icon.isNull()) {
        LogF("ProgramIcon::Set() - No icon for %s\n",
             QApplication::applicationName().toStdString().c_str());
        return;
    }
    QApplication::setWindowIcon(icon);
    mainWindow.setWindowIcon(icon);
}
