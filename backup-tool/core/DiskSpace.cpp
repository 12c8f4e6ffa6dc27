/*
 * Asks statvfs for the free space around a folder and reports it in bytes, with -1 for a failure.
 */
#include "core/DiskSpace.h"

#include <QFile>

#include <sys/statvfs.h>

#include <cerrno>
#include <limits>

qint64 FolderFreeBytes(const QString& folder)
{
    struct statvfs info;
    // A signal can interrupt the call, which says nothing about the folder, so EINTR leads to
    // another try.
    int rc;
    do {
        rc = statvfs(QFile::encodeName(folder).constData(), &info);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return -1;
    // Blocks left to unprivileged users, in the file system's fragment size.
    const unsigned long long unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    const unsigned long long blocks = info.f_bavail;
    constexpr unsigned long long most = std::numeric_limits<qint64>::max();
    // Dividing the limit tests for overflow without multiplying; a larger product is reported as
    // the greatest qint64.
    if (unit != 0 && blocks > most / unit)
        return std::numeric_limits<qint64>::max();
    return qint64(blocks * unit);
}
