// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace saboq {

// Why a content path is not a file the programs can read. Only regular files are content: a
// named pipe blocks open() until someone writes to it, and a pipe written endlessly or a link to
// /dev/zero reports size 0 and never ends, so neither an open nor a size check is safe on them.
enum class ContentFileFault
{
    None,         // a regular file, or a link to one
    Missing,      // nothing there, or a folder on the way is missing (systemError says which)
    DanglingLink, // a symbolic link to nothing
    Folder,
    NamedPipe,
    Socket,
    CharacterDevice, // /dev/zero, a terminal, ...
    BlockDevice,
    OtherKind,   // any other kind of file system entry
    TooLarge,    // the read found more than its cap
    SystemError, // the system refused (permission, I/O, a loop of links): systemError
};

// What a check or an open of a content path found, with its message in the courseware's English
// and in the teachers' Uzbek.
struct ContentFileStatus
{
    ContentFileFault fault = ContentFileFault::None;
    bool throughLink = false; // the path is a symbolic link to what fault names
    int systemError = 0;      // errno, for Missing and SystemError
    qint64 cap = 0;           // bytes, for TooLarge

    bool ok() const { return fault == ContentFileFault::None; }
    // A phrase in lower case, such as "a named pipe (FIFO), not a file", to follow a file name
    // and a colon; the system's own text for Missing and SystemError.
    QString text() const;
    QString textUz() const;
};

// The system's text for an errno, without the trailing full stop or line break some locales add.
QString systemErrorText(int code);

// A pipe, socket, device or other entry that is neither file nor folder (or a link to one).
bool isSpecialFile(ContentFileFault fault);

// What stands at path, without opening it: nothing at a special file ever blocks.
ContentFileStatus checkContentFile(const QString& path);

// A content file opened for reading: a regular file, or nothing and the reason. The path is
// checked first, so a device is never opened, and opened without waiting for a writer, so a pipe
// put in place meanwhile cannot block; the opened descriptor is checked again.
class ContentFileHandle final
{
    Q_DISABLE_COPY_MOVE(ContentFileHandle)

public:
    explicit ContentFileHandle(const QString& path);
    ~ContentFileHandle();

    bool isOpen() const { return m_fd >= 0; }
    const ContentFileStatus& status() const { return m_status; }
    int descriptor() const { return m_fd; }
    // The size the opened file had; never trusted as a bound on what a read returns.
    qint64 size() const { return m_size; }
    // Hands the descriptor to the caller, who closes it.
    int releaseDescriptor();

private:
    int m_fd = -1;
    qint64 m_size = 0;
    ContentFileStatus m_status;
};

struct ContentFileBytes
{
    QByteArray bytes; // empty unless status.ok()
    ContentFileStatus status;
};

// Reads a whole content file, never more than cap bytes whatever its size claims: a file that
// holds more fails with TooLarge.
ContentFileBytes readContentFile(const QString& path, qint64 cap);

// The first count bytes of a content file (fewer when it is shorter), enough to tell what it is.
ContentFileBytes readContentFileHead(const QString& path, qsizetype count);

} // namespace saboq
