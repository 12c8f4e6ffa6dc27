/*
 * Packs the plain files under a folder into a temporary file beside the archive and renames it
 * over the archive once it is complete. Write drives the steps: ListFiles picks and sorts the
 * files, AddEntries registers a TFileSource for each, and Pack closes the archive, at which point
 * libzip calls back into FileSourceCallback for the bytes. The sources share one TPackRun, which
 * carries the progress and the first read failure and must outlive the archive. LeaveOut and
 * AddSettings affect only a Write that comes after them.
 */
#include "core/ArchiveWriter.h"

#include "core/ArchiveObserver.h"
#include "core/SettingsFile.h"
#include "core/ZipError.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Deflate levels run from 1, the fastest, to 9, the smallest output.
constexpr zip_uint32_t kBestCompression = 9;

// A file as it was when the folder was listed. Its size and time are used for the progress totals
// and for what libzip is told, and are not looked up again at packing.
struct TPackedFile
{
    QString Path;
    // Path relative to the packed folder, which is also the sort key.
    QString EntryName;
    qint64 Size = 0;
    QDateTime Modified;
};

// What all entries of one archive share while libzip reads them.
struct TPackRun
{
    TArchiveObserver* Observer = nullptr;
    // Bytes read over all files, while TFileSource::Done counts within one.
    qint64 Done = 0;
    qint64 Total = 0;
    QString Failure; // our own words for the first read failure
};

// One file handed to libzip as a source of its own, so that packing reports
// each file as libzip starts and reads it.
struct TFileSource
{
    TPackedFile File;
    // Not owned; it points at the TPackRun of the running Write.
    TPackRun* Run = nullptr;
    QFile Reader;
    qint64 Done = 0;
    // Holds the cause after the callback returned -1, until libzip fetches it with
    // ZIP_SOURCE_ERROR.
    zip_error_t Error;
};

// Records a failure twice: as text naming the file, for the user, and as a code for libzip. The
// first text is kept when more failures follow. It returns -1 so that the callback can pass the
// result straight on.
zip_int64_t Fail(TFileSource* source, int code)
{
    if (source->Run->Failure.isEmpty())
        source->Run->Failure = QStringLiteral("Cannot read \"%1\": %2")
                                   .arg(source->File.Path, source->Reader.errorString());
    zip_error_set(&source->Error, code, 0);
    return -1;
}

// Answers libzip's commands for one file; `state` is the TFileSource made in AddEntries.
zip_int64_t FileSourceCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<TFileSource*>(state);
    TArchiveObserver* observer = source->Run->Observer;
    switch (command) {
    // The file is opened only when libzip gets to it, not when it is added, so the number of files
    // is not bound by the limit on open descriptors.
    case ZIP_SOURCE_OPEN:
        source->Reader.setFileName(source->File.Path);
        if (!source->Reader.open(QIODevice::ReadOnly))
            return Fail(source, ZIP_ER_OPEN);
        source->Done = 0;
        if (observer) {
            observer->ItemStarted(source->File.EntryName);
            observer->ItemProgress(0, source->File.Size);
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 count = source->Reader.read(static_cast<char*>(data), qint64(length));
        if (count < 0)
            return Fail(source, ZIP_ER_READ);
        source->Done += count;
        source->Run->Done += count;
        // The read that meets the end of the file returns 0 and is not reported.
        if (observer && count > 0) {
            observer->ItemProgress(source->Done, source->File.Size);
            observer->ArchiveProgress(source->Run->Done, source->Run->Total);
        }
        return count;
    }
    case ZIP_SOURCE_CLOSE:
        source->Reader.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        // Gives null, with Error already set, when libzip's buffer is too small for a zip_stat_t.
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->Error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        stat->size = zip_uint64_t(source->File.Size);
        stat->mtime = time_t(source->File.Modified.toSecsSinceEpoch());
        return sizeof(*stat);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->Error, data, length);
    // libzip sends this when it lets go of the source, so the state is deleted here and must not
    // be deleted by AddEntries once the source exists.
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->Error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Readable only, without seeking: libzip takes the file from start to end.
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        zip_error_set(&source->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Where a file will stand once its folder's links are resolved, so that a
// file to leave out (the archive above all) is recognised under any spelling.
QString CanonicalTarget(const QString& path)
{
    // Only the folder is resolved, because the file may not exist yet and canonicalFilePath gives
    // an empty text for a missing path. If "/data/b" links to "/mnt/b", "/data/b/x.zip" becomes
    // "/mnt/b/x.zip".
    const QFileInfo info(path);
    return QFileInfo(info.absolutePath()).canonicalFilePath() + QLatin1Char('/') + info.fileName();
}

// Plain files only: links are not followed, so nothing outside the folder
// is packed, and sockets or pipes have nothing to keep.
std::vector<TPackedFile> ListFiles(const QString& baseFolder, const QStringList& leftOut)
{
    std::vector<TPackedFile> files;
    const QDir base(baseFolder);
    // Links are never packed, so only a file bearing the name of one left out
    // can be it: only such a file pays for resolving its full path.
    QSet<QString> skipNames;
    QSet<QString> skipCanonical;
    for (const QString& path : leftOut) {
        skipNames.insert(QFileInfo(path).fileName());
        skipCanonical.insert(CanonicalTarget(path));
    }
    // Hidden is needed for dot files. System also brings in broken links, sockets and pipes, which
    // the test in the loop drops. Without FollowSymlinks, linked folders are not entered.
    QDirIterator it(baseFolder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Both sets must match, so a file that merely shares its name with one left out is still
        // packed.
        if (info.isSymLink() || !info.isFile()
            || (skipNames.contains(info.fileName()) && skipCanonical.contains(info.canonicalFilePath())))
            continue;
        files.push_back({info.filePath(), base.relativeFilePath(info.filePath()), info.size(),
                         info.lastModified()});
    }
    // QDirIterator promises no order; sorting gives the same folder the same order of entries each
    // time.
    std::sort(files.begin(), files.end(),
              [](const TPackedFile& a, const TPackedFile& b) { return a.EntryName < b.EntryName; });
    return files;
}

// libzip drops an archive without entries instead of writing it; an empty
// data folder still deserves a valid, empty backup: the end record alone.
bool WriteEmptyArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The zip end record is 22 bytes long: a signature of 4 and 18 zero bytes, which say that
    // there are no entries, no directory and no comment.
    QByteArray end("PK\x05\x06", 4);
    end.append(18, '\0');
    return file.write(end) == end.size() && file.flush();
}

TArchiveResult Compress(zip_t* archive, zip_int64_t index)
{
    if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, kBestCompression) < 0)
        return TArchiveResult::Failure(QString::fromUtf8(zip_strerror(archive)));
    return TArchiveResult::Success();
}

// The settings copy stays alive in the writer until the archive is closed.
TArchiveResult AddSettings(zip_t* archive, const QByteArray& settings)
{
    // The final 0 tells libzip not to free the bytes, which still belong to the writer.
    zip_source_t* source = zip_source_buffer(archive, settings.constData(), zip_uint64_t(settings.size()), 0);
    // A missing source becomes -1 and shares the failure path below; zip_source_free accepts null.
    const zip_int64_t index = source ? zip_file_add(archive, kSettingsEntryName, source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        zip_source_free(source);
        return TArchiveResult::Failure(QString::fromUtf8(zip_strerror(archive)));
    }
    return Compress(archive, index);
}

TArchiveResult AddEntries(zip_t* archive, const std::vector<TPackedFile>& files, TPackRun& run)
{
    for (const TPackedFile& file : files) {
        auto* state = new TFileSource;
        state->File = file;
        state->Run = &run;
        zip_error_init(&state->Error);
        zip_source_t* source = zip_source_function(archive, FileSourceCallback, state);
        if (!source) {
            // No source was made, so ZIP_SOURCE_FREE will never come and the state has to be
            // released by hand.
            zip_error_fini(&state->Error);
            delete state;
            return TArchiveResult::Failure(QString::fromUtf8(zip_strerror(archive)));
        }
        // The flag states that the name is UTF-8 instead of leaving libzip to guess its encoding.
        const zip_int64_t index = zip_file_add(archive, file.EntryName.toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds. Freeing it here also
            // deletes the state, through ZIP_SOURCE_FREE.
            zip_source_free(source);
            return TArchiveResult::Failure(QString::fromUtf8(zip_strerror(archive)));
        }
        if (const TArchiveResult compressed = Compress(archive, index); !compressed.Ok())
            return compressed;
    }
    return TArchiveResult::Success();
}

// libzip reads and compresses every file when the archive is closed.
TArchiveResult Pack(const QString& path, const std::vector<TPackedFile>& files,
                    const std::optional<QByteArray>& settings, TPackRun& run)
{
    int code = 0;
    // The file already exists, since Write reserved its name, so ZIP_TRUNCATE makes libzip ignore
    // what is there.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return TArchiveResult::Failure(ZipErrorText(code));
    TArchiveResult result = AddEntries(archive, files, run);
    if (result.Ok() && settings)
        result = AddSettings(archive, *settings);
    // A successful zip_close frees the archive, so it must not be touched again. A failed one
    // leaves it open, for zip_strerror and zip_discard below.
    if (result.Ok() && zip_close(archive) == 0)
        return result;
    // A result that is still good means zip_close failed. The text from Fail names the file, so it
    // goes before libzip's own.
    if (result.Ok())
        result = TArchiveResult::Failure(run.Failure.isEmpty() ? QString::fromUtf8(zip_strerror(archive))
                                                               : run.Failure);
    zip_discard(archive);
    return result;
}

} // namespace

TArchiveWriter::TArchiveWriter(TArchiveObserver* observer) : FObserver(observer) {}

// Paths add up over several calls. The archive itself need not be named, as Write adds it.
void TArchiveWriter::LeaveOut(const QString& path)
{
    FLeftOut << path;
}

// A later call replaces the copy. An empty text still counts as settings and gets its entry.
void TArchiveWriter::AddSettings(const QByteArray& settings)
{
    FSettings = settings;
}

TArchiveResult TArchiveWriter::Write(const QString& baseFolder, const QString& archivePath)
{
    if (!QFileInfo(baseFolder).isDir())
        return TArchiveResult::Failure(QStringLiteral("The folder \"%1\" does not exist.").arg(baseFolder));
    // Listed before the temporary file exists, so that file cannot be packed when the archive is
    // saved inside the folder.
    const std::vector<TPackedFile> files = ListFiles(baseFolder, FLeftOut + QStringList{archivePath});

    const QFileInfo target(archivePath);
    // Serves only to reserve a unique name in the archive's own folder, where the final rename
    // stays on one file system. Auto-removal is off because the file is then used by name; Write
    // removes it itself on failure.
    QTemporaryFile reserved(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                            + QStringLiteral(".XXXXXX"));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        return TArchiveResult::Failure(QStringLiteral("Cannot write in \"%1\": %2")
                                           .arg(target.absolutePath(), reserved.errorString()));
    const QString temporary = reserved.fileName();
    reserved.close();

    TArchiveResult result;
    if (files.empty() && !FSettings) {
        if (!WriteEmptyArchive(temporary))
            result = TArchiveResult::Failure(QStringLiteral("Cannot write \"%1\".").arg(temporary));
    } else {
        TPackRun run;
        // Total counts the files alone, as Done does: the settings do not pass through
        // FileSourceCallback.
        run.Observer = FObserver;
        for (const TPackedFile& file : files)
            run.Total += file.Size;
        result = Pack(temporary, files, FSettings, run);
    }

    if (result.Ok()) {
        // The rename puts a new file in the old one's place, so the old permissions have to be
        // carried over first.
        if (target.exists())
            QFile::setPermissions(temporary, QFile::permissions(archivePath));
        // std::rename replaces an existing archive in one step, whereas QFile::rename refuses when
        // the target exists.
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(archivePath).constData()) != 0)
            result = TArchiveResult::Failure(QStringLiteral("Cannot write \"%1\": %2")
                                                 .arg(archivePath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!result.Ok())
        QFile::remove(temporary);
    return result;
}
