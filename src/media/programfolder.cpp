// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace saboq {

// Splits the program's folder off its executable path and joins content paths to it: "/a/b/run"
// gives "/a/b/", so no separator is added in joining.
QString programFolder(const QString& executablePath)
{
    const QChar separator = QDir::separator();
    QString folder = executablePath;
    // Emptiness is tested first because back() needs at least one character.
    while (!folder.isEmpty() && folder.back() != separator)
        folder.chop(1);
    return folder;
}

QString documentAddress(const QString& programFolder, const QString& documentPath)
{
    return programFolder + QString(documentPath).replace(u'\\', QDir::separator());
}

QString ProcessExecutablePath::executablePath() const
{
    return QCoreApplication::applicationFilePath();
}

} // namespace saboq
