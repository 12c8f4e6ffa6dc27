/*
 * Resolves addresses through a mutex-guarded override table first, so an overridden key is
 * answered without opening the settings file.
 */
#include "util/ServiceAddresses.h"

#include <QHash>
#include <QMutex>
#include <QSettings>

#include "util/SettingsStore.h"

namespace {
QMutex g_lock;
QHash<QString, QString> g_overrides;
}

namespace ServiceAddresses {

QString get(const ServiceAddress& address)
{
    const QString key = QString::fromLatin1(address.key);
    {
        // The scope ends the lock before the settings are read, so g_lock is not held while
        // waiting for the store's own lock.
        QMutexLocker locker(&g_lock);
        const auto it = g_overrides.constFind(key);
        if (it != g_overrides.constEnd())
            return *it;
    }
    QVariant stored;
    SettingsStore::Read(
        [&](const QSettings& settings) { stored = settings.value(QStringLiteral("Services/") + key); });
    // An empty stored value counts as unset, whereas an empty override is returned as it is.
    if (stored.isValid() && !stored.toString().isEmpty())
        return stored.toString();
    return QString::fromUtf8(address.defaultValue);
}

void setOverride(const char* key, const QString& value)
{
    QMutexLocker locker(&g_lock);
    g_overrides.insert(QString::fromLatin1(key), value);
}

void clearOverrides()
{
    QMutexLocker locker(&g_lock);
    g_overrides.clear();
}

} // namespace ServiceAddresses
