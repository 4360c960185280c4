// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/documentview/documentencoding.h"

#include <QTest>

using namespace saboq;

// Which documents say their own encoding, and what the rest are read in.
class TestDocumentEncoding final : public QObject
{
    Q_OBJECT

private slots:
    void encoding_data();
    void encoding();
};

void TestDocumentEncoding::encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("declared");
    // What undeclaredDocumentEncoding must answer for the same bytes. It is asked in each row,
    // also where the document declares an encoding of its own.
    QTest::addColumn<QString>("undeclared");

    const QString cp1251 = QStringLiteral("windows-1251");
    const QString utf8 = QStringLiteral("UTF-8");
    // 0xCA would open a two-byte UTF-8 character, but the 0xE8 after it is no continuation byte,
    // so this text cannot be UTF-8.
    QTest::newRow("Windows-1251") << QByteArray("<p>\xCA\xE8\xF0\xE8\xF8</p>") << false << cp1251;
    QTest::newRow("UTF-8") << QByteArray("<p>\xD0\x9A\xD0\xB8</p>") << false << utf8;
    QTest::newRow("ASCII only") << QByteArray("<p>Kirish</p>") << false << utf8;
    // The last 0xD0 still waits for its second byte, and that alone rules UTF-8 out.
    QTest::newRow("UTF-8 cut inside a character") << QByteArray("<p>\xD0\x9A\xD0") << false << cp1251;
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF<p>x</p>") << true << utf8;
    // The length is passed because the bytes include zeros, and a plain C string would end at the
    // first of them.
    QTest::newRow("UTF-16LE byte-order mark")
        << QByteArray("\xFF\xFE<\0p\0", 6) << true << QStringLiteral("UTF-16LE");
    QTest::newRow("UTF-16BE byte-order mark")
        << QByteArray("\xFE\xFF\0<\0p", 6) << true << QStringLiteral("UTF-16BE");
    QTest::newRow("meta charset") << QByteArray("<META CHARSET=windows-1251><p>\xCA</p>") << true << cp1251;
    QTest::newRow("meta http-equiv")
        << QByteArray("<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">") << true << utf8;
    // A word processor's long head before the declaration.
    QTest::newRow("meta after a long head")
        << QByteArray(5000, ' ') + "<meta charset=\"koi8-r\">\xE4" << true << cp1251;
    // The words stand in plain text, not in a meta tag, so they declare nothing.
    QTest::newRow("the word charset in the text")
        << QByteArray("<p>charset=utf-8</p>\xCA") << false << cp1251;
    // A tag after 9000 bytes no longer counts, though one after 5000 does: the search ends
    // somewhere between.
    QTest::newRow("meta far into the body")
        << QByteArray(9000, ' ') + "<meta charset=\"utf-8\">\xCA" << false << cp1251;
}

void TestDocumentEncoding::encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, declared);
    QFETCH(QString, undeclared);
    QCOMPARE(declaresEncoding(bytes), declared);
    QCOMPARE(undeclaredDocumentEncoding(bytes), undeclared);
}

QTEST_APPLESS_MAIN(TestDocumentEncoding)
#include "test_documentencoding.moc"
