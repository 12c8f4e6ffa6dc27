#pragma once

#include "core/ArchiveResult.h"

#include <QByteArray>
#include <QString>

// The text of a settings file on its way into or out of an archive, read and
// rewritten as Quorvane reads and writes its settings.
//
// Two values never travel in an archive, and a draft always takes them out:
// - "ProxyPassword": the proxy password, sealed with this machine's keychain
//   or key file. Without them it is useless; with the key file it is the
//   password, and an archive is made to be carried elsewhere, where the key
//   may follow it one day. Leaving it out costs the user retyping it on a new
//   machine.
// - "Services/update/publicKey": the key updates are verified against. Which
//   downloads the program trusts is not for a file picked from a disk to say.
// A draft for a restore puts back this machine's own values of them, so that
// restoring on the same machine keeps a working password.
class TSettingsDraft
{
public:
    explicit TSettingsDraft(QString settingsFile);

    // Makes the draft from `text`; with `keepLocal` this machine's values of
    // the two settings above are copied in from the settings file as it is
    // now. Fails on a text that is not a settings file.
    TArchiveResult Make(const QByteArray& text, bool keepLocal);

    const QByteArray& Text() const { return FText; }

    // Replaces the settings file with the draft atomically (a file written
    // beside it, then renamed), keeping the file's permissions.
    TArchiveResult PutInPlace() const;

private:
    TArchiveResult Failure(const QString& why) const;

    QString FSettingsFile;
    QByteArray FText;
};
