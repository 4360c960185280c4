// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "primerdata/builtingeometry.h"
#include "primerdata/hotspottable.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace saboq;

// Exit codes: 0 the table passes every rule, 1 it breaks some, 2 it cannot be read.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    // The program name counts as an argument: size 1 selects the embedded table, size 2 a file. A
    // leading dash brings up the usage text, so a file named -x has to be passed as ./-x.
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        out << "usage: saboq-hotspotstats [FILE]\n";
        return 2;
    }
    const HotspotTableResult result =
        args.size() == 2 ? HotspotTable::read(args[1]) : HotspotTable::readEmbedded();
    if (!result.ok()) {
        out << result.error << '\n';
        return 2;
    }
    // The statistics come before the verdict, so a table that breaks rules, and so ends with 1, is
    // still described.
    out << describeStatistics(hotspotStatistics(result.table)) << '\n';
    const QStringList violations = checkHotspotTable(result.table);
    if (violations.isEmpty()) {
        out << "all rules hold\n";
        return 0;
    }
    out << violations.size() << " violations:\n";
    for (const QString& line : violations)
        out << "  " << line << '\n';
    return 1;
}
