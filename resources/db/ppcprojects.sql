-- Catalogue of pay-per-click projects ("ppcprojects.adb").
-- The id is the table's INTEGER PRIMARY KEY, which is its index (id_index).
CREATE TABLE projects (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    name      VARCHAR(70),
    googleloc VARCHAR(40)
);
