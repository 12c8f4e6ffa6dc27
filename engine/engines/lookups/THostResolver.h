#pragma once

#include <QString>

// The host-name lookup behind TUrlInfo::GetHostIP. The system resolver is
// used unless a test installs a replacement, so no test ever asks a real
// name server.
class THostResolver
{
public:
    virtual ~THostResolver() = default;

    // The first IPv4 address of the host in dotted form; empty when the host
    // cannot be resolved or has no IPv4 address. Must be callable from any thread.
    virtual QString ResolveIPv4(const QString& host) = 0;

    static THostResolver& instance();
    // Installs a replacement (tests); nullptr goes back to the system
    // resolver. Swap it only while no lookup runs.
    static void setInstance(THostResolver* resolver);
};

// The resolver of the operating system (getaddrinfo, IPv4 only).
class TSystemHostResolver final : public THostResolver
{
public:
    QString ResolveIPv4(const QString& host) override;
};
