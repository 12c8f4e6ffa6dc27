/*
 * Makes zip archives for tests in three ways: through libzip, by patching headers of a finished
 * archive, and byte by byte for sizes libzip would not write. The patching functions work on an
 * archive that WriteCraftedZip has already closed, since they look for both headers of an entry in
 * the file's bytes. The functions at the end read archives back through libzip and release them
 * with zip_discard, which writes nothing.
 */
#include "ZipCraft.h"

#include <QFile>
#include <QtEndian>

#include <functional>

#include <zip.h>

#include <sys/stat.h>

bool WriteCraftedZip(const QString& path, const QList<TCraftEntry>& entries)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const TCraftEntry& entry : entries) {
        // libzip keeps a pointer to these bytes rather than a copy, and reads them in zip_close;
        // `entries` must therefore stay alive until then.
        zip_source_t* source = zip_source_buffer(archive, entry.Data.constData(), zip_uint64_t(entry.Data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.Name.constData(), source, ZIP_FL_ENC_RAW);
        // A source belongs to the archive only once zip_file_add succeeds; after a failure it has
        // to be freed here.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        // Unix keeps the file mode in the upper 16 bits of the attributes: S_IFLNK | 0777 is
        // 0xA1FF, stored as 0xA1FF0000.
        if (entry.Symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
        if (entry.Stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The file is written here, so errors in writing show up only in this result.
    return zip_close(archive) == 0;
}

namespace {

constexpr quint32 kUnknown32 = 0xFFFFFFFF;

void Put16(QByteArray& out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void Put32(QByteArray& out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

void Put64(QByteArray& out, quint64 value)
{
    const quint64 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 8);
}

// Overwrites four bytes with four, so offsets elsewhere in the archive stay valid.
void Patch32(QByteArray& bytes, qsizetype at, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    bytes.replace(at, 4, reinterpret_cast<const char*>(&le), 4);
}

// The caller makes sure that two bytes exist at `at`.
quint16 Read16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Where a local header and a central directory record keep what is patched.
struct THeader
{
    QByteArray Signature;
    int NameLength; // offset of the name's length
    int Name;       // offset of the name
    int Size;       // offset of the uncompressed size
};

// Calls `patch` on both headers of the named entry; true when both were found
// and the archive was written back.
bool PatchHeaders(const QString& path, const QByteArray& name,
                  const std::function<void(QByteArray& bytes, qsizetype at, const THeader& header)>& patch)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // The central record has two more bytes near its start (the version that made it), which moves
    // the size from 22 to 24 and the name's length from 26 to 28. Further fields push its name
    // from 30 to 46.
    const THeader headers[] = {{QByteArray("PK\x03\x04", 4), 26, 30, 22}, {QByteArray("PK\x01\x02", 4), 28, 46, 24}};
    int patched = 0;
    for (const THeader& header : headers) {
        for (qsizetype at = bytes.indexOf(header.Signature); at >= 0; at = bytes.indexOf(header.Signature, at + 4)) {
            // The name's length lies before the name, so this one test also covers the Read16
            // below.
            if (at + header.Name > bytes.size())
                break;
            // The signature can turn up by chance inside packed data; comparing the name filters
            // out such hits.
            if (bytes.mid(at + header.Name, Read16(bytes, at + header.NameLength)) == name) {
                patch(bytes, at, header);
                ++patched;
            }
        }
    }
    file.seek(0);
    // The count is tested before the write, so a name found once, or shared by two entries, leaves
    // the file as it was. The length never changes, so no truncation is needed.
    return patched == 2 && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

bool DeclareEntrySize(const QString& path, const QByteArray& name, quint32 size)
{
    return PatchHeaders(path, name, [size](QByteArray& bytes, qsizetype at, const THeader& header) {
        Patch32(bytes, at + header.Size, size);
    });
}

bool RenameEntry(const QString& path, const QByteArray& name, const QByteArray& newName)
{
    // Another length would shift all that follows and break the offsets kept in the central
    // directory.
    if (newName.size() != name.size())
        return false;
    return PatchHeaders(path, name, [&](QByteArray& bytes, qsizetype at, const THeader& header) {
        bytes.replace(at + header.Name, newName.size(), newName);
    });
}

bool WriteZip64Declaring(const QString& path, const QList<QPair<QByteArray, quint64>>& entries, bool stored)
{
    // Version 4.5 of the zip format is the first with zip64 fields.
    constexpr quint16 kZip64Version = 45;
    const quint16 method = stored ? 0 : 8; // deflated
    const QByteArray data("x");
    QByteArray archive;
    QByteArray directory;
    for (const auto& [name, declared] : entries) {
        QByteArray extra;
        Put16(extra, 0x0001); // zip64: uncompressed size, then compressed size
        Put16(extra, 16);
        Put64(extra, declared);
        Put64(extra, quint64(data.size()));
        // Taken before the local header is appended. With a 15-byte name an entry fills 30 + 15 +
        // 20 + 1 = 66 bytes, so a second entry starts at offset 66.
        const quint32 offset = quint32(archive.size());

        Put32(archive, 0x04034b50);
        Put16(archive, kZip64Version);
        Put16(archive, 0);          // flags
        Put16(archive, method);
        Put32(archive, 0x00210000); // 1 January 1980, midnight
        Put32(archive, 0);          // crc: never reached, the archive is refused first
        // All ones in both 32-bit size fields send the reader to the zip64 field for the real
        // values. Here the compressed size comes first, in the zip64 field the uncompressed one.
        Put32(archive, kUnknown32);
        Put32(archive, kUnknown32);
        Put16(archive, quint16(name.size()));
        Put16(archive, quint16(extra.size()));
        archive += name + extra + data;

        Put32(directory, 0x02014b50);
        Put16(directory, kZip64Version); // made by: MS-DOS
        Put16(directory, kZip64Version);
        Put16(directory, 0); // flags
        Put16(directory, method);
        Put32(directory, 0x00210000);
        Put32(directory, 0);
        Put32(directory, kUnknown32);
        Put32(directory, kUnknown32);
        Put16(directory, quint16(name.size()));
        Put16(directory, quint16(extra.size()));
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes: a plain file
        // The offset fits in 32 bits, so the zip64 field carries the two sizes alone.
        Put32(directory, offset);
        directory += name + extra;
    }
    const quint32 directoryOffset = quint32(archive.size());
    archive += directory;
    // The end record closes the archive: disk numbers of zero, the entry count twice (this disk,
    // whole archive), the directory's size and offset, and no comment. The small counts and
    // offsets need no zip64 end record.
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, quint16(entries.size()));
    Put16(archive, quint16(entries.size()));
    Put32(archive, quint32(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);

    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(archive) == archive.size()
           && file.flush();
}

bool ZipOpensChecked(const QString& path)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare local headers with the central directory, so an archive
    // that opens without the flag may fail here.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive)
        zip_discard(archive);
    return archive != nullptr;
}

QStringList ZipEntryNames(const QString& path)
{
    QStringList names;
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    zip_discard(archive);
    return names;
}

int ZipEntryMethod(const QString& path, const QString& name)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return -1;
    zip_stat_t stat;
    // `stat` is read only when zip_stat succeeded; it is not filled in otherwise.
    const int method = zip_stat(archive, name.toUtf8().constData(), 0, &stat) == 0 ? stat.comp_method : -1;
    zip_discard(archive);
    return method;
}

QByteArray ZipEntryData(const QString& path, const QString& name)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return {};
    QByteArray data;
    zip_stat_t stat;
    zip_file_t* file = nullptr;
    if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) == 0
        && (file = zip_fopen(archive, name.toUtf8().constData(), 0))) {
        data.resize(qsizetype(stat.size));
        // A short or failed read gives an empty result rather than partial bytes, so an empty
        // entry and an unreadable one look alike to the caller.
        if (zip_fread(file, data.data(), stat.size) != zip_int64_t(stat.size))
            data.clear();
        zip_fclose(file);
    }
    zip_discard(archive);
    return data;
}
