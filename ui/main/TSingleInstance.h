#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// At most one running program per user (and settings folder). The first
// start listens on a local socket; a later start finds it, asks it to come to
// the front and ends.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit TSingleInstance(QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is the only one (it then listens); false when
    // another one runs, which has been asked to raise its window.
    bool Claim();

    static QString SocketName();

signals:
    // Another start asked this one to show itself.
    void RaiseRequested();

private:
    QLocalServer* m_server = nullptr;
};
