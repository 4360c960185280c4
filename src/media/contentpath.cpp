// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace saboq {

namespace {

// The system opens no path of more than PATH_MAX bytes, so of no more characters than that, each
// component at least one character and a separator.
constexpr qsizetype kLongestPath = PATH_MAX;
constexpr qsizetype kMostComponents = PATH_MAX / 2;

// Characters of two names that differ, position by position; names that fold to the same text
// have as many characters.
qsizetype differingCharacters(const QList<uint>& asked, const QList<uint>& candidate)
{
    qsizetype count = std::abs(asked.size() - candidate.size());
    for (qsizetype i = 0; i < std::min(asked.size(), candidate.size()); ++i)
        count += asked[i] != candidate[i] ? 1 : 0;
    return count;
}

// Entries of folder whose names fold to the same text as name, best first.
QStringList caseMatches(const QString& folder, const QString& name, bool wantFolder)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString folded = name.toCaseFolded();
    const QList<uint> asked = name.toUcs4();
    struct Candidate
    {
        QString name;
        QList<uint> codePoints;
        qsizetype differing;
    };
    std::vector<Candidate> candidates;
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& entry : dir.entryList(filter, QDir::Unsorted)) {
        if (entry.toCaseFolded() != folded)
            continue;
        if (wantFolder && !QFileInfo(dir.filePath(entry)).isDir())
            continue;
        const QList<uint> codePoints = entry.toUcs4();
        candidates.push_back({entry, codePoints, differingCharacters(asked, codePoints)});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.differing != b.differing)
            return a.differing < b.differing;
        return a.codePoints < b.codePoints;
    });
    QStringList names;
    for (const Candidate& c : candidates)
        names.append(c.name);
    return names;
}

// A dangling link is there too: it is the file asked for, and its own fault to report.
bool present(const QFileInfo& info)
{
    return info.exists() || info.isSymLink();
}

QString joined(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Which folder a path names, however it is reached (through "..", through links).
std::pair<dev_t, ino_t> folderIdentity(const QString& folder)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), &info) != 0)
        return {0, 0};
    return {info.st_dev, info.st_ino};
}

// The folder that holds folder, by dropping its last name, when that is a folder and no link.
std::optional<QString> parentOf(const QString& folder)
{
    const qsizetype slash = folder.lastIndexOf(u'/');
    const QString last = folder.mid(slash + 1);
    if (last.isEmpty() || last == u"." || last == u".." || QFileInfo(folder).isSymLink())
        return std::nullopt;
    return slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

// Looks for the rest of a path below the folders it has reached, depth first, each match in turn.
// The ways still to try are kept on a list of the resolver's own, not on the call stack: a path may
// hold any number of components, and a "." costs no look-up. Each folder is tried once for each
// component: ".." brings a branch back to a folder another branch has already tried, and without
// this the same dead ends would be walked again for every way of reaching them.
class Resolver
{
public:
    explicit Resolver(const QStringList& components) : m_components(components) {}

    // The components found below root (which exists and is a folder).
    std::optional<QString> find(const QString& root)
    {
        std::vector<std::pair<QString, qsizetype>> ways{{root, 0}}; // a folder reached, the next component
        while (!ways.empty()) {
            auto [folder, index] = std::move(ways.back());
            ways.pop_back();
            if (index == m_components.size())
                return folder;
            const QString& name = m_components[index];
            const bool last = index + 1 == m_components.size();
            const QString exact = joined(folder, name);
            // "." and ".." stand after a folder here, so they need no look-up. ".." takes back the
            // folder before it unless that is a link, which may lead anywhere: the path stays as long
            // as the folders it has reached are deep, whatever detours it takes.
            if (name == u".") {
                ways.emplace_back(std::move(folder), index + 1);
                continue;
            }
            if (name == u"..") {
                ways.emplace_back(parentOf(folder).value_or(exact), index + 1);
                continue;
            }
            if (!m_tried.insert({folderIdentity(folder), index}).second)
                continue;
            // Names already right are taken as they are: only a missing component is looked for in
            // another letter case, so a miss costs one listing, not one for every folder above it. A
            // name followed by more of the path must be a folder: nothing continues after a file.
            const QFileInfo info(exact);
            if (last ? present(info) : info.isDir()) {
                ways.emplace_back(exact, index + 1);
                continue;
            }
            // The best match is tried first, so it goes on the list last.
            const QStringList matches = caseMatches(folder, name, !last);
            for (auto match = matches.crbegin(); match != matches.crend(); ++match)
                ways.emplace_back(joined(folder, *match), index + 1);
        }
        return std::nullopt;
    }

private:
    const QStringList& m_components;
    std::set<std::pair<std::pair<dev_t, ino_t>, qsizetype>> m_tried;
};

} // namespace

ResolvedPath resolveContentPath(const QString& path)
{
    // No file has a longer path (the system refuses it), nor more components than half of it.
    if (path.isEmpty() || path.size() > kLongestPath)
        return {path, ResolvedPath::Match::Missing};
    if (present(QFileInfo(path)))
        return {path, ResolvedPath::Match::Exact};

    const QString separators = QDir::fromNativeSeparators(path);
    const bool absolute = separators.startsWith(u'/');
    const QStringList components = separators.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty() || components.size() > kMostComponents)
        return {path, ResolvedPath::Match::Missing};
    const std::optional<QString> found =
        Resolver(components).find(absolute ? QStringLiteral("/") : QString());
    if (!found)
        return {path, ResolvedPath::Match::Missing};
    return {QDir::toNativeSeparators(*found), ResolvedPath::Match::OtherCase};
}

} // namespace saboq
