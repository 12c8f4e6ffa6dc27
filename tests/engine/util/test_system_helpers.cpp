/*
 * Checks the helpers that touch the system: writing a built-in resource to disk, deciding what may
 * be opened from outside the program, and finding and starting processes. The tests work with real
 * files, a real symbolic link and real programs, including the running test program itself.
 */
#include <gtest/gtest.h>

#include "util/SystemHelpers.h"
#include "util/UntGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// A file that can't be opened reads as empty, so comparing with expected bytes fails without a
// separate check.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(ResourceToFile, WritesTheBuiltInBytesReplacingAnyFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("se_main.html"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the resource, so a write that did not cut the file first would leave a tail
        // behind.
        old.write("an older and much longer copy that must not survive in any part");
    }
    EXPECT_TRUE(ResourceToFile(target, QStringLiteral("sample_template.html")));
    EXPECT_EQ(readAll(target), QByteArray("<html><body>%%keyword%% \xc3\xa9</body></html>\n"));
    // The full resource path is accepted as well as the bare name used above.
    EXPECT_TRUE(ResourceToFile(target, QStringLiteral(":/sample_template.html")));

    EXPECT_THROW(ResourceToFile(dir.filePath(QStringLiteral("x")), QStringLiteral("NO_SUCH_RESOURCE")),
                 std::runtime_error);
    // The missing resource must be noticed before the target is created, or an empty file would
    // remain.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
    // Here the resource exists but the folder does not; it is not created, and the call throws.
    EXPECT_THROW(ResourceToFile(dir.filePath(QStringLiteral("missing/dir/x")), QStringLiteral("sample_template.html")),
                 std::runtime_error);
}

TEST(ShellOpen, OnlyWebAddressesAndTheProgramsOwnFiles)
{
    InitDataFolders();
    const QString report = ReportsFolder() + QStringLiteral("report one.html");
    {
        QFile f(report);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString secret = outside.filePath(QStringLiteral("secret.txt"));
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString link = DataFolder() + QStringLiteral("link.txt");
    // QFile::link does not replace an existing file, so a link left by an earlier run would make
    // the next step fail.
    QFile::remove(link);
    // The link lies in the data folder but leads out of it, so judging by its own path would
    // accept it.
    ASSERT_TRUE(QFile::link(secret, link));

    // Accepted files come back with links and ".." resolved, so the expected value is resolved the
    // same way.
    const QString canonicalReport = QFileInfo(report).canonicalFilePath();
    const struct
    {
        QString target;
        QString expected;
    } cases[] = {
        {QStringLiteral("http://example.com/a b?q=1"), QStringLiteral("http://example.com/a%20b?q=1")},
        {QStringLiteral(" HTTPS://example.com/ "), QStringLiteral("https://example.com/")},
        {report, canonicalReport},
        {QStringLiteral("file://") + report, canonicalReport},
        {ReportsFolder(), QFileInfo(ReportsFolder()).canonicalFilePath()},
        {ReportsFolder() + QStringLiteral("../../") + QFileInfo(DataFolder() + QStringLiteral("..")).fileName(),
         QString()},
        {secret, QString()},
        {link, QString()},
        {DataFolder() + QStringLiteral("nothing-here.html"), QString()},
        {QStringLiteral("report one.html"), QString()},
        {QStringLiteral("ftp://example.com/"), QString()},
        {QStringLiteral("javascript:alert(1)"), QString()},
        {QStringLiteral("http://"), QString()},
        {QStringLiteral("-x"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellOpenTarget(c.target), c.expected) << c.target.toStdString();
    QFile::remove(link);
}

TEST(Processes, RunAndFindByNameWithoutCaseOrExe)
{
    // The test program is the one process sure to be running, so its own name is searched for.
    const QString self = QCoreApplication::applicationFilePath();
    const QString name = QFileInfo(self).fileName();
    EXPECT_TRUE(IsExeRunning(name));
    EXPECT_TRUE(IsExeRunning(self));
    EXPECT_TRUE(IsExeRunning(name.toUpper() + QStringLiteral(".EXE")));
    // One letter short: the whole name has to match, not just its beginning.
    EXPECT_FALSE(IsExeRunning(name.left(name.size() - 1)));
    EXPECT_FALSE(IsExeRunning(QStringLiteral("Stowmere-no-such-program.exe")));
    EXPECT_FALSE(IsExeRunning(QString()));

    // The standard program `true` ignores its arguments and succeeds, so only the starting and the
    // handling of the quoted text are put to use.
    const QString trueProgram = QStandardPaths::findExecutable(QStringLiteral("true"));
    ASSERT_FALSE(trueProgram.isEmpty());
    EXPECT_TRUE(RunElevated(trueProgram, QStringLiteral("--ignored \"two words\"")));
    EXPECT_TRUE(RunElevated(trueProgram, QString()));
    // A program that does not exist is reported by false, not by an exception.
    EXPECT_FALSE(RunElevated(QDir::temp().filePath(QStringLiteral("no-such-program-here")), QString()));
}
