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
    void declaration_data();
    void declaration();
};

void TestDocumentEncoding::encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("declared");
    // The answer for the bytes alone, whatever a meta tag says: the koi8-r row below still expects
    // windows-1251. Byte-order marks do count.
    QTest::addColumn<QString>("undeclared");

    const QString cp1251 = QStringLiteral("windows-1251");
    const QString utf8 = QStringLiteral("UTF-8");
    QTest::newRow("Windows-1251") << QByteArray("<p>\xCA\xE8\xF0\xE8\xF8</p>") << false << cp1251;
    QTest::newRow("UTF-8") << QByteArray("<p>\xD0\x9A\xD0\xB8</p>") << false << utf8;
    // Plain ASCII is valid UTF-8 as well, so it falls on that side.
    QTest::newRow("ASCII only") << QByteArray("<p>Kirish</p>") << false << utf8;
    // The last 0xD0 begins a two-byte character that never ends. One such fault makes the whole
    // text not UTF-8, although the letter before it is complete.
    QTest::newRow("UTF-8 cut inside a character") << QByteArray("<p>\xD0\x9A\xD0") << false << cp1251;
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF<p>x</p>") << true << utf8;
    // The length is passed because the text holds NUL bytes; read as a C string it would stop
    // after three bytes.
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
    // Only a tag can declare an encoding. The 0xCA at the end then rules out UTF-8 for the
    // undeclared answer.
    QTest::newRow("the word charset in the text")
        << QByteArray("<p>charset=utf-8</p>\xCA") << false << cp1251;
    // Too far in to be looked at, while the row with 5000 spaces is still found: the two rows lie
    // on either side of the search window's end.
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

void TestDocumentEncoding::declaration_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("declared"); // empty: no declaration

    // Pads with spaces in front so that the last byte of tail is the last byte of the window,
    // whatever the window's size.
    const auto atEnd = [](const QByteArray& tail) {
        return QByteArray(kDeclarationWindow - tail.size(), ' ') + tail;
    };
    QTest::newRow("charset") << QByteArray("<meta charset=koi8-r>") << "KOI8-R";
    // The value is trimmed and matched without regard to case, and the label is turned into the
    // encoding's usual name.
    QTest::newRow("charset quoted, other case, a label")
        << QByteArray("<META CharSet=' CP1251 '>") << "windows-1251";
    QTest::newRow("http-equiv and content")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">")
        << "windows-1251";
    QTest::newRow("content before http-equiv")
        << QByteArray("<meta content='text/html;charset=\"koi8-r\"' http-equiv=content-type>") << "KOI8-R";
    // A content attribute declares an encoding only beside http-equiv=content-type, in either
    // order; this row and the next each break that condition.
    QTest::newRow("content without http-equiv")
        << QByteArray("<meta content=\"text/html; charset=koi8-r\">") << QString();
    QTest::newRow("http-equiv other than content-type")
        << QByteArray("<meta http-equiv=refresh content=\"charset=koi8-r\">") << QString();
    QTest::newRow("in a comment") << QByteArray("<!-- <meta charset=koi8-r> --><p>x</p>") << QString();
    QTest::newRow("after a comment") << QByteArray("<!----><meta charset=koi8-r>") << "KOI8-R";
    // HTML takes "<!-->" as a complete, empty comment, so the meta tag after it counts. Searching
    // on for "-->" would swallow the tag.
    QTest::newRow("comment closed at once") << QByteArray("<!--><meta charset=koi8-r>") << "KOI8-R";
    QTest::newRow("in a script") << QByteArray("<script>document.write('<meta charset=koi8-r>')</script>")
                                 << QString();
    // The '<' in "1 < 2" opens no tag inside a script, and the end tag is matched in another case
    // and with a space before '>'.
    QTest::newRow("after a script") << QByteArray("<SCRIPT>var a = 1 < 2;</Script ><meta charset=koi8-r>")
                                    << "KOI8-R";
    QTest::newRow("in a title") << QByteArray("<title><meta charset=koi8-r></title>") << QString();
    QTest::newRow("in an attribute") << QByteArray("<p title=\"<meta charset=koi8-r>\">") << QString();
    QTest::newRow("empty charset") << QByteArray("<meta charset=\"\"><p>x") << QString();
    QTest::newRow("bogus charset") << QByteArray("<meta charset=\"cyrillic-win\">") << QString();
    // An unknown label does not end the search; the next meta tag is still read.
    QTest::newRow("bogus, then a real one")
        << QByteArray("<meta charset=bogus><meta charset=utf-8>") << "UTF-8";
    QTest::newRow("the first of two") << QByteArray("<meta charset=koi8-r><meta charset=utf-8>") << "KOI8-R";
    // A meta tag that can be read byte by byte as ASCII shows that the document is not UTF-16, so
    // UTF-8 is used instead.
    QTest::newRow("UTF-16 label reads as UTF-8") << QByteArray("<meta charset=utf-16>") << "UTF-8";
    QTest::newRow("x-user-defined reads as Windows-1252")
        << QByteArray("<meta charset=x-user-defined>") << "windows-1252";
    QTest::newRow("name not followed by a space") << QByteArray("<metacharset=koi8-r>") << QString();
    QTest::newRow("the word charset in the text") << QByteArray("<p>charset=utf-8</p>") << QString();
    QTest::newRow("last in the window") << atEnd("<meta charset=koi8-r>") << "KOI8-R";
    // The window ends just before the '>', so the tag is unfinished within it and does not count.
    QTest::newRow("cut by the window's end") << atEnd("<meta charset=koi8-r") + ">" << QString();
    // An empty tail gives a window full of spaces, and the tag begins at the first byte after it.
    QTest::newRow("beyond the window") << atEnd("") + "<meta charset=koi8-r>" << QString();
    // An unclosed comment runs to the end of the document and takes the tag with it.
    QTest::newRow("unclosed comment") << QByteArray("<!-- <meta charset=koi8-r>") << QString();
}

void TestDocumentEncoding::declaration()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, declared);
    // No declaration becomes an empty string, which is how the table writes it.
    QCOMPARE(declaredEncoding(bytes).value_or(QString()), declared);
    // Both functions must agree on the same bytes: one says whether there is a declaration, the
    // other which.
    QCOMPARE(declaresEncoding(bytes), !declared.isEmpty());
}

// The functions work on bytes alone, so no application object is made.
QTEST_APPLESS_MAIN(TestDocumentEncoding)
#include "test_documentencoding.moc"
