/*
 * Turns a host name into one dotted IPv4 address, or into a reason that can be shown to the user.
 * Callers go through instance(), which picks the resolver afresh on each call: the installed
 * replacement, otherwise one shared system resolver. The system resolver checks the name, asks
 * getaddrinfo and takes the first usable entry.
 */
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
    // Only the pointer is stored and nothing here deletes it, so the caller must keep the object
    // alive while it is installed.
    g_replacement.store(resolver);
}

const QString THostResolver::kNotFound = QStringLiteral("the host name was not found");

namespace {

// getaddrinfo's failures in plain words; gai_strerror's text goes to no user.
QString LookupFailure(int code)
{
    switch (code) {
    case EAI_NONAME:
        return THostResolver::kNotFound;
#ifdef EAI_NODATA
    // Not every platform defines this code or the next, hence the guards.
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return QStringLiteral("the host has no IPv4 address");
    case EAI_AGAIN:
        return QStringLiteral("the name server did not answer in time");
    case EAI_FAIL:
        return QStringLiteral("the name server failed");
    case EAI_MEMORY:
        return QStringLiteral("not enough memory");
    default:
        return QStringLiteral("the host name could not be looked up");
    }
}

} // namespace

THostLookup TSystemHostResolver::Lookup(const QString& host)
{
    const QByteArray name = host.toLatin1();
    // toLatin1 cannot keep characters beyond Latin-1, so the round trip exposes a changed name. An
    // embedded NUL would cut the C string short and look up a different host.
    if (name.isEmpty() || name.contains('\0') || QString::fromLatin1(name) != host)
        return {QString(), QStringLiteral("the address has no valid host name")};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type avoids getting the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    const int code = getaddrinfo(name.constData(), nullptr, &hints, &answer);
    if (code != 0 || !answer)
        return {QString(), LookupFailure(code)};
    THostLookup result{QString(), QStringLiteral("the host has no IPv4 address")};
    for (const addrinfo* a = answer; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            result = {QString::fromLatin1(text), QString()};
            break;
        }
    }
    // The list belongs to getaddrinfo; result already holds its own copy of the text.
    freeaddrinfo(answer);
    return result;
}
