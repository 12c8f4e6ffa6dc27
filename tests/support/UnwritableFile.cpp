/*
 * Switches a file's write protection through permission bits for ordinary users and through its
 * inode flags for root.
 */
#include "UnwritableFile.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

bool MakeUnwritable(const QString& file, bool on)
{
    if (::geteuid() != 0) {
        return QFile::setPermissions(file, on ? QFileDevice::ReadOwner
                                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Opened read-only because an immutable file refuses write access even to root, which would
    // block switching back.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // SETFLAGS replaces the whole set, so the other flags just read are kept.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
