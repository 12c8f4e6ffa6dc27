#include "main/TSingleInstance.h"

#include "util/SettingsStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
}

TSingleInstance::TSingleInstance(QObject* parent)
    : QObject(parent)
{
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::SocketName()
{
    // Per user, and per settings folder so separate test homes do not meet.
    const QByteArray key = QCryptographicHash::hash(SettingsStore::filePath().toUtf8(), QCryptographicHash::Sha1)
                               .toHex()
                               .left(12);
    return QStringLiteral("quorvane-%1-%2").arg(::getuid()).arg(QString::fromLatin1(key));
}

bool TSingleInstance::Claim()
{
    const QString name = SocketName();
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(500)) {
            probe.write(kRaise);
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: a socket file left by a program that crashed may remain.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name))
        return true; // cannot guard, but must not keep the user from working
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().contains("raise"))
                    emit RaiseRequested();
            });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
    return true;
}
