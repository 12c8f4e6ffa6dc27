-- Catalogue of search-engine projects ("searchengines.adb").
-- The id is the table's INTEGER PRIMARY KEY, which is its index (id_index);
-- AUTOINCREMENT keeps the id of a deleted project from being handed out again,
-- since it also names the project's database file.
CREATE TABLE projects (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    name            VARCHAR(70),
    url             VARCHAR(80),
    maxresults      SMALLINT,
    filterbacklinks BOOLEAN DEFAULT 0,
    googleloc       VARCHAR(40),
    url_starts_with BOOLEAN
);
