// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry.h"
#include "items.h"
#include "primerdata/builtingeometry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace saboq;

namespace {

// Creates or truncates the file at path and writes bytes in one go. On failure it reports the path
// and the cause to err and returns false, and main then exits with 1.
bool writeFile(const QString& path, const QByteArray& bytes, QTextStream& err)
{
    QFile file(path);
    // QFile buffers its writes, so a full disk may show up only at the flush; without it that
    // error would surface at the implicit close, after success had been returned.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        err << path << ": " << file.errorString() << '\n';
        return false;
    }
    return true;
}

} // namespace

// saboq-hotspotgen FOLDER: writes FOLDER/hotspots.tsv and FOLDER/items.tsv, only when the generated
// table passes every check of the program's tests.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: saboq-hotspotgen FOLDER\n";
        return 2;
    }
    QStringList log;
    const HotspotTable table = hotspotgen::generateGeometry(log);
    for (const QString& line : log)
        out << line << '\n';
    // Printed before the rules are checked, so a rejected table still shows its figures.
    out << describeStatistics(hotspotStatistics(table)) << '\n';
    const QStringList violations = checkHotspotTable(table);
    if (!violations.isEmpty()) {
        err << "the generated table breaks " << violations.size() << " rules:\n";
        for (const QString& v : violations)
            err << "  " << v << '\n';
        return 1;
    }
    const QDir dir(args[1]);
    // FOLDER must already exist, as opening a file does not create directories. A failure on
    // hotspots.tsv skips items.tsv, but a failure on items.tsv leaves the new hotspots.tsv in
    // place.
    if (!writeFile(dir.filePath(QStringLiteral("hotspots.tsv")), table.toTsv(), err) ||
        !writeFile(dir.filePath(QStringLiteral("items.tsv")),
                   hotspotgen::itemsTsv(hotspotgen::itemTexts(table)), err))
        return 1;
    return 0;
}
