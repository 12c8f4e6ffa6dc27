/*
 * Hands one idle connection per thread from a finished HTTP client to the next; Take empties the
 * slot, and Return fills it only inside a scope, while empty.
 */
#include "net/KeptConnection.h"

#include "net/HttpConnection.h"

namespace {

thread_local int t_scopes = 0;
thread_local std::unique_ptr<HttpConnection> t_kept;

} // namespace

KeptConnection::KeptConnection()
{
    ++t_scopes;
}

KeptConnection::~KeptConnection()
{
    --t_scopes;
}

std::unique_ptr<HttpConnection> KeptConnection::Take()
{
    if (t_scopes == 0)
        return nullptr;
    return std::move(t_kept);
}

void KeptConnection::Return(std::unique_ptr<HttpConnection> connection)
{
    if (!connection || t_scopes == 0 || t_kept || !connection->reusable())
        return;
    // Detached before storing, since the slot can outlive the listener.
    connection->detach();
    t_kept = std::move(connection);
}

void KeptConnection::Drop()
{
    t_kept.reset();
}
