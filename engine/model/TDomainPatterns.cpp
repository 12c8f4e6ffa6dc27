/*
 * Builds the forms under which a chosen domain may be stored and turns them into one SELECT on
 * url_domains. Graph, Report and Prefix choose the forms, AddExact and AddPrefix lower-case them
 * and skip repeats, and IdsSql joins them with OR, each text bound as a parameter.
 */
#include "model/TDomainPatterns.h"

#include "util/TextHelpers.h"

void TDomainPatterns::AddExact(const QString& text)
{
    const QString t = text.toLower();
    if (!m_exact.contains(t))
        m_exact.append(t);
}

void TDomainPatterns::AddPrefix(const QString& text)
{
    const QString t = text.toLower();
    if (!m_prefixes.contains(t))
        m_prefixes.append(t);
}

TDomainPatterns TDomainPatterns::Graph(const QString& domain, bool urlStartsWith)
{
    const QString d = urlStartsWith ? RemoveTrailingChar(u'/', domain) : domain;
    QString e = d;
    e.remove(QStringLiteral("www."), Qt::CaseSensitive);
    TDomainPatterns p;
    p.AddExact(d);
    p.AddExact(e);
    if (urlStartsWith) {
        p.AddPrefix(d);
        p.AddPrefix(e);
    }
    return p;
}

TDomainPatterns TDomainPatterns::Report(const QString& domain, bool urlStartsWith)
{
    QString e = domain;
    e.remove(QStringLiteral("www."), Qt::CaseInsensitive);
    if (urlStartsWith)
        e = RemoveTrailingChar(u'/', e);
    const QString www = QStringLiteral("www.") + e;
    TDomainPatterns p;
    p.AddExact(www);
    p.AddExact(e);
    if (urlStartsWith) {
        p.AddPrefix(www);
        p.AddPrefix(e);
    }
    return p;
}

TDomainPatterns TDomainPatterns::Prefix(const QString& text, bool dropTrailingSlash)
{
    const QString d = dropTrailingSlash ? RemoveTrailingChar(u'/', text) : text;
    TDomainPatterns p;
    p.AddExact(d);
    p.AddPrefix(d);
    return p;
}

QString TDomainPatterns::IdsSql(QVariantList& params) const
{
    // Exact texts by equality and prefixes as a range ("x/" up to "x0", '0'
    // following '/'), so that both go through the url_domain index.
    QStringList terms;
    auto param = [&params](const QString& value) {
        params.append(value);
        // The number is the value's index in params, so a list that already holds two values
        // continues with :S2.
        return QStringLiteral(":S") + QString::number(params.size() - 1);
    };
    for (const QString& t : m_exact)
        terms.append(QStringLiteral("url_domain=") + param(t));
    for (const QString& t : m_prefixes) {
        // For "site.com" the range runs from "site.com/" up to "site.com0": it takes in
        // "site.com/a" but not "site.com.au", as '.' sorts before '/'.
        const QString lo = param(t + QLatin1Char('/'));
        const QString hi = param(t + QLatin1Char('0'));
        terms.append(QStringLiteral("(url_domain>=") + lo + QStringLiteral(" AND url_domain<") + hi
                     + QLatin1Char(')'));
    }
    // Without forms the query stays valid and selects no rows.
    if (terms.isEmpty())
        return QStringLiteral("SELECT id FROM url_domains WHERE 0");
    return QStringLiteral("SELECT id FROM url_domains WHERE ") + terms.join(QStringLiteral(" OR "));
}
