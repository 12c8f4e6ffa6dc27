#pragma once

#include <QString>
#include <QtGlobal>

// Where an archive entry would land under the folder it is restored into, or
// why it must not be restored at all.
struct TEntryPath
{
    QString RelativePath; // '/' separated, no empty, "." or ".." parts
    bool IsFolder = false;
    QString Refusal;      // empty when the entry may be restored

    bool Allowed() const { return Refusal.isEmpty(); }
};

// Judges an entry by its stored name and by the file type its external
// attributes give (made on `opsys`). Windows-made names with '\' are read
// with '/' separators. Absolute names, drive letters, ".." parts and every
// type other than a plain file or folder (links above all) are refused.
TEntryPath CheckEntryPath(const QString& storedName, quint8 opsys, quint32 externalAttributes);
