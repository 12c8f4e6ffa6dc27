#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// Reading a whole file that must stay below a size limit (a list the user
// picks, say), without ever holding more than the file gives: memory grows
// with what is read, not with the limit.
namespace BoundedFileRead {

enum class TOutcome {
    Read,      // `bytes` holds the whole file
    TooLarge,  // the file holds more than the limit (also when it grew while being read)
    Failed,    // could not be opened or read; `error` says why
    Cancelled, // `cancel` was raised before the end
};

// Reads `fileName` into `bytes`, at most `limit` bytes. A file larger than
// the limit is refused before anything is read when its size is known, and
// as soon as the read passes the limit otherwise. `cancel`, when given, is
// looked at between blocks.
TOutcome Read(const QString& fileName, qint64 limit, QByteArray& bytes, QString& error,
              const std::atomic_bool* cancel = nullptr);

} // namespace BoundedFileRead
