#include "engines/lookups/THostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>

namespace {

std::atomic<THostResolver*> g_replacement{nullptr};

} // namespace

THostResolver& THostResolver::instance()
{
    static TSystemHostResolver system;
    THostResolver* replacement = g_replacement.load();
    return replacement ? *replacement : system;
}

void THostResolver::setInstance(THostResolver* resolver)
{
    g_replacement.store(resolver);
}

QString TSystemHostResolver::ResolveIPv4(const QString& host)
{
    const QByteArray name = host.toLatin1();
    if (name.isEmpty() || name.contains('\0'))
        return QString();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &answer) != 0 || !answer)
        return QString();
    QString result;
    for (const addrinfo* a = answer; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            result = QString::fromLatin1(text);
            break;
        }
    }
    freeaddrinfo(answer);
    return result;
}
