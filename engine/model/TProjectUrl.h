#pragma once

#include "storage/TDBClass.h"

#include <QString>

// One competitor domain of a search-engine project: the domain and its id in
// the project file's url_domains, which it finds or adds itself.
class TProjectUrl
{
public:
    // `database`: the project connection's database name.
    explicit TProjectUrl(const QString& database);

    int Id() const { return m_id; }
    const QString& Url() const { return m_url; }

    // Url := the trimmed text; Id := its url_domains row, added when missing.
    void SetUrl(const QString& text);
    // Id := id; when Url is empty, Url := that row's domain ("-9999" when there is none).
    void SetId(int id);
    // Both at once, without touching the file; ignored unless id > 0 and url is not empty.
    void SetData(int id, const QString& url);

private:
    TDBClass m_db;
    int m_id = 0;
    QString m_url;
};
