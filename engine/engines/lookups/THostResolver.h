#pragma once

#include <QString>

// What a host-name lookup gave: the address, or why there is none.
struct THostLookup
{
    QString Ip;      // the first IPv4 address in dotted form; empty when none
    QString Failure; // why Ip is empty, in a few words for the user; empty when it is not
};

// The host-name lookup behind TUrlInfo::GetHostIP. The system resolver is
// used unless a test installs a replacement, so no test ever asks a real
// name server.
class THostResolver
{
public:
    virtual ~THostResolver() = default;

    // The first IPv4 address of the host, or why there is none (the host
    // cannot be resolved or has no IPv4 address). Must be callable from any thread.
    virtual THostLookup Lookup(const QString& host) = 0;
    // The address alone; empty when there is none.
    QString ResolveIPv4(const QString& host) { return Lookup(host).Ip; }

    static THostResolver& instance();
    // Installs a replacement (tests); nullptr goes back to the system
    // resolver. Swap it only while no lookup runs.
    static void setInstance(THostResolver* resolver);

    // The failure of a name that no server knows.
    static const QString kNotFound;
};

// The resolver of the operating system (getaddrinfo, IPv4 only).
class TSystemHostResolver final : public THostResolver
{
public:
    THostLookup Lookup(const QString& host) override;
};
