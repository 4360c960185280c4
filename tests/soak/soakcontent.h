// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/documentservices.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace saboq::test {

class ContentFolder;

// Every file the program asks for, made quickly in a scratch content folder: one clip hard-linked
// to all 1,463 clip paths, one small page picture linked to the 62 page paths, a small HTML file
// for each of the 89 documents beside a pretended executable in the same folder. A few files are
// left missing or damaged on purpose, and for each the content knows what the program must say
// when it opens it.
class SoakContent final : public ExecutablePath
{
public:
    explicit SoakContent(ContentFolder& folder);

    // The error box text the program must show when it loads the page picture or opens the clip at
    // a content path; empty when it loads or opens.
    QString pictureMessage(const QString& picturePath) const { return m_pictureMessages.value(picturePath); }
    QString clipMessage(const QString& clipPath) const { return m_clipMessages.value(clipPath); }
    // The address a document of the program folder is opened at.
    QString documentAddress(const QString& documentPath) const;
    // Damages the planted files (again): the messages follow.
    void spoil();
    // Puts a good picture where a damaged one was, until the next spoil().
    void heal(const QString& picturePath);
    // One line per file left missing or damaged.
    const QStringList& planted() const { return m_planted; }

    QString executablePath() const override;

private:
    ContentFolder& m_folder;
    QHash<QString, QString> m_pictureMessages;
    QHash<QString, QString> m_clipMessages;
    QStringList m_planted;
};

} // namespace saboq::test
