#pragma once

// While a KeptConnection lives on a thread, the HTTP clients made on that
// thread start on the thread's kept connection (its libcurl handle, the
// connections it holds open and the names it has resolved) instead of a new
// one, and hand theirs back when they end. A thread that runs one short unit
// of work after another, each with a client of its own (a search per keyword
// and engine), then connects once instead of once per unit.
//
// A client taken from here behaves as a new one: every setting, cookies
// included, starts afresh (HttpConnection::reuse), and the proxy is applied
// again before each request. Only a connection whose last transfer ended
// properly is kept; one that failed or was cut short is freed. The kept
// connection outlives the scope, for the next unit on the thread, and is
// freed by Drop or when the thread ends.

#include <memory>

class HttpConnection;

class KeptConnection
{
public:
    KeptConnection();
    ~KeptConnection();
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;

    // The thread's kept connection, taken out of the keeping; null when none
    // is kept or no KeptConnection lives on this thread.
    static std::unique_ptr<HttpConnection> Take();
    // Keeps `connection` for the next client of this thread when a
    // KeptConnection lives here, none is kept yet and it is fit to be used
    // again; frees it otherwise (while its client still listens).
    static void Return(std::unique_ptr<HttpConnection> connection);
    // Frees the thread's kept connection, if any, closing what it holds open.
    static void Drop();
};
