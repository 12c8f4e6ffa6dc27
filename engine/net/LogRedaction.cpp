/*
 * Masks secrets in addresses and cookies before they reach a log, using text matching alone.
 */
#include "net/LogRedaction.h"

#include <QRegularExpression>

namespace LogRedaction {

namespace {

QString cookiePair(const QByteArray& setCookie)
{
    const QString text = QString::fromLatin1(setCookie);
    // With no semicolon indexOf gives -1, and left(-1) returns the whole text.
    return text.left(text.indexOf(QLatin1Char(';'))).trimmed();
}

} // namespace

QString address(const QString& url)
{
    static const QRegularExpression userInfo(QStringLiteral("^([a-z][a-z0-9+.-]*://)[^/?#@]*@"),
                                             QRegularExpression::CaseInsensitiveOption);
    // A prefix must end in "_" or "-", so "?auth_token=abc&q=1" becomes "?auth_token=***&q=1"
    // while "monkey=" is left alone.
    static const QRegularExpression secretParam(
        QStringLiteral("([?&](?:[^=&#]*[_-])?(?:token|key|apikey|password|passwd|pass|pwd|secret|sig|"
                       "signature|appid|auth|session|sid)=)[^&#]*"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = url;
    out.replace(userInfo, QStringLiteral("\\1"));
    out.replace(secretParam, QStringLiteral("\\1***"));
    return out;
}

QString cookieName(const QByteArray& setCookie)
{
    const QString pair = cookiePair(setCookie);
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    // Text without "=" counts wholly as the name.
    return (eq < 0 ? pair : pair.left(eq)).trimmed();
}

QString setCookie(const QByteArray& setCookie)
{
    // Rebuilt from name and attributes, so the value is never copied: "sid=abc; Path=/" gives
    // "sid=***; Path=/".
    const QString text = QString::fromLatin1(setCookie).trimmed();
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    const QString attributes = semicolon < 0 ? QString() : text.mid(semicolon);
    return cookieName(setCookie) + QStringLiteral("=***") + attributes;
}

QString cookieDomain(const QByteArray& setCookie, const QString& host)
{
    // One leading dot is dropped: "; Domain=.example.org" gives "example.org".
    static const QRegularExpression domain(QStringLiteral(";\\s*domain\\s*=\\s*\\.?([^;\\s]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = domain.match(QString::fromLatin1(setCookie));
    return m.hasMatch() ? m.captured(1) : host;
}

} // namespace LogRedaction
