// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest program on the courseware's stack, the reference of the start-up benchmark: the web
// engine prepared as the courseware prepares it, one full-screen widget stretching the splash
// picture and one hidden web view.
//
// bench_startup_reference [DOCUMENT]: with a document, the web view loads it and, once loaded,
// shows it over the whole screen: the smallest viewer of a chapter, for the lab benchmark.
#include "media/documentview/documentview.h"
#include "media/pictureview/pictureview.h"

#include <QApplication>
#include <QScreen>
#include <QWebEngineView>

int main(int argc, char* argv[])
{
    saboq::prepareWebEngine();
    QApplication app(argc, argv);
    // Its web view is made at once, so the graphics context it shares is too, as it was when
    // the application object made it.
    saboq::createWebEngineShareContext();
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    auto* picture = new saboq::PictureView(&window);
    picture->setBuiltInPicture(QStringLiteral(":/assets/splash.jpg"));
    auto* web = new QWebEngineView(&window);
    web->hide();
    // As the screens do: without a window manager a full-screen request leaves a small window.
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    window.setGeometry(display);
    picture->setGeometry(QRect(QPoint(), display.size()));
    if (argc > 1) {
        web->setGeometry(picture->geometry());
        QObject::connect(web, &QWebEngineView::loadFinished, web, &QWidget::show);
        web->load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    }
    window.showFullScreen();
    return QApplication::exec();
}
