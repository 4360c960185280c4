// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/documentview/documentview.h"
#include "media/programfolder.h"

#include <QTest>

using namespace saboq;

// The program folder, the document address and the web engine's environment: pure rules.
class TestProgramFolder final : public QObject
{
    Q_OBJECT

private slots:
    void programFolder_keepsThePathUpToItsLastSeparator_data();
    void programFolder_keepsThePathUpToItsLastSeparator();
    void documentAddress_joinsFolderAndNativePath_data();
    void documentAddress_joinsFolderAndNativePath();
    void webEngineEnvironment_sandboxOffOnlyAsRootAndOneSmallRenderer_data();
    void webEngineEnvironment_sandboxOffOnlyAsRootAndOneSmallRenderer();
};

// The rows fix the rule as plain text: everything up to and including the last '/' is kept, and
// the rest is dropped. None of the paths has to exist, because the test compares strings.
void TestProgramFolder::programFolder_keepsThePathUpToItsLastSeparator_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("folder");
    QTest::newRow("root folder") << "/Saboq"
                                 << "/";
    QTest::newRow("nested folder") << "/opt/maktab/kurslar/Saboq"
                                   << "/opt/maktab/kurslar/";
    QTest::newRow("spaces and non-ASCII letters") << "/home/o‘quvchi/Dars ishlari/Қуръон (1)/Saboq.bin"
                                                  << "/home/o‘quvchi/Dars ishlari/Қуръон (1)/";
    // The last separator is the last character here, so the input comes back unchanged and does
    // not lose its own folder name.
    QTest::newRow("already ends in a separator") << "/opt/Saboq/"
                                                 << "/opt/Saboq/";
    // Cutting at the backslash too would give "/opt/a\", so '/' alone counts as a separator.
    QTest::newRow("backslash is part of a name here") << "/opt/a\\b/Saboq"
                                                      << "/opt/a\\b/";
    // Without a separator there is nothing to keep: the result is an empty string, not "/" or ".".
    QTest::newRow("no separator at all") << "Saboq"
                                         << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestProgramFolder::programFolder_keepsThePathUpToItsLastSeparator()
{
    QFETCH(QString, executable);
    QFETCH(QString, folder);
    QCOMPARE(programFolder(executable), folder);
}

// The document comes with backslashes and leaves with '/', while the folder goes in front as it
// is. The folder brings its own final '/', so none is added between the two.
void TestProgramFolder::documentAddress_joinsFolderAndNativePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("address");
    QTest::newRow("reading lesson") << "/opt/Saboq/"
                                    << "HTML\\Mabda-ul-qiroat1\\01.htm"
                                    << "/opt/Saboq/HTML/Mabda-ul-qiroat1/01.htm";
    // The address is a path and not an encoded URL: spaces and '&' stay as they are, with no
    // "%20".
    QTest::newRow("ampersand and spaces") << "/"
                                          << "HTML\\Tajwid\\07.Qir. & Tajw. ilmi.htm"
                                          << "/HTML/Tajwid/07.Qir. & Tajw. ilmi.htm";
    QTest::newRow("run of full stops") << "/x/"
                                       << "HTML\\Tajwid\\14.Suk.Nun&Tanw....htm"
                                       << "/x/HTML/Tajwid/14.Suk.Nun&Tanw....htm";
    // The separators are converted in the document alone. Converting after joining would turn
    // "/opt/a\b/" into "/opt/a/b/", which is another folder.
    QTest::newRow("folder's own backslash kept") << "/opt/a\\b/"
                                                 << "HTML\\Tajwid\\33.Sakta.htm"
                                                 << "/opt/a\\b/HTML/Tajwid/33.Sakta.htm";
}

void TestProgramFolder::documentAddress_joinsFolderAndNativePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, document);
    QFETCH(QString, address);
    QCOMPARE(documentAddress(folder, document), address);
}

void TestProgramFolder::webEngineEnvironment_sandboxOffOnlyAsRootAndOneSmallRenderer_data()
{
    using Settings = std::vector<EnvironmentSetting>;
    QTest::addColumn<bool>("root");
    // Optional, because a variable that is not set and one set to "0" lead to different results
    // for root.
    QTest::addColumn<std::optional<QByteArray>>("sandbox");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<Settings>("expected");
    const EnvironmentSetting sandboxOff{"QTWEBENGINE_DISABLE_SANDBOX", "1"};
    const auto flags = [](const QByteArray& value) {
        return EnvironmentSetting{"QTWEBENGINE_CHROMIUM_FLAGS", value};
    };
    // The order of the two flags matters, since the test compares the whole value as text.
    const EnvironmentSetting ours = flags("--process-per-site --js-flags=--optimize-for-size");
    const std::optional<QByteArray> unset;
    QTest::newRow("user") << false << unset << QByteArray() << Settings{ours};
    QTest::newRow("root") << true << unset << QByteArray() << Settings{sandboxOff, ours};
    // Any value already present counts as the caller's choice, even "0", so no sandbox setting is
    // returned and only the flags are.
    QTest::newRow("root, sandbox chosen already")
        << true << std::optional<QByteArray>("0") << QByteArray() << Settings{ours};
    QTest::newRow("user, sandbox variable set")
        << false << std::optional<QByteArray>("1") << QByteArray() << Settings{ours};
    // The caller's flags come first and ours follow; the blanks around " --disable-gpu  " are
    // trimmed, so one space separates them.
    QTest::newRow("other flags kept")
        << false << unset << QByteArray(" --disable-gpu  ")
        << Settings{flags("--disable-gpu --process-per-site --js-flags=--optimize-for-size")};
    // Both flags are found in either order, and then no setting is returned at all, rather than
    // one that repeats the old value.
    QTest::newRow("ours present already")
        << false << unset << QByteArray("--js-flags=--optimize-for-size --process-per-site") << Settings{};
    // Flags are compared as whole words. A plain text search would find "--process-per-site"
    // inside "--process-per-site-instance" and leave ours out.
    QTest::newRow("a longer flag is another flag")
        << false << unset << QByteArray("--process-per-site-instance")
        << Settings{flags("--process-per-site-instance --process-per-site --js-flags=--optimize-for-size")};
    // A --js-flags of the caller's own keeps ours out, whatever its value, so only
    // --process-per-site is appended.
    QTest::newRow("script engine flags of the caller's own")
        << false << unset << QByteArray("--js-flags=--max-lazy")
        << Settings{flags("--js-flags=--max-lazy --process-per-site")};
}

void TestProgramFolder::webEngineEnvironment_sandboxOffOnlyAsRootAndOneSmallRenderer()
{
    QFETCH(bool, root);
    QFETCH(std::optional<QByteArray>, sandbox);
    QFETCH(QByteArray, flags);
    QFETCH(std::vector<EnvironmentSetting>, expected);
    const std::vector<EnvironmentSetting> actual = webEngineEnvironment(root, sandbox, flags);
    // A failed QCOMPARE leaves the function, so the loop below can index both lists by i. Entries
    // are compared in order: the sandbox setting has to come before the flags.
    QCOMPARE(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual[i].name, expected[i].name);
        QCOMPARE(actual[i].value, expected[i].value);
    }
}

QTEST_APPLESS_MAIN(TestProgramFolder)
#include "test_programfolder.moc"
