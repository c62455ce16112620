#pragma once
#include <QIcon>
#include <QString>

class QWidget;

// Each program's window icon, drawn from the SVG file its desktop entry installs (built into
// the program, so no image plugin is needed). Keyed by the application name main() sets.
class ProgramIcon {
  public:
    // The icon of "Kolvane", "KvBuilder", "KvProfile", "KvViewer", "KvTrainer" or "Setup"; null for
    // any other name.
    static QIcon For(const QString& application);
    // Gives the program's icon to its main window and, as the application's icon, to every
    // other window it opens. An unknown application name is logged and changes nothing.
    static void Set(QWidget& mainWindow);
};
