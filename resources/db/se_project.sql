-- One search-engine project ("se_project<id>.adb").
--
-- Every AUTOINC id is its table's INTEGER PRIMARY KEY: that is the table's id
-- index (id_index), and AUTOINCREMENT never hands a deleted row's id out again,
-- so old result rows can never be taken for a new keyword or address.
-- Index names are unique in a file, hence url_path_index on url_paths.

CREATE TABLE project_searchengines (
    se_id SHORTINT
);
CREATE INDEX se_index ON project_searchengines (se_id);

CREATE TABLE project_competition (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    domain_id INTEGER
);

CREATE TABLE check_dates (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    datetime DATETIME
);

CREATE TABLE keywords (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    keyword VARCHAR(75)
);
CREATE INDEX keyw_index ON keywords (keyword);

CREATE TABLE search_engines (
    id   SHORTINT PRIMARY KEY,
    name VARCHAR(30)
);

CREATE TABLE url_domains (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    url_domain VARCHAR(125)
);
CREATE INDEX domain_index ON url_domains (url_domain);

CREATE TABLE url_paths (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    url_path VARCHAR(175)
);
CREATE INDEX url_path_index ON url_paths (url_path);

CREATE TABLE urls (
    id  INTEGER PRIMARY KEY AUTOINCREMENT,
    url VARCHAR(255)
);
CREATE INDEX url_index ON urls (url);

CREATE TABLE result_index (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    se_id         SMALLINT,
    kw_id         SMALLINT,
    url_domain_id INTEGER,
    rank          SMALLINT,
    rankweight    REAL,
    date_id       SMALLINT,
    url_id        INTEGER
);
-- The history of one keyword on one engine (rank of an address over the
-- checks) and everything of one check (reports, top sites, the list of
-- checks that hold results).
CREATE INDEX result_kw_se_index ON result_index (kw_id, se_id, url_id, date_id);
CREATE INDEX result_date_index ON result_index (date_id, kw_id, se_id);
-- A domain's hits for one keyword on one engine, best rank first: the report
-- and a domain's best rank read only those, however long the history.
-- Files made before it gain it when they are opened (TdbSEProject).
CREATE INDEX result_domain_rank_index ON result_index (kw_id, se_id, url_domain_id, rank, url_id);

CREATE TABLE main_results (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    se_id    SMALLINT,
    kw_id    SMALLINT,
    rank     SMALLINT,
    prev_rank SMALLINT,
    top_rank SMALLINT,
    date_id  SMALLINT,
    url_id   INTEGER
);
CREATE INDEX kw_se_idx ON main_results (kw_id, se_id);

INSERT INTO search_engines (id, name) VALUES (0, 'Altavista');
INSERT INTO search_engines (id, name) VALUES (1, 'Ask.com');
INSERT INTO search_engines (id, name) VALUES (2, 'Google');
INSERT INTO search_engines (id, name) VALUES (3, 'MSN Live');
INSERT INTO search_engines (id, name) VALUES (4, 'Yahoo');
