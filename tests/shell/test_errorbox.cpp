// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/errorreporter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace saboq;

// The real error box, as the learner sees it.
class TestErrorBox final : public QObject
{
    Q_OBJECT

private slots:
    void text_isShownAsWritten_data();
    void text_isShownAsWritten();
};

void TestErrorBox::text_isShownAsWritten_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("markup in a folder name")
        << QStringLiteral("Cannot open file \"/home/<b>x</b>/Basm.mp3\".");
    QTest::newRow("an entity and a line break tag")
        << QStringLiteral("Cannot open file \"/media/a&amp;b<br>c/01.1.jpeg\".");
}

void TestErrorBox::text_isShownAsWritten()
{
    QFETCH(QString, message);
    MessageBoxReporter reporter(QStringLiteral("Saboq"));
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shown = label->text();
        format = label->textFormat();
        box->accept();
    });
    reporter.report(message);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, message);
}

QTEST_MAIN(TestErrorBox)
#include "test_errorbox.moc"
