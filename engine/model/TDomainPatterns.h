#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The address forms a domain chosen by the user is matched by, against
// url_domains.url_domain (addresses without scheme, lower case, as positions
// runs store them). Each form is either the exact text or a prefix: the text
// followed by "/" and anything. Forms are compared in lower case, each one a
// statement parameter, so nothing of the user's text changes the SQL.
class TDomainPatterns
{
public:
    // The graph's forms: d = domain (less one trailing "/" when
    // urlStartsWith), e = d without any lower-case "www."; d and e, with
    // urlStartsWith also their prefixes.
    static TDomainPatterns Graph(const QString& domain, bool urlStartsWith);
    // The report's forms: e = domain without any "www." (any case), less one
    // trailing "/" when urlStartsWith; "www." + e and e, with urlStartsWith
    // also their prefixes.
    static TDomainPatterns Report(const QString& domain, bool urlStartsWith);
    // The text and its prefix, whatever the project's setting; the text less
    // one trailing "/" when asked.
    static TDomainPatterns Prefix(const QString& text, bool dropTrailingSlash);

    void AddExact(const QString& text);
    void AddPrefix(const QString& text);

    // "SELECT id FROM url_domains WHERE ..." with parameters :S<first>...,
    // appended to `params`.
    QString IdsSql(QVariantList& params) const;

    const QStringList& Exact() const { return m_exact; }
    const QStringList& Prefixes() const { return m_prefixes; }

private:
    QStringList m_exact;
    QStringList m_prefixes;
};
