#pragma once

// A TCP port on 127.0.0.1 that accepts connections and closes them at once
// without a byte of reply: a server that "does not answer". Counts the
// connections so a test can tell how often a client tried.
#include <QString>

#include <atomic>
#include <thread>

class DroppingListener
{
public:
    DroppingListener();
    ~DroppingListener();
    DroppingListener(const DroppingListener&) = delete;
    DroppingListener& operator=(const DroppingListener&) = delete;

    int port() const { return m_port; }
    QString url(const QString& pathAndQuery = QStringLiteral("/")) const;
    int connectionCount() const { return m_connections.load(); }

private:
    int m_socket = -1;
    int m_port = 0;
    std::atomic_bool m_stop{false};
    std::atomic_int m_connections{0};
    std::thread m_thread;
};
