// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/errorreporter.h"
#include "shell/shell.h"

#include <QTest>

using namespace saboq;

// Checks the functions that shape the words shown to the user: the full stop added to a message,
// the title made from the program's file name, and the text of a failure at start-up. Each test
// takes its cases from the _data function of the same name and compares one returned string
// exactly. No window or application object is needed.
class TestMessages final : public QObject
{
    Q_OBJECT

private slots:
    void fullStopRule_data();
    void fullStopRule();
    void applicationTitle_data();
    void applicationTitle();
    void startupFailureText_data();
    void startupFailureText();
};

// The last character alone decides, and the cases fit a rule on its code: up to that of the full
// stop, 46, the message stays as it is; above it a full stop is added. So the comma, 44, gets none
// and the slash, 47, does.
void TestMessages::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("letter") << "No MCI device open" << "No MCI device open.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("exclamation mark") << "Stop!" << "Stop!";
    QTest::newRow("closing parenthesis") << "Unknown picture file extension (.png)"
                                         << "Unknown picture file extension (.png)";
    QTest::newRow("quotation mark") << "Cannot open \"x\"" << "Cannot open \"x\"";
    QTest::newRow("comma, lower code") << "a," << "a,";
    QTest::newRow("slash, higher code") << "a/" << "a/.";
    QTest::newRow("digit") << "JPEG error #53" << "JPEG error #53.";
    // The text ends in a curly quotation mark, whose code lies far above 46, so it gets a full
    // stop where the plain quotation mark does not.
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("Xato: o‘") << QString::fromUtf8("Xato: o‘.");
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void TestMessages::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
}

void TestMessages::applicationTitle_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    // clang-format off
    QTest::newRow("ours") << "Saboq" << "Saboq";
    QTest::newRow("capitals with extension") << "COURSES.EXE" << "Courses";
    // The name is cut at its first full stop, not its last, and a small first letter stays small
    // while the others are lowered.
    QTest::newRow("several full stops") << "aBC.tar.gz" << "abc";
    QTest::newRow("leading full stop") << ".hidden" << "";
    // clang-format on
}

void TestMessages::applicationTitle()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    // The qualifier is needed: inside the class the bare name would find the test function, which
    // hides the free one.
    QCOMPARE(saboq::applicationTitle(file), title);
}

// Unlike withFullStop, this text gets a full stop after a closing parenthesis too. The address
// 0x1abcd is written as eight capital hexadecimal digits, padded with zeros.
void TestMessages::startupFailureText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("adds a full stop") << "The sound file was not found"
                                      << "Exception ClipError in module Saboq at 0001ABCD.\n"
                                         // clang-format on
                                         "The sound file was not found.\n";
    // clang-format off
    QTest::newRow("keeps its own") << "The sound file was not found."
                                   << "Exception ClipError in module Saboq at 0001ABCD.\n"
                                      // clang-format on
                                      "The sound file was not found.\n";
    // clang-format off
    QTest::newRow("adds one after a parenthesis") << "Failed (x)"
                                                  << "Exception ClipError in module Saboq at 0001ABCD.\nFailed (x).\n";
    // clang-format on
}

void TestMessages::startupFailureText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(saboq::startupFailureText("ClipError", "Saboq", 0x1abcd, message), text);
}

QTEST_APPLESS_MAIN(TestMessages)
#include "test_messages.moc"
