#include "ui/qt/default_output_path.h"

#include <QDir>
#include <QStandardPaths>

namespace ui {

QString default_output_path() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The standard location is named even where no such folder was ever made;
    // a deck there could not be written.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return QDir::toNativeSeparators(QDir(folder).filePath(QString::fromLatin1(kDefaultDeckFileName)));
}

}  // namespace ui
