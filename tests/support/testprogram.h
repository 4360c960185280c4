// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/sdlaudioservice.h"
#include "shell/errorreporter.h"
#include "shell/screen.h"
#include "shell/shell.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace saboq::test {

// A test fixture from tests/fixtures.
QString fixture(const QString& name);

// A scratch content folder that the process works in while the object lives: clips and page
// pictures resolve against it, as they do against the folder a learner starts the program in.
class ContentFolder final
{
public:
    ContentFolder();
    ~ContentFolder();
    QString path() const { return m_dir.path(); }
    // Copies a fixture to a content path written with backslashes.
    void put(const QString& contentPath, const QString& fixtureName);
    void remove(const QString& contentPath);
    QString nativePath(const QString& contentPath) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The seven screens built as start-up builds them, with the real audio service and an error
// reporter that records instead of blocking.
class Program final
{
public:
    Program();
    ~Program();

    SdlAudioService audio;
    RecordingReporter errors;
    Shell shell;

    Screen& screen(const QString& name) const { return shell.screen(name); }
    template <class T> T& screen(const QString& name) const { return static_cast<T&>(screen(name)); }
    QStringList visibleScreens() const;
    // Builds the seven screens in order; throws what a screen's creation throws.
    void create();

private:
    std::vector<std::unique_ptr<Screen>> m_screens;
};

// A left click at the centre of a control, as the learner makes it.
void click(QWidget* control);

} // namespace saboq::test
