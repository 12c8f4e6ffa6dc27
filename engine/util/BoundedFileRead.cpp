#include "util/BoundedFileRead.h"

#include <QFile>

#include <algorithm>

namespace BoundedFileRead {

namespace {
// Large enough that a list of many megabytes takes few reads, small enough
// that Stop is seen at once.
constexpr qint64 kBlockBytes = 256 * 1024;
} // namespace

TOutcome Read(const QString& fileName, qint64 limit, QByteArray& bytes, QString& error, const std::atomic_bool* cancel)
{
    bytes.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return TOutcome::Failed;
    }
    // Files of the system's own folders tell no size; theirs is learnt by reading.
    const qint64 told = file.size();
    if (told > limit)
        return TOutcome::TooLarge;
    bytes.reserve(static_cast<qsizetype>(told));
    // A block no larger than the file (one byte more shows its end) and one
    // byte past the limit at most: enough to see that a file grew beyond it.
    const qint64 blockBytes = std::min({kBlockBytes, limit + 1, told > 0 ? told + 1 : kBlockBytes});
    QByteArray block(static_cast<qsizetype>(blockBytes), Qt::Uninitialized);
    while (true) {
        if (cancel && cancel->load()) {
            bytes.clear();
            return TOutcome::Cancelled;
        }
        const qint64 got = file.read(block.data(), block.size());
        if (got < 0) {
            error = file.errorString();
            bytes.clear();
            return TOutcome::Failed;
        }
        if (got == 0)
            return TOutcome::Read;
        if (bytes.size() + got > limit) {
            bytes.clear();
            return TOutcome::TooLarge;
        }
        bytes.append(block.constData(), static_cast<qsizetype>(got));
    }
}

} // namespace BoundedFileRead
