/*
 * Unpacks a zip archive in two passes. MakePlan first turns each directory entry into a checked
 * TPlannedEntry and adds up the declared sizes, and CheckRoom compares the sum with the free
 * space; a refusal up to there leaves the folder untouched. Only then does ExtractAll create
 * folders and files in archive order, sending each file through CopyEntry with one shared buffer
 * and reporting to the observer. The settings entry is kept apart in the plan and read into memory
 * last, so Settings() holds a value only after everything else came out.
 */
#include "core/ArchiveReader.h"

#include "core/ArchiveObserver.h"
#include "core/DiskSpace.h"
#include "core/EntryPath.h"
#include "core/SettingsFile.h"
#include "core/ZipError.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <zip.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

// No file system holds more than a signed 64-bit count of bytes; larger
// declared sizes, alone or added up, are a lie and are never added further.
constexpr qint64 kMostBytes = std::numeric_limits<qint64>::max();

// Discards instead of closing: the archive is only read, so there is nothing to write back, and
// zip_discard has no failure to handle.
struct TZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using TZipArchive = std::unique_ptr<zip_t, TZipDiscard>;

// Closes an opened entry on every way out of CopyEntry. The result of zip_fclose is dropped;
// damage shows up earlier, in zip_fread.
struct TZipFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using TZipFile = std::unique_ptr<zip_file_t, TZipFileClose>;

// One entry as CheckEntry found it, holding what the extraction needs so that the directory is not
// consulted again.
struct TPlannedEntry
{
    // CopyEntry opens the entry by this position, not by its name.
    zip_uint64_t Index = 0;
    // Compared with the settings entry name; files are placed by Path instead.
    QString StoredName;
    TEntryPath Path;
    // Declared unpacked size, from 0 to kMostBytes; it stays 0 for a folder.
    qint64 Size = 0;
    // Seconds since the epoch, meaningful only when HasModified is set.
    time_t Modified = 0;
    bool HasModified = false;
};

// Result of the checking pass. It owns the open archive, which must live as long as entries are
// copied, because they are kept as positions in it. When Result is a failure, the other members
// may be half filled and must not be used.
struct TPlan
{
    TZipArchive Archive;
    std::vector<TPlannedEntry> Entries; // what goes into the folder
    std::optional<TPlannedEntry> Settings;
    qint64 TotalSize = 0;
    TArchiveResult Result;
};

// An entry without a name is shown by its position, so index 4 gives "#4".
QString EntryText(const char* name, zip_uint64_t index)
{
    return name ? QString::fromUtf8(name) : QStringLiteral("#%1").arg(index);
}

TArchiveResult Refused(const QString& entry, const QString& why)
{
    // Both texts go in with one arg call, so a "%1" inside an entry name is kept as it is and not
    // taken for a marker.
    return TArchiveResult::Failure(
        QStringLiteral("The archive cannot be restored: the entry \"%1\" is refused because %2.").arg(entry, why));
}

// Fills `entry` from the archive's directory, without inflating anything. A folder returns early
// with size 0, so the checks of encryption, method and size concern files only. The fields can be
// relied on only after a success.
TArchiveResult CheckEntry(zip_t* archive, zip_uint64_t index, TPlannedEntry& entry)
{
    // libzip sets a bit in `valid` for each field it knows, so a field is used only after its bit
    // has been tested.
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) < 0)
        return Refused(EntryText(nullptr, index), QString::fromUtf8(zip_strerror(archive)));
    const QString name = EntryText((stat.valid & ZIP_STAT_NAME) ? stat.name : nullptr, index);

    // What the attribute bits mean depends on the system that wrote them, so CheckEntryPath gets
    // both.
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) < 0)
        return Refused(name, QString::fromUtf8(zip_strerror(archive)));
    entry.Index = index;
    entry.StoredName = name;
    entry.Path = CheckEntryPath(name, opsys, attributes);
    if (!entry.Path.Allowed())
        return Refused(name, entry.Path.Refusal);
    if (entry.Path.IsFolder)
        return TArchiveResult::Success();

    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return Refused(name, QStringLiteral("it is encrypted"));
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
        return Refused(name, QStringLiteral("its compression method is not supported"));
    // An unknown size counts as 0, so CopyEntry fails such an entry as soon as it yields a single
    // byte.
    const zip_uint64_t declared = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    // Compared unsigned, before the cast: a size of 2^63 would become a negative qint64 and get
    // past the sum kept in MakePlan.
    if (declared > zip_uint64_t(kMostBytes))
        return Refused(name, QStringLiteral("it declares a size no disk can hold"));
    entry.Size = qint64(declared);
    entry.HasModified = stat.valid & ZIP_STAT_MTIME;
    entry.Modified = stat.mtime;
    return TArchiveResult::Success();
}

// Why an archive that libzip would not open cannot be restored and what the
// user can do, chosen by libzip's error code: which checks run when it opens
// an archive, and how it words them, differ between its versions, so its own
// text only follows as the detail.
TArchiveResult OpenRefusal(const QString& archivePath, int code)
{
    QString why;
    switch (code) {
    case ZIP_ER_NOENT:
        why = QStringLiteral("the file does not exist. Choose the backup again.");
        break;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        why = QStringLiteral("the file cannot be read. Check that it is still there and that you may read it, "
                             "then try again.");
        break;
    case ZIP_ER_NOZIP:
#ifdef ZIP_ER_TRUNCATED_ZIP // newer libzip tells a cut archive apart
    case ZIP_ER_TRUNCATED_ZIP:
#endif
        why = QStringLiteral("it is not a zip archive, or only the start of one. Choose a backup made by this "
                             "tool, or copy the backup again in full.");
        break;
    case ZIP_ER_INCONS:
    case ZIP_ER_EXISTS:
        why = QStringLiteral("it is damaged: its entries and its directory contradict each other, or it holds an "
                             "entry that no backup holds. Choose another backup, or copy this one again from where "
                             "it is kept.");
        break;
    default:
        why = QStringLiteral("it cannot be opened as a zip archive. Choose another backup.");
        break;
    }
    return TArchiveResult::Failure(QStringLiteral("The archive \"%1\" cannot be restored: %2 (Details: %3.)")
                                       .arg(archivePath, why, ZipErrorText(code)));
}

// Checks the entries in directory order and stops at the first refusal, which is left in Result.
// An archive without entries gives an empty plan that counts as a success.
TPlan MakePlan(const QString& archivePath)
{
    TPlan plan;
    int code = 0;
    // ZIP_CHECKCONS asks libzip for its stricter consistency checks while opening, so
    // contradictions surface here and not halfway through the extraction.
    plan.Archive.reset(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!plan.Archive) {
        plan.Result = OpenRefusal(archivePath, code);
        return plan;
    }
    const zip_int64_t count = zip_get_num_entries(plan.Archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        TPlannedEntry entry;
        plan.Result = CheckEntry(plan.Archive.get(), zip_uint64_t(i), entry);
        if (!plan.Result.Ok())
            return plan;
        // Tested after CheckEntry, so the settings entry has passed the same checks as the others.
        if (entry.StoredName == QLatin1String(kSettingsEntryName)) {
            // libzip refuses an archive with two entries of one name, so
            // there is never a second copy.
            if (entry.Path.IsFolder || entry.Size > kMostSettingsBytes) {
                plan.Result = Refused(entry.StoredName, QStringLiteral("it is not a settings file of a sound size"));
                return plan;
            }
            // Kept out of Entries and TotalSize, since it goes to memory and takes no room on the
            // disk.
            plan.Settings = entry;
            continue;
        }
        // Written as a subtraction because the sum itself could overflow. With kMostBytes - 10
        // already planned, an entry of 11 bytes is refused and one of 10 still fits.
        if (entry.Size > kMostBytes - plan.TotalSize) {
            plan.Result = TArchiveResult::Failure(
                QStringLiteral("The archive cannot be restored: its entries declare more bytes than any disk holds."));
            return plan;
        }
        plan.TotalSize += entry.Size;
        plan.Entries.push_back(entry);
    }
    return plan;
}

// Refuses before anything is written when the declared contents cannot fit.
// Where the disk cannot say how much is free, the restore goes on: every
// entry is still held to its declared size, and a disk that fills up stops
// the extraction with the write's own error.
TArchiveResult CheckRoom(qint64 needed, const QString& folder, const TFreeSpaceQuery& freeSpace)
{
    const qint64 available = freeSpace(folder);
    if (available < 0) {
        qWarning("Cannot find out how much space is free on the disk of \"%s\"; restoring without that check.",
                 qUtf8Printable(folder));
        return TArchiveResult::Success();
    }
    // Contents that need exactly the free space still pass.
    if (needed > available) {
        const QLocale locale = QLocale::system();
        return TArchiveResult::Failure(
            QStringLiteral("The archive cannot be restored: it unpacks to %1, but the disk of \"%2\" has only %3 free.")
                .arg(locale.formattedDataSize(needed), folder, locale.formattedDataSize(available)));
    }
    return TArchiveResult::Success();
}

// Copies an entry into `sink`, never more than the entry declares: each read
// asks for at most one byte past what is left, so an entry that inflates
// further is caught before any of the surplus is written. libzip checks the
// CRC when the entry's end is read.
TArchiveResult CopyEntry(zip_t* archive, const TPlannedEntry& entry, QIODevice& sink, const QString& sinkName,
                         QByteArray& buffer, const std::function<void(qint64 done)>& progressed)
{
    const QString rel = entry.Path.RelativePath;
    TZipFile source(zip_fopen_index(archive, entry.Index, 0));
    if (!source)
        return TArchiveResult::Failure(
            QStringLiteral("The entry \"%1\" cannot be read: %2.").arg(rel, QString::fromUtf8(zip_strerror(archive))));
    qint64 done = 0;
    for (;;) {
        const qint64 left = entry.Size - done;
        // With 100 bytes left it asks for 101, and a sound entry gives at most 100. With nothing
        // left it still asks for 1, which is the read that reaches the entry's end. The extra byte
        // never overruns the buffer, because it is added only when `left` is smaller than the
        // buffer.
        const qint64 wanted = left < buffer.size() ? left + 1 : buffer.size();
        const zip_int64_t count = zip_fread(source.get(), buffer.data(), zip_uint64_t(wanted));
        if (count < 0)
            return TArchiveResult::Failure(QStringLiteral("The entry \"%1\" is damaged: %2.")
                                               .arg(rel, QString::fromUtf8(zip_file_strerror(source.get()))));
        if (count == 0)
            break;
        if (count > entry.Size - done)
            return TArchiveResult::Failure(
                QStringLiteral("The entry \"%1\" is damaged: it unpacks to more than the %2 bytes it declares.")
                    .arg(rel)
                    .arg(entry.Size));
        if (sink.write(buffer.constData(), count) != count)
            return TArchiveResult::Failure(QStringLiteral("Cannot write \"%1\": %2").arg(sinkName, sink.errorString()));
        done += count;
        progressed(done);
    }
    // Only an entry that ended early differs here; one that is too long has already failed inside
    // the loop.
    if (done != entry.Size)
        return TArchiveResult::Failure(QStringLiteral("The entry \"%1\" is damaged: its length is wrong.").arg(rel));
    return TArchiveResult::Success();
}

// The settings copy goes to memory, held to its declared size like any entry.
TArchiveResult ReadSettings(const TPlan& plan, QByteArray& buffer, std::optional<QByteArray>& settings)
{
    // Having no settings entry is a success that leaves `settings` without a value.
    if (!plan.Settings)
        return TArchiveResult::Success();
    QByteArray text;
    QBuffer sink(&text);
    sink.open(QIODevice::WriteOnly);
    // The empty callback keeps this entry out of the observer's progress, as it is not part of
    // TotalSize either.
    const TArchiveResult copied =
        CopyEntry(plan.Archive.get(), *plan.Settings, sink, plan.Settings->StoredName, buffer, [](qint64) {});
    // Assigned only once the whole entry was read and checked, so a damaged copy never reaches the
    // caller.
    if (copied.Ok())
        settings = text;
    return copied;
}

} // namespace

// An empty query is replaced by FolderFreeBytes, so FFreeSpace can be called without a test. The
// observer may be null; it is not owned and must outlive the extraction.
TArchiveReader::TArchiveReader(TArchiveObserver* observer, TFreeSpaceQuery freeSpace)
    : FObserver(observer), FFreeSpace(freeSpace ? std::move(freeSpace) : TFreeSpaceQuery(FolderFreeBytes))
{
}

TArchiveResult TArchiveReader::ExtractAll(const QString& archivePath, const QString& targetFolder)
{
    // Dropped first, so a failed call does not leave the settings of an earlier archive behind.
    FSettings.reset();
    TPlan plan = MakePlan(archivePath);
    if (!plan.Result.Ok())
        return plan.Result;

    // Absolute and cleaned, so that the prefix test in the loop compares paths of the same form.
    const QString root = QDir::cleanPath(QDir(targetFolder).absolutePath());
    if (const TArchiveResult room = CheckRoom(plan.TotalSize, root, FFreeSpace); !room.Ok())
        return room;
    qint64 archiveDone = 0;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (const TPlannedEntry& entry : plan.Entries) {
        const QString rel = entry.Path.RelativePath;
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + rel);
        // A second guard, on the final path, besides CheckEntryPath. The '/' belongs to the
        // prefix: with the root "/a/data", the target "/a/data2/x" is refused. A target equal to
        // the root is an entry for the folder itself.
        if (target != root && !target.startsWith(root + QLatin1Char('/')))
            return Refused(rel, QStringLiteral("its path leaves the data folder"));
        if (entry.Path.IsFolder) {
            // mkpath also succeeds for a folder that is already there, as when one of its files
            // came earlier in the archive.
            if (!QDir().mkpath(target))
                return TArchiveResult::Failure(QStringLiteral("Cannot create the folder \"%1\".").arg(target));
            continue;
        }
        // A file of 0 bytes never reaches the progress callback, so these two calls are all the
        // observer hears of it.
        if (FObserver) {
            FObserver->ItemStarted(rel);
            FObserver->ItemProgress(0, entry.Size);
        }
        // An archive need not list its folders, or may list them after their files, so each file's
        // parent is made on demand.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return TArchiveResult::Failure(QStringLiteral("Cannot create the folder for \"%1\".").arg(target));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return TArchiveResult::Failure(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
        // CopyEntry counts within one entry; adding the bytes of the entries before it gives the
        // archive's progress, so 300 before and 50 done report 350.
        const qint64 before = archiveDone;
        const TArchiveResult copied =
            CopyEntry(plan.Archive.get(), entry, out, target, buffer, [&](qint64 done) {
                archiveDone = before + done;
                if (FObserver) {
                    FObserver->ItemProgress(done, entry.Size);
                    FObserver->ArchiveProgress(archiveDone, plan.TotalSize);
                }
            });
        if (!copied.Ok())
            return copied;
        if (entry.HasModified)
            out.setFileTime(QDateTime::fromSecsSinceEpoch(entry.Modified), QFileDevice::FileModificationTime);
        // The last bytes may still sit in QFile's buffer. close() returns nothing, so a failure to
        // write them has to be caught here.
        if (!out.flush())
            return TArchiveResult::Failure(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
        out.close();
    }
    return ReadSettings(plan, buffer, FSettings);
}
