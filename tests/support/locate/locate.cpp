// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// saboq-locate [--rect] WIDTHxHEIGHT SCREEN/CONTROL... (or SCREEN/PANEL:N, the hotspot at list position N)
// Prints, one line per control, the centre of the control in display coordinates when its screen
// covers a display of the given size, as the layout rules place it; with --rect its rectangle
// instead, as left, top, width and height. Scripts that click the real program through the X server
// and look at its screenshots use it. Run it in a content folder: the screens are the real ones.
#include "courses/primer/hotspotlayer.h"
#include "courses/screens.h"
#include "media/audio/sdlaudioservice.h"
#include "media/documentview/documentview.h"
#include "media/programfolder.h"
#include "shell/errorreporter.h"
#include "shell/fonts.h"
#include "shell/shell.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    using namespace saboq;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    const bool rectangles = !args.isEmpty() && args.front() == QLatin1String("--rect");
    if (rectangles)
        args.removeFirst();
    const QStringList size = args.value(0).split(u'x');
    if (args.size() < 2 || size.size() != 2) {
        std::fprintf(stderr, "usage: saboq-locate [--rect] WIDTHxHEIGHT SCREEN/CONTROL...\n");
        return 2;
    }
    const QSize display(size[0].toInt(), size[1].toInt());
    registerScreenFonts();
    SdlAudioService audio;
    RecordingReporter errors;
    WebDocumentOpener documents;
    ProcessExecutablePath executable;
    Shell shell(QStringLiteral("Saboq"), errors, audio, documents, executable);
    std::vector<std::unique_ptr<Screen>> screens;
    try {
        screens = createScreens(shell);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "saboq-locate: the screens cannot be built here: %s\n", e.what());
        return 1;
    }
    for (auto& s : screens) {
        s->onActivate = {}; // no splash clip or timer: only the layout is wanted
    }

    int status = 0;
    for (const QString& query : args.mid(1)) {
        // SCREEN/CONTROL, or SCREEN/PANEL:N for the hotspot at list position N of a page panel.
        const QString screenName = query.section(u'/', 0, 0);
        const QString controlName = query.section(u'/', 1).section(u':', 0, 0);
        const int hotspot = query.section(u':', 1).toInt();
        Screen* screen = nullptr;
        for (auto& s : screens)
            if (s->objectName() == screenName)
                screen = s.get();
        QWidget* control = screen ? screen->findChild<QWidget*>(controlName) : nullptr;
        if (control && hotspot > 0)
            control = control->findChild<HotspotLayer*>();
        if (!control) {
            std::fprintf(stderr, "saboq-locate: no control %s\n", qPrintable(query));
            status = 1;
            continue;
        }
        screen->setGeometry(QRect(QPoint(0, 0), display));
        screen->show();
        // A hidden page or document panel is laid out only once it is shown, as when it is clicked.
        for (QWidget* w = control; w && w != screen; w = w->parentWidget())
            w->show();
        QCoreApplication::processEvents();
        const auto* layer = qobject_cast<HotspotLayer*>(control);
        const QRect local = layer ? layer->placedRegion(hotspot) : control->rect();
        const QRect placed(control->mapTo(screen, local.topLeft()), local.size());
        if (rectangles)
            std::printf("%d %d %d %d\n", placed.x(), placed.y(), placed.width(), placed.height());
        else
            std::printf("%d %d\n", placed.center().x(), placed.center().y());
        screen->hide();
    }
    return status;
}
