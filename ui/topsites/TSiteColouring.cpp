#include "topsites/TSiteColouring.h"

TSiteColouring::TSiteColouring(const QString& domain, bool urlStartsWith, const QStringList& competitors)
    : m_own(WithoutWww(domain.trimmed()))
    , m_urlStartsWith(urlStartsWith)
{
    // IsUnder expects the slash right after the domain, so the stored domain must not end in one.
    if (m_own.endsWith(QLatin1Char('/')))
        m_own.chop(1);
    for (const QString& c : competitors) {
        const QString bare = WithoutWww(c.trimmed());
        if (!bare.isEmpty())
            m_competitors.append(bare);
    }
}

QString TSiteColouring::WithoutWww(const QString& text)
{
    if (!text.contains(QLatin1String("www."), Qt::CaseInsensitive))
        return text;
    QString bare = text;
    return bare.remove(QLatin1String("www."), Qt::CaseInsensitive);
}

bool TSiteColouring::IsUnder(const QString& site, const QString& domain)
{
    // The size test keeps at() in range. "example.com.au/x" is not under "example.com": its
    // character at index 11 is a dot, not a slash.
    return site.size() > domain.size() && site.at(domain.size()) == QLatin1Char('/')
           && site.startsWith(domain, Qt::CaseInsensitive);
}

TSiteColouring::Kind TSiteColouring::Of(const QString& address) const
{
    const QString site = WithoutWww(address);
    for (const QString& c : m_competitors)
        if (site.compare(c, Qt::CaseInsensitive) == 0 || IsUnder(site, c))
            return Competitor;
    if (m_own.isEmpty())
        return Plain;
    if (site.compare(m_own, Qt::CaseInsensitive) == 0 || (m_urlStartsWith && IsUnder(site, m_own)))
        return Own;
    return Plain;
}
