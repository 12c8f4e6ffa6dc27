/*
 * Works out the path of the settings file and opens it there under one process-wide lock.
 */
#include "util/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>

namespace SettingsStore {

QString filePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Quorvanev3/Quorvanev3.conf");
}

namespace {

// Recursive, so a read callback may itself call Read or open() on the same thread without
// deadlocking.
std::recursive_mutex& fileLock()
{
    static std::recursive_mutex lock;
    return lock;
}

} // namespace

std::unique_ptr<QSettings> open()
{
    const QString path = filePath();
    std::lock_guard guard(fileLock());
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void Read(const std::function<void(const QSettings&)>& read)
{
    const QString path = filePath();
    std::lock_guard guard(fileLock());
    // Declared after the guard, so it is destroyed first, while the lock is still held.
    const QSettings settings(path, QSettings::IniFormat);
    read(settings);
}

} // namespace SettingsStore
