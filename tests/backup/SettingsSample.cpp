/*
 * Builds sample settings, writes them to an INI file with a fresh key beside it, and reads such
 * files back as maps of text. Maps from SampleSettings can be compared directly with those from
 * ReadSettings, because the values on both sides are strings.
 */
#include "SettingsSample.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryFile>

QVariantMap SampleSettings(const QString& tag)
{
    return {
        {QStringLiteral("Schedule/se_project7/Time"), QStringLiteral("08:30 ") + tag},
        {QStringLiteral("Services/engines/google"), QStringLiteral("http://127.0.0.1:8080/") + tag},
        {QStringLiteral("ProxyAddr"), QStringLiteral("proxy.") + tag + QStringLiteral(".lan")},
        {QStringLiteral("ProxyPort"), QStringLiteral("3128")},
        {QStringLiteral("ProxyUsername"), QStringLiteral("ann ") + tag},
        {QStringLiteral("ProxyPassword"), QStringLiteral("aes256gcm:c2VhbGVk") + tag},
        {QStringLiteral("Services/update/publicKey"), QStringLiteral("key=") + tag},
    };
}

// Works on its own copy, so the caller's full set stays intact for comparison.
QVariantMap WithoutSecrets(QVariantMap settings)
{
    settings.remove(QStringLiteral("ProxyPassword"));
    settings.remove(QStringLiteral("Services/update/publicKey"));
    return settings;
}

QByteArray WriteSettings(const QString& file, const QVariantMap& values)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        // The inner block ends the QSettings object's life, which flushes the values to disk
        // before the function goes on.
        QSettings settings(file, QSettings::IniFormat);
        // Drops keys left from an earlier write to the same file, which would otherwise be merged
        // with the new ones.
        settings.clear();
        for (auto it = values.begin(); it != values.end(); ++it)
            settings.setValue(it.key(), it.value());
    }
    QByteArray key(32, Qt::Uninitialized);
    // The generator fills whole 32-bit words: 32 bytes / 4 = 8 words cover the key exactly.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(key.data()), key.size() / 4);
    QFile keyFile(QFileInfo(file).absolutePath() + QStringLiteral("/proxy.key"));
    keyFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    keyFile.write(key);
    keyFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return key;
}

QVariantMap ReadSettings(const QString& file)
{
    QFile source(file);
    return source.open(QIODevice::ReadOnly) ? ParseSettings(source.readAll()) : QVariantMap();
}

// Read from a copy of its own, so that QSettings' cache of a path that was
// just rewritten cannot answer.
QVariantMap ParseSettings(const QByteArray& text)
{
    QTemporaryFile copy;
    if (!copy.open())
        return {};
    copy.write(text);
    // Closing flushes the bytes for QSettings to read; the file itself stays until `copy` is
    // destroyed at the end of the function.
    copy.close();
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key).toString());
    return values;
}
