/*
 * Turns a path-or-pattern text into a configured QFileDialog, then checks the chosen path before
 * writing it back to path. A return of 1 means path was replaced; 0 means path was left unchanged.
 */
#include "classlib/gui/QtFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "classlib/base/Routines.h"

namespace {

// "*.ydf" gives "ydf"; a pattern with more than one wildcard gives none.
QString SuffixOf(const std::string& pattern) {
    const QString text = QString::fromStdString(pattern);
    // Only the plain '*.ext' form yields a suffix: '*.ydf' gives 'ydf', while '*.*' or '*.y?f'
    // give an empty one.
    if (!text.startsWith("*.") || text.count('*') != 1 || text.contains('?'))
        return {};
    return text.mid(2);
}

}  // namespace

int QtFileChooser::SelectFile(const std::string& pattern, std::string& path,
                              const std::string& option) {
    const QString initial = QString::fromStdString(path);
    QString directory;
    QString name = initial;
    const qsizetype slash = initial.lastIndexOf('/');
    if (slash >= 0) {
        // A slash in first place keeps '/' as the directory: '/x.bvf' gives directory '/' and name
        // 'x.bvf'.
        directory = initial.left(slash > 0 ? slash : 1);
        name = initial.mid(slash + 1);
    }
    const bool wildcard = name.contains('*') || name.contains('?');
    const bool mustExist = option == "FILE_MUST_EXIST";
    const bool save = option == SAVE_FILE;

    QFileDialog dialog(Owner_.data(), "Select File Name");
    dialog.setObjectName("SelectFileDialog");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The caller asks before replacing, once its name rule has given the final name.
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (save)
        dialog.setDefaultSuffix(SuffixOf(pattern));
    if (!directory.isEmpty() && QFileInfo(directory).isDir())
        dialog.setDirectory(directory);
    if (wildcard) {
        // A file without the suite's extension can be chosen too.
        dialog.setNameFilters({name, "All files (*)"});
    } else if (!name.isEmpty()) {
        dialog.selectFile(name);
    }
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return 0;

    // cleanPath removes '.' and '..' parts and doubled slashes before the length test.
    const QString result = QDir::cleanPath(chosen.front());
    const std::string text = result.toStdString();
    if (text.size() > static_cast<std::size_t>(SELECT_FILE_MAX_PATH)) {
        LogF("SelectFile() - Chosen path too long (%d), ignored\n", static_cast<int>(text.size()));
        return 0;
    }
    const QFileInfo info(result);
    // A path whose directory does not exist is refused like a cancel. With FILE_MUST_EXIST, so is
    // anything that is not a regular file.
    if (!info.dir().exists() || (mustExist && !info.isFile()))
        return 0;
    path = text;
    return 1;
}
