#pragma once

#include <QString>

// What a GET or POST gave: the page, or that there was none and why. A page
// is a page whatever its text, so no body can pass for a failure.
class TWebReply
{
public:
    // A request not made (yet): no page, no reason.
    TWebReply() = default;
    static TWebReply Page(QString body) { return TWebReply(true, std::move(body), {}); }
    // `reason` in the plain words of THttpResponse::Reason; it may be empty
    // when nothing more is known (a request that was never made).
    static TWebReply Failed(QString reason = {}) { return TWebReply(false, {}, std::move(reason)); }

    bool Ok() const { return m_ok; }
    // The page trimmed of characters <= ' '; never empty when Ok, empty when not.
    const QString& Body() const { return m_body; }
    // Why there is no page; empty when Ok.
    const QString& Failure() const { return m_failure; }

private:
    TWebReply(bool ok, QString body, QString failure)
        : m_ok(ok)
        , m_body(std::move(body))
        , m_failure(std::move(failure))
    {
    }

    bool m_ok = false;
    QString m_body;
    QString m_failure;
};
