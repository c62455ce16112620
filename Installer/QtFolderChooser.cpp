/*
 * Shows a non-native, directory-only dialog. It returns 1 with the chosen path; on a cancel or a
 * path over MAX_PATH_LENGTH it returns 0 and leaves path untouched.
 */
#include "Installer/QtFolderChooser.h"

#include <QFileDialog>

int QtFolderChooser::SelectFolder(const std::string& title, const std::string& start,
                                  std::string& path) {
    const QString chosen = QFileDialog::getExistingDirectory(
        Owner_, QString::fromStdString(title), QString::fromStdString(start),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    const std::string text = chosen.toStdString();
    if (text.empty() || text.size() > MAX_PATH_LENGTH)
        return 0;
    path = text;
    return 1;
}
