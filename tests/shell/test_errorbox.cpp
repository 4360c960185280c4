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
    // Supplies the rows: a flag that picks which box to open, and the exact text that box must
    // show.
    void text_isShownAsWritten_data();
    void text_isShownAsWritten();
};

void TestErrorBox::text_isShownAsWritten_data()
{
    QTest::addColumn<bool>("startupFailure");
    QTest::addColumn<QString>("message");
    const QString markup = QStringLiteral("Cannot open file \"/home/<b>x</b>/Basm.mp3\".");
    const QString entity = QStringLiteral("Cannot open file \"/media/a&amp;b<br>c/01.1.jpeg\".");
    QTest::newRow("error box: markup in a folder name") << false << markup;
    QTest::newRow("error box: an entity and a line break tag") << false << entity;
    QTest::newRow("start-up failure box: markup in a folder name")
        << true << startupFailureText(QStringLiteral("ClipError"), QStringLiteral("Saboq"), 0x1234, markup);
}

void TestErrorBox::text_isShownAsWritten()
{
    QFETCH(bool, startupFailure);
    QFETCH(QString, message);
    QString shown;
    // Starts as a value the test rejects, so a label that is not found fails the format comparison
    // below.
    Qt::TextFormat format = Qt::AutoText;
    // Queued before the box opens: the box runs its own event loop, and this fires inside it.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The object name QMessageBox gives its text label.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            format = label->textFormat();
        }
        // Closes the box, so the blocked call below returns and the comparisons can run.
        box->accept();
    });
    if (startupFailure) {
        showStartupFailureBox(message);
    } else {
        MessageBoxReporter reporter(QStringLiteral("Saboq"));
        reporter.report(message);
    }
    // Needed beside the text comparison: QLabel::text() returns the string as it was set, tags
    // included, even when the label renders it as rich text.
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, message);
}

QTEST_MAIN(TestErrorBox)
#include "test_errorbox.moc"
