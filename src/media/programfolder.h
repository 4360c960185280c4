// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documentservices.h"

#include <QString>

namespace saboq {

// The folder of an executable: its path up to and including its last separator. A path without
// any separator gives an empty folder.
QString programFolder(const QString& executablePath);

// The full path of a document: the program folder followed directly by the document's content
// path, each backslash of which becomes the platform separator. The folder is taken as it is,
// since on this platform a backslash may be part of a folder's name.
QString documentAddress(const QString& programFolder, const QString& documentPath);

// The running executable's path, as the system reports it.
class ProcessExecutablePath final : public ExecutablePath
{
public:
    QString executablePath() const override;
};

} // namespace saboq
