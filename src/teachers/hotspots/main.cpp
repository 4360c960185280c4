// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// saboq-hotspots [FOLDER]                          the hotspot editor over a content folder (a chooser
//                                                  without one)
// saboq-hotspots suggest FOLDER [PAGE...]          a whole geometry table on standard output
// saboq-hotspots suggest --write FOLDER [PAGE...]  the suggested pages written into the folder's table
#include "editorwindow.h"
#include "media/audio/sdlaudioservice.h"
#include "messagebox.h"
#include "suggestcommand.h"
#include "toolkittranslation.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    using namespace saboq;
    using namespace saboq::hotspots;

    if (argc >= 2 && QByteArrayView(argv[1]) == "suggest") {
        QCoreApplication app(argc, argv); // a command line needs no display
        QTextStream out(stdout);
        QTextStream err(stderr);
        return runSuggestCommand(app.arguments().mid(2), out, err);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("saboq-hotspots"));
    installToolkitTranslation(app);
    QString folder = argc >= 2 ? app.arguments().at(1) : QString();
    if (folder.isEmpty()) {
        QFileDialog chooser(nullptr, QStringLiteral("Saboq tarkibi turgan papkani tanlang"));
        chooser.setFileMode(QFileDialog::Directory);
        MessageBox::prepareChooser(chooser);
        chooser.setOption(QFileDialog::ShowDirsOnly);
        chooser.setLabelText(QFileDialog::FileName, QStringLiteral("Papka:"));
        // Where the package puts the courseware and its content.
        chooser.setDirectory(QFileInfo(QStringLiteral("/opt/saboq")).isDir() ? QStringLiteral("/opt/saboq")
                                                                             : QDir::homePath());
        if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
            return 0;
        folder = chooser.selectedFiles().constFirst();
    }
    if (!QFileInfo(folder).isDir()) {
        const QString text = QStringLiteral("Papka topilmadi: %1").arg(QFileInfo(folder).absoluteFilePath());
        std::fprintf(stderr, "%s\n", qPrintable(text));
        MessageBox::warning(nullptr, text);
        return 2;
    }

    SdlAudioService audio;
    AtomicFileWriter writer;
    EditorWindow window(QFileInfo(folder).absoluteFilePath(), audio, writer);
    if (!window.openTable())
        return 1;
    // Without a window manager a maximised window keeps its own size: give it the screen's room.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    return app.exec();
}
