/*
 * Converts byte counts into percentages and sends a signal when the whole percent differs from the
 * last one sent.
 */
#include "window/ProgressRelay.h"

#include <algorithm>

namespace {

int Percent(qint64 done, qint64 total)
{
    // An empty item counts as finished, which also avoids dividing by zero; 1 of 3 bytes gives 33.
    return total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 100;
}

} // namespace

void TProgressRelay::ItemStarted(const QString& entryName)
{
    // No percentage equals -1, so the first progress of the new item is sent even if it repeats
    // the previous item's last value.
    FItemPercent = -1;
    emit itemStarted(entryName);
}

void TProgressRelay::ItemProgress(qint64 done, qint64 total)
{
    const int percent = Percent(done, total);
    if (percent != FItemPercent)
        emit itemPercent(FItemPercent = percent);
}

void TProgressRelay::ArchiveProgress(qint64 done, qint64 total)
{
    const int percent = Percent(done, total);
    if (percent != FArchivePercent)
        emit archivePercent(FArchivePercent = percent);
}
