#pragma once

#include <QByteArray>
#include <QString>

// What the activity log may show of an address or a cookie: the log is saved
// to a file and sent to support, so it never carries credentials, tokens or
// cookie values.
namespace LogRedaction {

// The address without user info, and with the values of query parameters
// named like a secret ("auth_token", "key", "api_key", "password", "appid",
// "sig"...) replaced by "***".
QString address(const QString& url);
// A Set-Cookie text with the value replaced by "***" (name and attributes kept).
QString setCookie(const QByteArray& setCookie);
// The name of the cookie a Set-Cookie text sets.
QString cookieName(const QByteArray& setCookie);
// The Domain attribute of a Set-Cookie text, or `host` when it has none.
QString cookieDomain(const QByteArray& setCookie, const QString& host);

} // namespace LogRedaction
