// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "faultyaudio.h"
#include "fixtures.h"
#include "media/audio/sdlaudioservice.h"
#include "media/documentview/documentview.h"
#include "media/documentview/webdocument.h"
#include "media/programfolder.h"
#include "shell/errorreporter.h"
#include "shell/screen.h"
#include "shell/shell.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace saboq::test {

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

// Hands each request to the real service, or to the one a test has swapped in.
class SwappableDocuments final : public DocumentOpener, public ExecutablePath
{
public:
    // The views show documents through the engine's code linked into the test.
    SwappableDocuments() { useDocumentEngine(webDocumentEngine()); }
    void open(DocumentView& view, const QString& address) override
    {
        (m_opener ? *m_opener : m_realOpener).open(view, address);
    }
    QString executablePath() const override
    {
        return m_executable ? m_executable->executablePath() : m_realExecutable.executablePath();
    }
    // nullptr goes back to the real one.
    void useOpener(DocumentOpener* opener) { m_opener = opener; }
    void useExecutablePath(ExecutablePath* executable) { m_executable = executable; }

private:
    WebDocumentOpener m_realOpener;
    ProcessExecutablePath m_realExecutable;
    DocumentOpener* m_opener = nullptr;
    ExecutablePath* m_executable = nullptr;
};

// An executable path that a test sets, so that the program folder is a scratch folder.
class ChosenExecutablePath final : public ExecutablePath
{
public:
    QString path;
    QString executablePath() const override { return path; }
};

// Which audio service the screens of a Program are handed.
enum class ProgramAudio
{
    Real,   // the real service itself
    Faulty, // the real service reached through FaultyAudio
};

// The seven screens built as start-up builds them, with the real audio service (or FaultyAudio in
// front of it), document opener and executable path, and an error reporter that records instead
// of blocking.
class Program final
{
public:
    explicit Program(ProgramAudio screensAudio = ProgramAudio::Real);
    ~Program();

    SdlAudioService audio;
    FaultyAudio faultyAudio{audio};
    RecordingReporter errors;
    SwappableDocuments documents;
    Shell shell;

    Screen& screen(const QString& name) const { return shell.screen(name); }
    template <class T> T& screen(const QString& name) const { return static_cast<T&>(screen(name)); }
    QStringList visibleScreens() const;
    // Builds the seven screens in order; throws what a screen's creation throws.
    void create();
    // Only what start-up builds before the splash: Form1 to Form3, the primer without its controls
    // until it is shown.
    void createUnfinished();

private:
    std::vector<std::unique_ptr<Screen>> m_screens;
};

// The program on its menu, started from a scratch program folder of its own (where the document
// courses look for a school's documents), in a scratch content folder that holds the opening and
// preset clips.
class ProgramInFolder final
{
public:
    ProgramInFolder();

    ContentFolder content;
    QTemporaryDir programDir;
    QString folder; // the program folder, with its trailing separator
    ChosenExecutablePath executable;
    std::unique_ptr<Program> program;
};

// A left click at the centre of a control, as the learner makes it.
void click(QWidget* control);

} // namespace saboq::test
