-- One pay-per-click project ("ppc_project<id>.adb").
--
-- Every AUTOINC id is its table's INTEGER PRIMARY KEY: that is the table's id
-- index (id_index, Primary_index), and AUTOINCREMENT never hands a deleted
-- row's id out again. Index names are unique in a file, hence url_path_index
-- on url_paths.

CREATE TABLE keywords (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    keyword VARCHAR(75)
);
CREATE INDEX keyw_index ON keywords (keyword);

CREATE TABLE url_paths (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    url_path VARCHAR(175)
);
CREATE INDEX url_path_index ON url_paths (url_path);

CREATE TABLE url_domains (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    url_domain VARCHAR(125)
);
-- Every recorded ad looks its domain up by name.
CREATE INDEX domain_index ON url_domains (url_domain);

CREATE TABLE urls (
    id  INTEGER PRIMARY KEY AUTOINCREMENT,
    url VARCHAR(255)
);
CREATE INDEX url_index ON urls (url);

CREATE TABLE check_dates (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    datetime DATETIME
);

CREATE TABLE result_index (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    kw_id         SMALLINT,
    ad_id         INTEGER,
    url_domain_id INTEGER,
    url_id        INTEGER,
    rank          SMALLINT,
    rankweight    REAL,
    date_id       SMALLINT
);
-- Ads of one keyword, of one domain, and of one check.
CREATE INDEX result_kw_date_index ON result_index (kw_id, date_id);
CREATE INDEX result_domain_index ON result_index (url_domain_id, date_id);
CREATE INDEX result_date_index ON result_index (date_id);

CREATE TABLE ad_text (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    ad_text VARCHAR(75)
);
-- Every recorded ad looks its title and headlines up by text.
CREATE INDEX ad_text_index ON ad_text (ad_text);

CREATE TABLE ads (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    title_id     INTEGER,
    headline1_id INTEGER,
    headline2_id INTEGER,
    url_id       INTEGER,
    target_id    INTEGER
);

CREATE TABLE main_results (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    kw_id      SMALLINT,
    competition SMALLINT,
    difference SMALLINT,
    date_id    SMALLINT
);

-- The fetch and the load read a keyword's checks one keyword at a time.
CREATE INDEX main_kw_index ON main_results (kw_id, date_id);
