#pragma once

#include <QString>
#include <QStringList>

// Tells the project's own site and its competitors apart in a list of ranked
// addresses. Addresses and domains are compared without regard to case and
// with every "www." left out; a domain is taken literally, never as a pattern.
class TSiteColouring
{
public:
    enum Kind : quint8 { Plain, Own, Competitor };

    // `urlStartsWith`: every page under the own domain counts as the site,
    // not only the domain itself.
    TSiteColouring(const QString& domain, bool urlStartsWith, const QStringList& competitors);

    // A competitor wins over the own site: a site listed as both shows as a
    // competitor.
    Kind Of(const QString& address) const;

private:
    static QString WithoutWww(const QString& text);
    static bool IsUnder(const QString& site, const QString& domain);

    QString m_own;
    bool m_urlStartsWith = false;
    QStringList m_competitors;
};
