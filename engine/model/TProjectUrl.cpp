/*
 * Ties a domain's text to its url_domains id, looking up whichever half is not given.
 */
#include "model/TProjectUrl.h"

TProjectUrl::TProjectUrl(const QString& database)
    : m_db(database)
{
}

void TProjectUrl::SetUrl(const QString& text)
{
    m_url = text.trimmed();
    m_id = m_db.GetOrInsertId(QStringLiteral("url_domains"), QStringLiteral("url_domain"), m_url);
}

void TProjectUrl::SetId(int id)
{
    m_id = id;
    // A text already held is kept, and the file is then not read.
    if (m_url.isEmpty())
        m_url = m_db.GetString(QStringLiteral("SELECT url_domain FROM url_domains WHERE id=:S0"), {id});
}

void TProjectUrl::SetData(int id, const QString& url)
{
    if (id > 0 && !url.isEmpty()) {
        m_id = id;
        m_url = url;
    }
}
