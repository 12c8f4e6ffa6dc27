/*
 * Opens a loopback port whose thread accepts connections, counts them and closes them without an
 * answer. The socket and port are ready before the thread starts, because the thread uses the
 * socket at once.
 */
#include "DroppingListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

DroppingListener::DroppingListener()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one; getsockname then tells which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(m_socket, 64) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (m_socket >= 0)
            ::close(m_socket);
        throw std::runtime_error("DroppingListener could not listen on 127.0.0.1");
    }
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] {
        while (!m_stop.load()) {
            pollfd p{m_socket, POLLIN, 0};
            // The 20 ms limit lets the loop look at m_stop regularly even when no client comes.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client >= 0) {
                // Counted before the close, so a client that sees the connection drop is already
                // in the count.
                ++m_connections;
                ::close(client);
            }
        }
    });
}

DroppingListener::~DroppingListener()
{
    // The thread must end before the socket is closed, or it could poll a descriptor that is no
    // longer its own.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_socket);
}

QString DroppingListener::url(const QString& pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + pathAndQuery;
}
