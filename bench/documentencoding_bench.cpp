// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// A document that declares no encoding is served to the engine with the encoding it is read in,
// after the server has looked for a declaration and, finding none, for the encoding. Its load, from the
// request to the engine's end of loading, against the same document declaring its encoding itself, loaded in
// the same view in the same run.
#include "benchsupport.h"
#include "media/documentview/documentengine.h"
#include "media/documentview/documentview.h"
#include "media/documentview/webdocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace saboq;
using namespace saboq::bench;

namespace {

// About 60 KB of Cyrillic text in Windows-1251, the size of a long chapter.
QByteArray chapter(const QByteArray& head)
{
    QByteArray body;
    const QByteArray paragraph = "<p>\xC4\xE0\xF0\xF1: \xCA\xE8\xF0\xE8\xF8 \xE2\xE0 \xA8\xE7\xF3\xE2, "
                                 "\xA1\xEA\xF3\xE2 \xE2\xE0 \xF2\xE8\xEB\xEE\xE2\xE0\xF2.</p>\n";
    while (body.size() < 60 * 1024)
        body += paragraph;
    return "<!DOCTYPE html><html><head>" + head + "</head><body>" + body + "</body></html>";
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

double loadMilliseconds(DocumentView& view, const QString& path)
{
    QSignalSpy finished(&view, &DocumentView::loadFinished);
    QElapsedTimer timer;
    timer.start();
    WebDocumentOpener().open(view, path);
    if (!finished.wait(15000))
        std::exit(1);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    prepareWebEngine();
    useDocumentEngine(webDocumentEngine());
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString declared = dir.filePath("declared.htm");
    const QString undeclared = dir.filePath("undeclared.htm");
    if (!write(declared, chapter("<meta charset=\"windows-1251\">")) || !write(undeclared, chapter("")))
        return 1;

    QWidget window;
    window.resize(800, 600);
    DocumentView view(&window);
    view.setGeometry(0, 0, 800, 600);
    window.show();
    loadMilliseconds(view, declared); // the engine's start, paid once
    std::vector<double> reference;
    std::vector<double> handed;
    for (int i = 0; i < 15; ++i) {
        reference.push_back(loadMilliseconds(view, declared));
        handed.push_back(loadMilliseconds(view, undeclared));
    }
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("document declaring its encoding (reference): %.1f ms median load\n", median(reference));
    std::printf("undeclared document, served with its encoding: %.1f ms, ratio %.2f\n", median(handed),
                median(handed) / median(reference));
    return 0;
}
