#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// Settings as Quorvane keeps them: a schedule, a service address, a proxy
// with its sealed password and an update key. `tag` makes two sets differ.
QVariantMap SampleSettings(const QString& tag);

// The same without the two values no archive carries.
QVariantMap WithoutSecrets(QVariantMap settings);

// Writes settings through QSettings, as Quorvane does, with the key file
// that seals the password beside them; returns the key's bytes.
QByteArray WriteSettings(const QString& file, const QVariantMap& values);

// Every key of a settings file or settings text with its value (as text).
QVariantMap ReadSettings(const QString& file);
QVariantMap ParseSettings(const QByteArray& text);
