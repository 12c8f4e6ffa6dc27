#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Hand-made archives, hostile ones included, written straight with libzip.
struct TCraftEntry
{
    QByteArray Name;
    QByteArray Data;
    bool Symlink = false; // a Unix symbolic link whose target is Data
    bool Stored = false;  // uncompressed, so that its bytes can be found and spoilt
};

Q_DECLARE_METATYPE(TCraftEntry)

bool WriteCraftedZip(const QString& path, const QList<TCraftEntry>& entries);

// Rewrites the uncompressed size an entry declares, in its local header and
// in the central directory alike, so that the archive stays consistent.
bool DeclareEntrySize(const QString& path, const QByteArray& name, quint32 size);

// Gives an entry another name of the same length, in both headers, so that
// an archive can hold what no zip library writes (two entries of one name).
bool RenameEntry(const QString& path, const QByteArray& name, const QByteArray& newName);

// An archive whose one-byte entries declare the given uncompressed sizes
// through zip64 extra fields, written byte by byte because no zip library lets
// a caller choose a size that is not the data's. Deflated entries may declare
// any size; a stored entry whose two sizes differ is one that newer libzip
// versions refuse as they open the archive, older ones only when it is read.
bool WriteZip64Declaring(const QString& path, const QList<QPair<QByteArray, quint64>>& entries, bool stored = false);

// Whether libzip opens the archive, with the checks the restore asks for.
bool ZipOpensChecked(const QString& path);

// The names of an archive's entries in their order, or an empty list when it
// does not open.
QStringList ZipEntryNames(const QString& path);

// The contents of an entry, or nothing when it cannot be read.
QByteArray ZipEntryData(const QString& path, const QString& name);

// The compression method of an entry (libzip's ZIP_CM_* value), -1 if absent.
int ZipEntryMethod(const QString& path, const QString& name);
