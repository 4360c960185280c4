// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "testprogram.h"

#include "courses/primer/primerscreen.h"
#include "courses/screens.h"

#include <QFile>
#include <QTest>

namespace saboq::test {

// Sets up scratch surroundings for tests and runs the program's screens in them. A content folder
// becomes the working directory of the whole process until its destructor puts the earlier one
// back, so nested content folders have to end in reverse order. ProgramInFolder fills that folder,
// points the executable path at a second scratch folder, and then creates the screens and shows
// Form2.
ContentFolder::ContentFolder() : m_previous(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

ContentFolder::~ContentFolder()
{
    QDir::setCurrent(m_previous);
}

QString ContentFolder::nativePath(const QString& contentPath) const
{
    return m_dir.path() + u'/' + QString(contentPath).replace(u'\\', u'/');
}

void ContentFolder::put(const QString& contentPath, const QString& fixtureName)
{
    const QString target = nativePath(contentPath);
    QDir().mkpath(QFileInfo(target).path());
    // QFile::copy() does not overwrite, so a file left by an earlier put() has to go first.
    QFile::remove(target);
    if (!QFile::copy(fixture(fixtureName), target))
        qFatal("cannot copy fixture %s", qPrintable(fixtureName));
}

void ContentFolder::remove(const QString& contentPath)
{
    QFile::remove(nativePath(contentPath));
}

Program::Program(ProgramAudio screensAudio)
    : shell(QStringLiteral("Saboq"), errors,
            screensAudio == ProgramAudio::Faulty ? static_cast<AudioService&>(faultyAudio) : audio, documents,
            documents)
{
}

Program::~Program()
{
    // The screens go while the shell, documents and audio behind them still exist.
    m_screens.clear();
}

void Program::create()
{
    m_screens = createScreens(shell);
}

void Program::createUnfinished()
{
    m_screens = createScreensUnfinished(shell);
}

QStringList Program::visibleScreens() const
{
    QStringList names;
    for (Screen* s : shell.visibleScreens())
        names << s->objectName();
    return names;
}

ProgramInFolder::ProgramInFolder() : folder(programDir.path() + u'/')
{
    content.put(QStringLiteral("Basm.mp3"), QStringLiteral("audio/tone880.mp3"));
    content.put(TForm3::kPresetClip, QStringLiteral("audio/tone440.mp3"));
    executable.path = folder + QStringLiteral("Saboq");
    program = std::make_unique<Program>();
    // Set before create(), so that screens asking for the program folder while being built get the
    // scratch one.
    program->documents.useExecutablePath(&executable);
    program->create();
    program->shell.showScreen(program->screen(QStringLiteral("Form2")));
}

void click(QWidget* control)
{
    Q_ASSERT(control);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

} // namespace saboq::test
