// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/documentview/contentscheme.h"
#include "media/documentview/servedpath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace saboq;

// Checks as plain function calls how a file address becomes a scheme address and comes back, which
// path such an address asks for, what is read from that path, and which type header the bytes get.
// Each test slot runs once for every row of the slot of the same name ending in _data; the one for
// other addresses loops over its own short list. The rows share no state, and the read test makes
// a new temporary folder each time. The declaration here registers the status enum with Qt's
// metatypes, so that it can be a column of a test table.
Q_DECLARE_METATYPE(ContentFile::Status)

// How the content scheme names, reads and types the files it serves, without the web engine.
class TestContentScheme final : public QObject
{
    Q_OBJECT

private slots:
    void addresses_keepEveryCharacterBothWays_data();
    void addresses_keepEveryCharacterBothWays();
    void otherAddresses_areLeftAlone();
    void servedPath_decodesEachName_data();
    void servedPath_decodesEachName();
    void read_takesRegularFilesOnly_data();
    void read_takesRegularFilesOnly();
    void type_givesAnEncodingToUndeclaredHtmlOnly_data();
    void type_givesAnEncodingToUndeclaredHtmlOnly();
};

void TestContentScheme::addresses_keepEveryCharacterBothWays_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("spaces and ampersand") << "/maktab/HTML/Tajwid/07.Qir. & Tajw. ilmi.htm";
    // Left bare in an address, the '#' would start a fragment and the path would end at "50% ", so
    // the name must be encoded on the way out.
    QTest::newRow("per cent, hash, question mark") << "/maktab/HTML/50% #1?a=b;c.htm";
    QTest::newRow("non-ASCII folders") << "/Dars ishlari/Oʻqish (1)/Қуръон/تجويد/01.htm";
    QTest::newRow("a run of full stops") << "/maktab/HTML/Tajwid/14.Suk.Nun&Tanw....htm";
}

void TestContentScheme::addresses_keepEveryCharacterBothWays()
{
    QFETCH(QString, path);
    QUrl file = QUrl::fromLocalFile(path);
    // The fragment has a space of its own, so it is put through the encoding as well as the path.
    file.setFragment(QStringLiteral("qism 2"));
    const QUrl content = contentUrl(file);
    QCOMPARE(content.scheme(), QString::fromLatin1(kContentScheme));
    // QUrl::path() gives the decoded form, so it can be compared with the plain path.
    QCOMPARE(content.path(), path);
    // What the engine resolves and sends back is the encoded form.
    const QUrl sent(content.toString(QUrl::FullyEncoded));
    QCOMPARE(sent.path(), path);
    // Comparing whole URLs covers the fragment too, which the path checks do not see.
    QCOMPARE(localFileUrl(sent), file);
    QCOMPARE(localFileUrl(sent).toLocalFile(), path);
    // The path to read leaves out the fragment: "#qism 2" is a place in the document, not part of
    // its name.
    QCOMPARE(servedPath(sent), path);
}

void TestContentScheme::otherAddresses_areLeftAlone()
{
    // The file address names a host, so it is not taken for a document on this machine. An empty
    // URL must stay empty in both directions.
    for (const QUrl& url : {QUrl(QStringLiteral("about:blank")), QUrl(QStringLiteral("data:text/plain,x")),
                            QUrl(QStringLiteral("file://server/share/a.htm")), QUrl()}) {
        QCOMPARE(contentUrl(url), url);
        QCOMPARE(localFileUrl(url), url);
    }
}

void TestContentScheme::servedPath_decodesEachName_data()
{
    QTest::addColumn<QString>("address"); // as the engine sends it
    QTest::addColumn<QString>("path");    // null when the address is refused
    QTest::newRow("encoded names") << "saboq://local/maktab/Dars%20ishlari/%D0%94%D0%B0%D1%80%D1%81/50%25.htm"
                                   << QStringLiteral("/maktab/Dars ishlari/Дарс/50%.htm");
    // One decoding turns %25 into '%' and leaves the name "%2F.htm". A second one would make a
    // slash of it and point to another file.
    QTest::newRow("an encoded per cent sign before 2F")
        << "saboq://local/a/%252F.htm" << QStringLiteral("/a/%2F.htm");
    // A chapter's <img src=".%2F.%2F...y.png">: once a separator, thirty thousand components.
    QTest::newRow("encoded slashes, 120 KB")
        << "saboq://local/maktab/" + QString(".%2F").repeated(30000) + "y.png" << QString();
    // Hex digits may come in either case, so %2f is refused like %2F. Decoded, the path would
    // climb two levels from /maktab and reach /etc/passwd.
    QTest::newRow("encoded slash, lower case") << "saboq://local/maktab/..%2f..%2fetc/passwd" << QString();
    // Once cut at the NUL by the system: secret.txt served as an HTML document.
    QTest::newRow("encoded NUL") << "saboq://local/maktab/secret.txt%00.htm" << QString();
}

void TestContentScheme::servedPath_decodesEachName()
{
    QFETCH(QString, address);
    QFETCH(QString, path);
    // Strict parsing takes the address as already encoded, without the repairs that tolerant
    // parsing makes to stray characters.
    const std::optional<QString> served = servedPath(QUrl(address, QUrl::StrictMode));
    // A null path stands for refusal, so the test is isNull() and not isEmpty().
    QCOMPARE(served.has_value(), !path.isNull());
    if (served)
        QCOMPARE(*served, path);
}

void TestContentScheme::read_takesRegularFilesOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ContentFile::Status>("status");
    QTest::newRow("regular file") << "file" << ContentFile::Status::Read;
    QTest::newRow("empty file") << "empty" << ContentFile::Status::Read;
    QTest::newRow("link to a file") << "link" << ContentFile::Status::Read;
    QTest::newRow("missing") << "missing" << ContentFile::Status::Missing;
    // The link itself exists, but its target does not, so this counts as missing and not as
    // refused.
    QTest::newRow("dangling link") << "dangling" << ContentFile::Status::Missing;
    QTest::newRow("folder") << "folder" << ContentFile::Status::Refused;
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a reader
    // that opened it that way would hang the test.
    QTest::newRow("FIFO, with no writer") << "fifo" << ContentFile::Status::Refused;
    // Reading /dev/zero to its end would never finish, so the kind of file has to be checked and
    // not only its size.
    QTest::newRow("endless device") << "device" << ContentFile::Status::Refused;
    QTest::newRow("over the cap") << "large" << ContentFile::Status::Refused;
}

void TestContentScheme::read_takesRegularFilesOnly()
{
    QFETCH(QString, kind);
    QFETCH(ContentFile::Status, status);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("01.htm"));
    const QByteArray text = "<p>Matn</p>";
    const auto write = [](const QString& to, const QByteArray& bytes) {
        QFile file(to);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Only the link and device rows read from somewhere else; the others read what was put at
    // path, or nothing in the missing row.
    QString read = path;
    if (kind == u"file" || kind == u"link") {
        write(path, text);
        if (kind == u"link")
            QVERIFY(QFile::link(path, read = dir.filePath(QStringLiteral("link.htm"))));
    } else if (kind == u"empty") {
        write(path, {});
    } else if (kind == u"dangling") {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.htm")), path));
    } else if (kind == u"folder") {
        // The folder is named 01.htm too, so the extension cannot be what decides.
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"device") {
        read = QStringLiteral("/dev/zero");
    } else if (kind == u"large") {
        // One byte over the 1024 allowed below, the smallest size that must be refused.
        write(path, QByteArray(1025, 'x'));
    }
    const ContentFile file = readServedFile(read, 1024);
    QCOMPARE(file.status, status);
    // An empty file is read successfully and gives no bytes, so callers must look at the status,
    // not at the bytes, to tell a failure.
    if (status == ContentFile::Status::Read)
        QCOMPARE(file.bytes, kind == u"empty" ? QByteArray() : text);
    else
        QVERIFY(file.bytes.isEmpty());
}

void TestContentScheme::type_givesAnEncodingToUndeclaredHtmlOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("type");
    // 0xCA would begin a two-byte UTF-8 character, but 0xE8 cannot continue one, so the bytes are
    // not UTF-8 and are taken for Windows-1251.
    QTest::newRow("undeclared Windows-1251")
        << "01.htm" << QByteArray("<p>\xCA\xE8</p>") << QByteArray("text/html;charset=windows-1251");
    QTest::newRow("undeclared UTF-8, capital extension")
        << "01.HTML" << QByteArray("<p>\xD0\x9A</p>") << QByteArray("text/html;charset=UTF-8");
    // A charset in the header would overrule the document's own meta tag, so a declared document
    // gets the bare type.
    QTest::newRow("declared") << "01.htm" << QByteArray("<meta charset=koi8-r><p>\xE4</p>")
                              << QByteArray("text/html");
    // The name decides here: tags inside a .txt file do not make it HTML, and no encoding is added
    // although 0xCA is not valid UTF-8.
    QTest::newRow("text file") << "notes.txt" << QByteArray("\xCA <b>1</b>") << QByteArray("text/plain");
    QTest::newRow("picture") << "IMAGE001.PNG" << QByteArray("\x89PNG") << QByteArray("image/png");
    QTest::newRow("clip") << "oyat.mp3" << QByteArray("ID3") << QByteArray("audio/mpeg");
    QTest::newRow("style sheet") << "style.css" << QByteArray("p{}") << QByteArray("text/css");
    // With no extension to go by, the type comes from the content, and the document then gets an
    // encoding like other undeclared HTML.
    QTest::newRow("no extension, HTML inside")
        << "Kirish" << QByteArray("<html><p>\xCA</p></html>") << QByteArray("text/html;charset=windows-1251");
}

void TestContentScheme::type_givesAnEncodingToUndeclaredHtmlOnly()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, type);
    // The test creates no file at this path; the name and the bytes passed in are enough.
    QCOMPARE(contentType(QStringLiteral("/maktab/") + name, bytes), type);
}

QTEST_GUILESS_MAIN(TestContentScheme)
#include "test_contentscheme.moc"
