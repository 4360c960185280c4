// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/documentview/documentengine.h"
#include "media/documentview/documentview.h"
#include "media/error.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace saboq;

// The web engine's module as the program finds it, in a process that links none of the engine's
// code: here the test's own folder holds no module.
class TestDocumentEngine final : public QObject
{
    Q_OBJECT

private slots:
    void missingModule_eachLoadSaysWhyAndTheViewStaysBlank();
};

// A module in the current folder is not the program's: the loads still fail, naming the one
// beside the program, and the view stays as it was.
void TestDocumentEngine::missingModule_eachLoadSaysWhyAndTheViewStaysBlank()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/saboq-webengine.so");
    QCOMPARE(documentEngineModulePath(), beside);
    QVERIFY(!QFile::exists(beside));
    QTemporaryDir elsewhere;
    QVERIFY(QFile::copy(QStringLiteral(SABOQ_BUILT_MODULE),
                        elsewhere.filePath(QStringLiteral("saboq-webengine.so"))));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));

    DocumentView view;
    QSignalSpy started(&view, &DocumentView::loadStarted);
    const QUrl document = QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("a.htm")));
    QStringList messages;
    for (int load = 0; load < 2; ++load) {
        try {
            view.load(document);
            QFAIL("the load went ahead without the module");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), QStringLiteral("DocumentError"));
            messages.append(e.message());
        }
    }
    QDir::setCurrent(previous);
    QVERIFY2(messages[0].startsWith(QStringLiteral("Cannot show documents: the web engine's module could not "
                                                   "be loaded (") +
                                    beside + u':'),
             qPrintable(messages[0]));
    QCOMPARE(messages[1], messages[0]);
    QVERIFY(view.url().isEmpty());
    QVERIFY(!view.isLoading());
    QCOMPARE(started.count(), 0);
}

QTEST_MAIN(TestDocumentEngine)
#include "test_documentengine.moc"
