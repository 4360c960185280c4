// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "processfigures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <unistd.h>

namespace saboq::test {

namespace {

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    // Files of /proc report no size: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value in kB of a "Name:   1234 kB" line; 0 when there is none.
qint64 kilobytes(const QByteArray& text, const QByteArray& name)
{
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

int entries(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Every process below this one: the web engine's zygote is a child, its renderers grandchildren.
QList<int> descendants(int root)
{
    QHash<int, QList<int>> children;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const int pid = name.toInt(&isPid);
        if (!isPid)
            continue;
        // "pid (comm) state ppid ...": comm may hold spaces and brackets, so count from the last ')'.
        const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[fields[1].toInt()].append(pid);
    }
    QList<int> found;
    QList<int> pending{root};
    while (!pending.isEmpty()) {
        for (int child : children.value(pending.takeLast())) {
            found.append(child);
            pending.append(child);
        }
    }
    return found;
}

} // namespace

ProcessFigures ProcessFigures::now()
{
    ProcessFigures f;
    f.residentKb = kilobytes(readProcFile(QStringLiteral("/proc/self/status")), "VmRSS:");
    f.descriptors = entries(QStringLiteral("/proc/self/fd"));
    f.threads = entries(QStringLiteral("/proc/self/task"));
    for (int pid : descendants(int(::getpid()))) {
        ++f.helpers;
        f.helpersPssKb += kilobytes(readProcFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)), "Pss:");
    }
    return f;
}

QString ProcessFigures::describe() const
{
    return QStringLiteral("RSS %1 MB, %2 fds, %3 threads; %4 helper processes, PSS %5 MB")
        .arg(residentKb / 1024.0, 0, 'f', 1)
        .arg(descriptors)
        .arg(threads)
        .arg(helpers)
        .arg(helpersPssKb / 1024.0, 0, 'f', 1);
}

} // namespace saboq::test
