/*
 * Checks the reading of a file into a byte array under a size limit, with its outcomes Read,
 * TooLarge, Failed and Cancelled. Ordinary files are written to a temporary folder first, and
 * system files under /proc serve for a size that is not told and for a read that fails.
 */
#include <gtest/gtest.h>

#include "util/BoundedFileRead.h"

#include <QFile>
#include <QTemporaryDir>

using BoundedFileRead::TOutcome;

namespace {

// Gives back an empty path when the file can't be opened or is written short, which the caller can
// test for. The data is flushed when f is destroyed on return, so the file is complete for the
// reader.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

TEST(BoundedFileRead, ReadsWhatTheFileHoldsUpToTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The limit is inclusive: 16 bytes under a limit of 16 are read, 17 are refused. The last two
    // rows repeat this for longer files, the final limit being one byte short.
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 limit;
        TOutcome outcome;
    } cases[] = {
        {"small.txt", "seo\r\nx\n", 16 * 1024 * 1024, TOutcome::Read},
        {"empty.txt", "", 16, TOutcome::Read},
        {"at-limit.txt", QByteArray(16, 'k'), 16, TOutcome::Read},
        {"over-limit.txt", QByteArray(17, 'k'), 16, TOutcome::TooLarge},
        {"many-blocks.txt", QByteArray(600 * 1024, 'b'), 1024 * 1024, TOutcome::Read},
        {"over-after-blocks.txt", QByteArray(600 * 1024, 'b'), 600 * 1024 - 1, TOutcome::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, QString::fromLatin1(c.name), c.bytes);
        ASSERT_FALSE(path.isEmpty());
        // Old contents show that a read replaces the array instead of appending, and that a
        // refusal empties it.
        QByteArray bytes("left from before");
        QString error;
        EXPECT_EQ(BoundedFileRead::Read(path, c.limit, bytes, error), c.outcome);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(bytes, c.outcome == TOutcome::Read ? c.bytes : QByteArray());
        // The memory taken follows the file, not the limit.
        EXPECT_LE(bytes.capacity(), c.bytes.size() + 64);
    }
}

TEST(BoundedFileRead, AFileThatTellsNoSizeIsReadToItsEndOrRefused)
{
    // The system's own files tell a size of 0 and are learnt by reading.
    QByteArray bytes;
    QString error;
    ASSERT_EQ(QFile(QStringLiteral("/proc/self/status")).size(), 0);
    EXPECT_EQ(BoundedFileRead::Read(QStringLiteral("/proc/self/status"), 1024 * 1024, bytes, error), TOutcome::Read);
    EXPECT_TRUE(bytes.startsWith("Name:"));
    // The size told is 0, so the limit can only be noticed while reading. The array still holds
    // the previous text and must come back empty.
    EXPECT_EQ(BoundedFileRead::Read(QStringLiteral("/proc/self/status"), 8, bytes, error), TOutcome::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(BoundedFileRead, FailuresSayWhyAndCancelStopsTheRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes;
    QString error;
    EXPECT_EQ(BoundedFileRead::Read(dir.filePath(QStringLiteral("missing.txt")), 16, bytes, error), TOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    // Opens, but reading fails.
    error.clear();
    // The start of a process's address space is not mapped, so reading there gives an I/O error.
    EXPECT_EQ(BoundedFileRead::Read(QStringLiteral("/proc/self/mem"), 16, bytes, error), TOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());

    const QString path = writeFile(dir, QStringLiteral("list.txt"), QByteArray(1024, 'k'));
    // Set before the call, so the outcome needs no second thread or timing. The file is well under
    // the limit, which leaves the flag as the only reason to stop.
    const std::atomic_bool cancel{true};
    EXPECT_EQ(BoundedFileRead::Read(path, 4096, bytes, error, &cancel), TOutcome::Cancelled);
    EXPECT_TRUE(bytes.isEmpty());
}
