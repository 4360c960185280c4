// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "primerdata/contentgeometry.h"
#include "primerdata/hotspottable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace saboq;

namespace {

// The built-in table as text, with the row of a hotspot rewritten.
QByteArray builtInWith(const QByteArray& from, const QByteArray& to)
{
    QByteArray text = HotspotTable::readEmbedded().table.toTsv();
    if (!from.isEmpty()) {
        // If the text to replace were not in the table, replace() would change nothing and the
        // test would run on the unchanged built-in table.
        Q_ASSERT(text.contains(from));
        text.replace(from, to);
    }
    return text;
}

} // namespace

// Each test puts something, or nothing, where the folder's table belongs and reads the geometry
// back. With no table there the built-in one is used and fromFolder is false; a valid table is
// used with fromFolder true; a bad one gives a problem, fromFolder true and no hotspots.
class TestContentGeometry final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void noTable_usesTheBuiltInOne();
    void validTable_replacesTheBuiltInOne();
    void tableInOtherLetterCase_isUsed();
    void badTable_isNeverUsed_data();
    void badTable_isNeverUsed();
    void specialFileInItsPlace_isNamedAtOnce_data();
    void specialFileInItsPlace_isNamedAtOnce();

private:
    void write(const QByteArray& text);

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestContentGeometry::init()
{
    // Qt Test calls init() before each test and each data row, so none sees a file left by
    // another. Assigning the new folder destroys the old QTemporaryDir, which removes its folder
    // from the disk.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Opening a file for writing does not create the folders above it, so write() depends on this
    // one.
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Images/Muallim")));
}

void TestContentGeometry::write(const QByteArray& text)
{
    // The file is closed when this object goes out of scope, so the text is on disk before a test
    // reads the geometry.
    QFile file(contentGeometryFile(m_folder->path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

void TestContentGeometry::noTable_usesTheBuiltInOne()
{
    const ContentGeometry geometry = readContentGeometry(m_folder->path());
    QVERIFY2(geometry.ok(), qPrintable(geometry.firstProblem()));
    QVERIFY(!geometry.fromFolder);
    QCOMPARE(geometry.table.hotspots(), HotspotTable::readEmbedded().table.hotspots());
}

void TestContentGeometry::validTable_replacesTheBuiltInOne()
{
    // Moving hotspot 7 from left 279 to 350 makes the two tables differ, so the region checked
    // below can only come from the folder.
    write(builtInWith("01.1\t7\t279\t162\t", "01.1\t7\t350\t162\t"));
    const ContentGeometry geometry = readContentGeometry(m_folder->path());
    QVERIFY2(geometry.ok(), qPrintable(geometry.firstProblem()));
    QVERIFY(geometry.fromFolder);
    QCOMPARE(geometry.table.hotspots().size(), 1583);
    // Index 6 is list position 7. Only the left edge was rewritten; the size 55 x 97 comes from
    // the unchanged rest of the row.
    QCOMPARE(geometry.table.page(u"01.1").at(6).region, QRect(350, 162, 55, 97));
}

// A folder copied from Windows: IMAGES/MUALLIM/HOTSPOTS.TSV is the folder's table.
void TestContentGeometry::tableInOtherLetterCase_isUsed()
{
    write(builtInWith("01.1\t7\t279\t162\t", "01.1\t7\t350\t162\t"));
    QDir folder(m_folder->path());
    // The names change from the innermost outwards. With "Images" renamed first, the paths of the
    // later renames would no longer exist where letter case counts.
    QVERIFY(folder.rename(QStringLiteral("Images/Muallim/hotspots.tsv"),
                          QStringLiteral("Images/Muallim/HOTSPOTS.TSV")));
    QVERIFY(folder.rename(QStringLiteral("Images/Muallim"), QStringLiteral("Images/MUALLIM")));
    QVERIFY(folder.rename(QStringLiteral("Images"), QStringLiteral("IMAGES")));
    const ContentGeometry geometry = readContentGeometry(m_folder->path());
    QVERIFY2(geometry.ok(), qPrintable(geometry.firstProblem()));
    QVERIFY(geometry.fromFolder);
    QCOMPARE(geometry.table.page(u"01.1").at(6).region, QRect(350, 162, 55, 97));
}

void TestContentGeometry::badTable_isNeverUsed_data()
{
    QTest::addColumn<QByteArray>("text"); // empty: a folder in the file's place
    QTest::addColumn<qint64>("size");     // grown to this size when not 0
    QTest::addColumn<QString>("problem");
    const QString name = QStringLiteral("Images/Muallim/hotspots.tsv");
    // Turning position 26 of page 04.1 into position 99 of page 04.2 harms both pages. The first
    // problem is given in full and the other is only counted.
    QTest::newRow("a rule broken") << builtInWith("04.1\t26\t", "04.2\t99\t") << qint64(0)
                                   << name + ": page 04.1 has 25 hotspots; its lessons need 26.\n"
                                             "There is one more problem; saboq-check lists them all.";
    QTest::newRow("a clip out of reading order, with its line")
        << builtInWith("invisible\t01.1/07\n", "invisible\t01.1/08\n") << qint64(0)
        << name + ", line 8: page 01.1, row 3, place 1 (hotspot 7) plays 01.1/08; the reading order needs "
                  "01.1/07 there.";
    QTest::newRow("a damaged line")
        << builtInWith("\n02.1\t3\t", "\n02.1\t3\tx") << qint64(0)
        << name + ", line 52, field left: 'x177' is not a coordinate from -100000 to 100000 (decimal "
                  "digits, a minus sign before a negative number)";
    // QByteArray("") is empty but not null, and the test asks isNull(). So this row writes a file
    // of no bytes, while the default QByteArray() of the next row makes a folder.
    QTest::newRow("an empty file")
        << QByteArray("") << qint64(0)
        << name + ", line 1: expected the header 'page position left top width height "
                  "kind clip'";
    QTest::newRow("a folder in its place") << QByteArray() << qint64(0) << name + ": a folder, not a file";
    // One byte is written and the file is then grown to 40 x 1024 x 1024 = 41,943,040 bytes, so
    // the test needs no buffer of that size.
    QTest::newRow("huge") << QByteArray("x") << qint64(40 * 1024 * 1024)
                          << name +
                                 ": 41,943,040 bytes, more than a hotspot table can be (16,777,216 at most)";
}

void TestContentGeometry::badTable_isNeverUsed()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, size);
    if (text.isNull()) {
        QVERIFY(QDir().mkpath(contentGeometryFile(m_folder->path())));
    } else {
        write(text);
        if (size > 0)
            QVERIFY(QFile::resize(contentGeometryFile(m_folder->path()), size));
    }
    const ContentGeometry geometry = readContentGeometry(m_folder->path());
    QVERIFY(!geometry.ok());
    // A bad table does not fall back to the built-in one: fromFolder stays true, and the table is
    // empty, without the rows that were read before the problem.
    QVERIFY(geometry.fromFolder);
    QTEST(geometry.firstProblem(), "problem");
    QVERIFY(geometry.table.hotspots().isEmpty());
}

void TestContentGeometry::specialFileInItsPlace_isNamedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    const QString name = QStringLiteral("Images/Muallim/hotspots.tsv: ");
    // A pipe blocked the start in open(), /dev/zero (size 0) was read until memory ran out.
    QTest::newRow("named pipe") << "fifo" << name + "a named pipe (FIFO), not a file";
    QTest::newRow("link to /dev/zero") << "zero" << name + "a link to a character device, not a file";
    // A check that follows the link finds no file, which would look like a folder without a table.
    // The link has to be reported instead of the built-in table being used.
    QTest::newRow("dangling link") << "dangling" << name + "a link to a file that does not exist";
}

void TestContentGeometry::specialFileInItsPlace_isNamedAtOnce()
{
    QFETCH(QString, kind);
    const QString path = contentGeometryFile(m_folder->path());
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == u"zero")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else
        QVERIFY(QFile::link(m_folder->filePath(QStringLiteral("gone.tsv")), path));
    const ContentGeometry geometry = readContentGeometry(m_folder->path());
    QVERIFY(geometry.fromFolder);
    QTEST(geometry.firstProblem(), "problem");
    QVERIFY(geometry.table.hotspots().isEmpty());
}

QTEST_APPLESS_MAIN(TestContentGeometry)
#include "test_contentgeometry.moc"
