#pragma once

#include <QString>
#include <QtGlobal>

// Receives the progress of a backup or a restore, entry by entry. The archive
// work runs off the window thread, so an observer must be safe to call from
// whichever thread runs it.
class TArchiveObserver
{
public:
    virtual ~TArchiveObserver() = default;

    // An entry starts being packed or unpacked; the name is its path relative
    // to the data folder, with '/' separators.
    virtual void ItemStarted(const QString& entryName) { Q_UNUSED(entryName); }
    virtual void ItemProgress(qint64 done, qint64 total) { Q_UNUSED(done); Q_UNUSED(total); }
    virtual void ArchiveProgress(qint64 done, qint64 total) { Q_UNUSED(done); Q_UNUSED(total); }
};
