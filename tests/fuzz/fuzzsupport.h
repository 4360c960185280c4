// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>

namespace saboq::fuzz {

// One QCoreApplication for the whole run, as the program has one; never destroyed, so libFuzzer's
// exit does not race Qt's teardown.
inline void startApplication()
{
    static int argc = 1;
    static char name[] = "saboq-fuzz";
    static char* argv[] = {name, nullptr};
    static auto* application = new QCoreApplication(argc, argv);
    (void)application;
}

// A folder of this process under $TMPDIR, removed at exit; the harness's files live there.
class ScratchFolder final
{
public:
    ScratchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        m_path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/saboq-fuzz-XXXXXX";
        if (::mkdtemp(m_path.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
    }
    ~ScratchFolder()
    {
        for (const std::string& file : m_files)
            ::unlink(file.c_str());
        ::rmdir(m_path.c_str());
    }
    Q_DISABLE_COPY_MOVE(ScratchFolder)

    // Writes the bytes as the file name in the folder and returns its absolute path.
    QString write(const char* name, const std::uint8_t* data, std::size_t size)
    {
        const std::string file = m_path + '/' + name;
        // A new file each time: ext4 flushes a file that is truncated and rewritten when it closes.
        ::unlink(file.c_str());
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::perror(file.c_str());
            std::abort();
        }
        for (std::size_t done = 0; done < size;) {
            const ssize_t count = ::write(fd, data + done, size - done);
            if (count <= 0) {
                std::perror(file.c_str());
                std::abort();
            }
            done += std::size_t(count);
        }
        ::close(fd);
        m_files.insert(file);
        return QFile::decodeName(QByteArray::fromStdString(file));
    }

private:
    std::string m_path;
    std::set<std::string> m_files;
};

inline ScratchFolder& scratch()
{
    static ScratchFolder folder;
    return folder;
}

// libjpeg, Qt's image reader and libmpg123 are not instrumented, so libFuzzer sees none of their
// paths. The harnesses mark what came out instead (an error code, a size, a count of warnings), and
// an input with an outcome not seen before is kept like one that reached new code.
__attribute__((used, section("__libfuzzer_extra_counters"))) static std::uint8_t outcomeCounters[4096];

// kind names what is marked; value is bucketed by its bit length, so sizes and counts that differ
// by less than twice are one outcome.
inline void noteOutcome(unsigned kind, std::uint64_t value)
{
    const unsigned bits = value == 0 ? 0 : 64 - unsigned(__builtin_clzll(value));
    outcomeCounters[(kind * 65 + bits) % 1024] = 1;
}

// An exact value, such as an error code.
inline void noteExactOutcome(unsigned kind, std::uint64_t value)
{
    outcomeCounters[1024 + (kind * 2654435761u + value * 40503u) % (sizeof outcomeCounters - 1024)] = 1;
}

// An outcome the loader must never have: reported, then a crash, so libFuzzer keeps the input.
[[noreturn]] inline void fail(const QString& what)
{
    std::fprintf(stderr, "saboq-fuzz: %s\n", qPrintable(what));
    std::fflush(stderr);
    std::abort();
}

} // namespace saboq::fuzz
