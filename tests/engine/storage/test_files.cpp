/*
 * Checks how catalogue, help and project databases are laid out on disk, brought up to date when
 * opened, and refused when the file or folder is unusable. Most tests construct a data module or
 * project object, let its constructor create or alter the file, and then read the outcome back
 * through SQL. The helpers turn SQLite's own catalogue into string lists, so a whole layout can be
 * compared in one step, and turn a raised TDbError into its message. Scopes carry meaning here: a
 * catalogue object must be gone before the same catalogue is opened again, because its name can be
 * used once at a time.
 */
#include "StorageTestSupport.h"
#include "UnwritableFile.h"

#include "storage/TDbError.h"
#include "storage/TdbHelp.h"
#include "storage/TdbPPCProject.h"
#include "storage/TdbPPCProjects.h"
#include "storage/TdbSEProject.h"
#include "storage/TdbSEProjects.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace {

// Gives the column names in the order the table declares them, so a comparison also catches a
// moved column. SQLite yields no rows for a table it does not know, which leaves the list empty.
QStringList columnsOf(TDBClass& db, const QString& table)
{
    QStringList columns;
    db.GetColumn(QStringLiteral("SELECT name FROM pragma_table_info(:S0)"), QStringLiteral("name"), columns, {table});
    return columns;
}

QStringList tablesOf(TDBClass& db)
{
    QStringList tables;
    // Names starting with sqlite_ are SQLite's own, such as sqlite_sequence, which appears as soon
    // as a table uses AUTOINCREMENT. They are no part of the layout and would upset the comparison
    // in expectSchema.
    db.GetColumn(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                "ORDER BY name"),
                 QStringLiteral("name"), tables);
    return tables;
}

// "index on table(columns)" for every index the template names.
QStringList indexesOf(TDBClass& db)
{
    QStringList out;
    const TDbResults rows = db.GetRows(QStringLiteral(
        "SELECT m.name AS name, m.tbl_name AS tbl, group_concat(i.name, ',') AS cols "
        "FROM sqlite_master m, pragma_index_info(m.name) i WHERE m.type='index' AND m.sql IS NOT NULL "
        "GROUP BY m.name ORDER BY m.name"));
    for (const TDbResult& r : rows.Rows)
        out << FieldByName(r, QStringLiteral("name")).toString() + QStringLiteral(" on ")
                   + FieldByName(r, QStringLiteral("tbl")).toString() + QLatin1Char('(')
                   + FieldByName(r, QStringLiteral("cols")).toString() + QLatin1Char(')');
    return out;
}

// An empty result means that nothing was raised, so callers look for a text in the message or test
// that it is not empty. Exceptions other than TDbError pass through and fail the test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TDbError& e) {
        return e.Message();
    }
    return QString();
}

// Sorted by name, so that listings taken before and after an action can be compared directly.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

using Schema = std::map<QString, QStringList>;

// Compares in both directions: each expected table must have exactly these columns in this order,
// and the database may hold no table beyond the expected ones. The checks do not stop at the first
// mismatch, so one run reports all differing tables.
void expectSchema(TDBClass& db, const Schema& expected)
{
    QStringList tables;
    for (const auto& [table, columns] : expected) {
        tables << table;
        EXPECT_EQ(columnsOf(db, table), columns) << table.toStdString();
    }
    // Both lists go through the same QString sort, so the result depends on the names alone and
    // not on how the map or the query orders them.
    tables.sort();
    QStringList actual = tablesOf(db);
    actual.sort();
    EXPECT_EQ(actual, tables);
}

// Column lists are compared with case and order, so "ID" in result_index and main_results is
// deliberately not the "id" of the other tables. The order of the tables themselves is free, as
// the map sorts them.
const Schema kSEProjectSchema{
    {QStringLiteral("project_searchengines"), {QStringLiteral("se_id")}},
    {QStringLiteral("project_competition"), {QStringLiteral("id"), QStringLiteral("domain_id")}},
    {QStringLiteral("check_dates"), {QStringLiteral("id"), QStringLiteral("datetime")}},
    {QStringLiteral("keywords"), {QStringLiteral("id"), QStringLiteral("keyword")}},
    {QStringLiteral("search_engines"), {QStringLiteral("id"), QStringLiteral("name")}},
    {QStringLiteral("url_domains"), {QStringLiteral("id"), QStringLiteral("url_domain")}},
    {QStringLiteral("url_paths"), {QStringLiteral("id"), QStringLiteral("url_path")}},
    {QStringLiteral("urls"), {QStringLiteral("id"), QStringLiteral("url")}},
    {QStringLiteral("result_index"),
     QStringList{"ID", "se_id", "kw_id", "url_domain_id", "rank", "rankweight", "date_id", "url_id"}},
    {QStringLiteral("main_results"),
     QStringList{"ID", "se_id", "kw_id", "rank", "prev_rank", "top_rank", "date_id", "url_id"}},
};

// Shares several tables with the layout above, but has no se_id column anywhere: result_index has
// ad_id instead, and main_results is keyed by kw_id without an engine.
const Schema kPPCProjectSchema{
    {QStringLiteral("keywords"), {QStringLiteral("id"), QStringLiteral("keyword")}},
    {QStringLiteral("url_paths"), {QStringLiteral("id"), QStringLiteral("url_path")}},
    {QStringLiteral("url_domains"), {QStringLiteral("id"), QStringLiteral("url_domain")}},
    {QStringLiteral("urls"), {QStringLiteral("id"), QStringLiteral("url")}},
    {QStringLiteral("check_dates"), {QStringLiteral("id"), QStringLiteral("datetime")}},
    {QStringLiteral("result_index"),
     QStringList{"ID", "kw_id", "ad_id", "url_domain_id", "url_id", "rank", "rankweight", "date_id"}},
    {QStringLiteral("ad_text"), {QStringLiteral("id"), QStringLiteral("ad_text")}},
    {QStringLiteral("ads"), QStringList{"id", "title_id", "headline1_id", "headline2_id", "url_id", "target_id"}},
    {QStringLiteral("main_results"), QStringList{"ID", "kw_id", "competition", "difference", "date_id"}},
};

using Files = StorageTest;

} // namespace

// The constructors alone must create the files; nothing else in the test does so before the
// layouts are read.
TEST_F(Files, MissingCataloguesAreLaidOutEmptyWithAllTheirColumns)
{
    // If the file were already there, its existence after construction would prove nothing.
    ASSERT_FALSE(QFile::exists(DatabasesFolder() + QStringLiteral("searchengines.adb")));
    TdbSEProjects se;
    TdbPPCProjects ppc;
    EXPECT_TRUE(QFile::exists(DatabasesFolder() + QStringLiteral("searchengines.adb")));
    EXPECT_TRUE(QFile::exists(DatabasesFolder() + QStringLiteral("ppcprojects.adb")));

    TDBClass seDb(QStringLiteral("searchengines"));
    expectSchema(seDb, {{QStringLiteral("projects"),
                         QStringList{"id", "name", "url", "maxresults", "filterbacklinks", "googleloc",
                                     "url_starts_with"}}});
    // GetCount counts the records a query returns, so the query selects the rows themselves. With
    // SELECT count(*) it would give 1 even for an empty table.
    EXPECT_EQ(seDb.GetCount(QStringLiteral("SELECT * FROM projects")), 0);
    TDBClass ppcDb(QStringLiteral("ppcprojects"));
    expectSchema(ppcDb, {{QStringLiteral("projects"), QStringList{"id", "name", "googleloc"}}});

    // A new project row: a blank name, filterbacklinks false by default.
    const int id = seDb.InsertBlank(QStringLiteral("projects"), QStringLiteral("name"), QStringLiteral("id"));
    EXPECT_EQ(id, 1);
    // Reads the new row back by its id. InsertBlank is given the name column only, so the value of
    // filterbacklinks has to come from the table definition.
    const TDbResult row = seDb.GetRow(QStringLiteral("SELECT name, filterbacklinks FROM projects WHERE id=:S0"), {id});
    EXPECT_EQ(FieldByName(row, QStringLiteral("name")).toString(), QStringLiteral(" "));
    EXPECT_EQ(FieldByName(row, QStringLiteral("filterbacklinks")), QVariant(false));
}

// An older file is imitated by laying out the current template and dropping the column again.
// Opening the module must then add it and fill the rows that exist, without disturbing their
// names.
TEST_F(Files, CatalogueWithoutGoogleLocGainsItWithUnitedStatesEverywhere)
{
    struct Case
    {
        QString file;
        // Returns the common base type, so that both kinds of catalogue can sit in one array and
        // share the loop. Calling it opens the catalogue, which is why it is put off until the old
        // file is ready.
        std::function<std::unique_ptr<TdbCatalog>()> open;
    };
    const Case cases[] = {
        {QStringLiteral("searchengines"), [] { return std::make_unique<TdbSEProjects>(); }},
        {QStringLiteral("ppcprojects"), [] { return std::make_unique<TdbPPCProjects>(); }},
    };
    for (const Case& c : cases) {
        {
            // The first argument names the template and the second the database to create; here
            // they are equal, so the file lies where the module looks for it. The enclosing block
            // ends the scratch connection before the module opens that file.
            ScratchDb old(c.file, c.file);  // the catalogue as an older program left it
            for (const char* name : {"alpha", "beta", "gamma"})
                old.db.Execute(QStringLiteral("INSERT into projects (name) VALUES (:S0)"), {QString::fromLatin1(name)});
            old.db.Execute(QStringLiteral("ALTER TABLE projects DROP COLUMN googleloc"));
            // Execute logs a failing statement instead of raising, so only this check shows that
            // the column is really gone.
            ASSERT_FALSE(columnsOf(old.db, QStringLiteral("projects")).contains(QStringLiteral("googleloc")));
        }
        auto module = c.open();
        TDBClass db(module->DatabaseName());
        QStringList locations;
        db.GetColumn(QStringLiteral("SELECT googleloc FROM projects ORDER BY id"), QStringLiteral("googleloc"),
                     locations);
        // One value for each of the three rows inserted above: a column that was added but left
        // Null would fail here.
        EXPECT_EQ(locations, QStringList(3, QStringLiteral("United States"))) << c.file.toStdString();
        QStringList names;
        db.GetColumn(QStringLiteral("SELECT name FROM projects ORDER BY id"), QStringLiteral("name"), names);
        EXPECT_EQ(names, (QStringList{"alpha", "beta", "gamma"}));

        // A catalogue that has the column keeps its values on the next start.
        db.Execute(QStringLiteral("UPDATE projects SET googleloc='Canada' WHERE name='beta'"));
        // The old module must go before the new one is built. Assigning c.open() straight away
        // would construct the second while the first still holds the name, and it would be refused
        // as already in use.
        module.reset();
        module = c.open();
        EXPECT_EQ(TDBClass(module->DatabaseName())
                      .GetString(QStringLiteral("SELECT googleloc FROM projects WHERE name='beta'")),
                  QStringLiteral("Canada"));
    }
}

// Covers both ways a file could be lost: extracting a template onto it by hand, and constructing
// the module again.
TEST_F(Files, ExistingFilesAreNeverOverwritten)
{
    const QString file = DatabasesFolder() + QStringLiteral("searchengines.adb");
    {
        TdbSEProjects se;
        TDBClass(QStringLiteral("searchengines")).Execute(QStringLiteral("INSERT into projects (name) VALUES ('mine')"));
    }
    // Taken after the block has ended the module, so a difference found later can only come from
    // the ExtractDB call.
    const QByteArray before = readBytes(file);
    QString error;
    // A refusal is a return value here, with the reason in the error argument; nothing is thrown.
    EXPECT_FALSE(ExtractDB(QStringLiteral("searchengines"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("already exists")));
    EXPECT_EQ(readBytes(file), before);
    TdbSEProjects again;
    EXPECT_EQ(TDBClass(QStringLiteral("searchengines")).GetString(QStringLiteral("SELECT name FROM projects")),
              QStringLiteral("mine"));
    // No scratch files are left behind by the builds.
    EXPECT_EQ(filesIn(DatabasesFolder()).filter(QStringLiteral(".new")), QStringList());
}

TEST_F(Files, DataModuleNamesAreUniqueInTheProcess)
{
    TdbSEProjects first;
    // The second object is built inside the lambda, so its constructor's exception is caught by
    // errorOf while the first object stays alive outside.
    EXPECT_TRUE(errorOf([] { TdbSEProjects second; }).contains(QStringLiteral("already in use")));
    // The first still works after the refused second.
    EXPECT_EQ(TDBClass(QStringLiteral("searchengines")).GetCount(QStringLiteral("SELECT id FROM projects")), 0);
}

// The loop shows that each expected topic is present, and the count before it shows that there are
// no others. Both are needed to pin down the table's contents.
TEST_F(Files, HelpDatabaseCarriesTheFirstUseTopics)
{
    TdbHelp help;
    TDBClass db(QStringLiteral("HelpDatabase"));
    // Each entry holds shortname, title and videourl in that order, read below as topic[0] to
    // topic[2]. The notes are long prose, so they are tested for length only.
    const QStringList expected[] = {
        {"keywordtools", "Keyword Tools", "/files/video_tutorials/keyword-tools/keyword-tools.html"},
        {"seotools", "Search Engine Tools", "/files/video_tutorials/se-tools/se-tools.html"},
        {"ppcanalysistools", "PPC Analysis Tools", "/files/video_tutorials/ppc-analysis/ppc-analysis.html"},
        {"pageanalysis", "Page Analysis", "/files/video_tutorials/page-analysis/page-analysis.html"},
        {"SEOAnalysis", "SEO Analysis", "/files/video_tutorials/seoanalysis/seoanalysis.html"},
        {"settings", "Settings", "/files/video_tutorials/settings/settings.html"},
    };
    EXPECT_EQ(db.GetCount(QStringLiteral("SELECT * FROM FirstUse")), 6);
    for (const QStringList& topic : expected) {
        const TDbResult row = db.GetRow(QStringLiteral("SELECT title,notes,videourl FROM FirstUse WHERE shortname=:S0"),
                                        {topic[0]});
        // The default value turns an absent or Null field into an empty text, so a missing topic
        // shows up as a failed comparison and not as an exception.
        EXPECT_EQ(FieldByNameDef(row, QStringLiteral("title"), QString()).toString(), topic[1]);
        EXPECT_EQ(FieldByNameDef(row, QStringLiteral("videourl"), QString()).toString(), topic[2]);
        EXPECT_GT(FieldByNameDef(row, QStringLiteral("notes"), QString()).toString().size(), 40);
        // The help tree finds the same row by its caption.
        EXPECT_EQ(db.GetString(QStringLiteral("SELECT shortname FROM FirstUse WHERE title=:S0"), {topic[1]}),
                  topic[0]);
    }
    expectSchema(db, {{QStringLiteral("Categories"), QStringList{"id", "Name"}},
                      {QStringLiteral("HelpContents"), QStringList{"id", "category_id", "title", "notes", "videourl"}},
                      {QStringLiteral("FirstUse"), QStringList{"shortname", "title", "notes", "videourl"}}});
    // Compared as the complete list, so an additional index in the help template fails the test as
    // well.
    EXPECT_EQ(indexesOf(db), QStringList{QStringLiteral("title on FirstUse(title)")});
}

// The project id goes into the file name: 7 gives se_project7.adb and ppc_project7.adb, so an SE
// and a PPC project may share an id without meeting in one file.
TEST_F(Files, MissingProjectFileIsLaidOutWithTheFiveEngines)
{
    TdbSEProject project(7);
    EXPECT_TRUE(QFile::exists(DatabasesFolder() + QStringLiteral("se_project7.adb")));
    EXPECT_EQ(TdbProject::FileName(true, 7), DatabasesFolder() + QStringLiteral("se_project7.adb"));
    // Only the start of the database name is fixed. What follows the underscore differs from
    // object to object, which lets several objects open one project.
    EXPECT_TRUE(project.Database().startsWith(QStringLiteral("se_project7_")));
    EXPECT_EQ(project.Connection().Tag, 7);

    const TDbResults engines = project.GetRows(QStringLiteral("SELECT id, name FROM search_engines ORDER BY id"));
    QStringList names;
    for (int i = 0; i < engines.Rows.size(); ++i) {
        // The ids are 0 to 4 without a gap, so the row position doubles as the expected id. Other
        // tests rely on these numbers, for instance on id 2 being taken.
        EXPECT_EQ(FieldByName(engines.Rows[i], QStringLiteral("id")).toInt(), i);
        names << FieldByName(engines.Rows[i], QStringLiteral("name")).toString();
    }
    EXPECT_EQ(names, (QStringList{"Altavista", "Ask.com", "Google", "MSN Live", "Yahoo"}));
    expectSchema(project, kSEProjectSchema);
    for (const auto& [table, columns] : kSEProjectSchema) {
        // search_engines is the one table that comes with rows; a fresh project must have nothing
        // in the others.
        if (table != QStringLiteral("search_engines")) {
            EXPECT_EQ(project.GetCount(QStringLiteral("SELECT * FROM ") + table), 0) << table.toStdString();
        }
    }
    // Tested by membership and not as a whole list, because the template has further indexes, such
    // as the one on result_index that a later test checks.
    const QStringList indexes = indexesOf(project);
    for (const char* index : {"se_index on project_searchengines(se_id)", "keyw_index on keywords(keyword)",
                              "domain_index on url_domains(url_domain)", "url_index on urls(url)",
                              "kw_se_idx on main_results(kw_id,se_id)"})
        EXPECT_TRUE(indexes.contains(QString::fromLatin1(index))) << index;

    TdbPPCProject ppc(7);
    EXPECT_TRUE(QFile::exists(DatabasesFolder() + QStringLiteral("ppc_project7.adb")));
    EXPECT_TRUE(ppc.Database().startsWith(QStringLiteral("ppc_project7_")));
    expectSchema(ppc, kPPCProjectSchema);
    EXPECT_TRUE(indexesOf(ppc).contains(QStringLiteral("keyw_index on keywords(keyword)")));
}

// Each value is written through one object and read through the other, so the test fails if a
// write stays visible only to the connection that made it.
TEST_F(Files, TwoObjectsOpenOneProjectAtOnce)
{
    TdbSEProject a(3);
    TdbSEProject b(3);
    EXPECT_NE(a.Database(), b.Database());
    const int id = a.InsertValue(QStringLiteral("keywords"), QStringLiteral("keyword"), QStringLiteral("shared"),
                                 QStringLiteral("id"));
    EXPECT_EQ(b.GetInteger(QStringLiteral("SELECT id FROM keywords WHERE keyword=:S0"), {QStringLiteral("shared")}), id);
    // b inserts the domain and a then finds it. The FindOrInsert on a must return the same id,
    // since a second row for one domain would split its results.
    const int domain = b.DomainTable().FindOrInsert(QStringLiteral("example.com"));
    EXPECT_EQ(a.DomainTable().FindId(QStringLiteral("example.com")), domain);
    EXPECT_EQ(a.DomainTable().FindOrInsert(QStringLiteral("example.com")), domain);
    // -9999 is the answer for a text that has no row. The insert that follows must make the same
    // text findable, also from the other object.
    EXPECT_EQ(a.UrlTable().FindId(QStringLiteral("example.com/page")), -9999);
    const int url = a.UrlTable().Insert(QStringLiteral("example.com/page"));
    EXPECT_EQ(b.UrlTable().FindId(QStringLiteral("example.com/page")), url);
}

TEST_F(Files, ProjectLackingTheDomainIndexGainsItOnOpen)
{
    {
        // The first open creates the complete file and the drop makes it incomplete. The block
        // then closes it, so the second open meets a project that lacks the index.
        TdbSEProject p(4);
        p.Execute(QStringLiteral("DROP INDEX domain_index"));
        EXPECT_FALSE(indexesOf(p).contains(QStringLiteral("domain_index on url_domains(url_domain)")));
    }
    TdbSEProject p(4);
    EXPECT_TRUE(indexesOf(p).contains(QStringLiteral("domain_index on url_domains(url_domain)")));
    // The lookups use it.
    const TDbResults plan = p.GetRows(QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM url_domains WHERE url_domain=:S0 "
                                                     "LIMIT 1"),
                                      {QStringLiteral("x")});
    // Stops the test on an empty plan, because last() must not be called on an empty list.
    ASSERT_FALSE(plan.Rows.isEmpty());
    EXPECT_TRUE(FieldByName(plan.Rows.last(), QStringLiteral("detail")).toString().contains(QStringLiteral("domain_index")));
}

// The id -1 gives an object without a connection. Building one must neither create nor open a
// file, and a query on it must raise instead of returning a sentinel.
TEST_F(Files, ProjectIdMinusOneTouchesNoFile)
{
    const QStringList before = filesIn(DatabasesFolder());
    TdbSEProject se(-1);
    TdbPPCProject ppc(-1);
    EXPECT_TRUE(se.Database().isEmpty());
    EXPECT_FALSE(se.Connection().Connected());
    EXPECT_FALSE(ppc.Connection().Connected());
    EXPECT_EQ(filesIn(DatabasesFolder()), before);
    EXPECT_FALSE(errorOf([&] { se.GetInteger(QStringLiteral("SELECT 1")); }).isEmpty());
}

// A refused file may be the user's own data, so after each failure the bytes must be unchanged and
// the message must name the file.
TEST_F(Files, FileThatIsNoDatabaseIsReportedAndLeftAsItIs)
{
    // The 15 letters and the zero byte form SQLite's 16-byte file header. With the 4080 bytes of
    // filler that makes 4096, so the file passes a look at its first bytes and fails only when its
    // contents are read.
    QByteArray damaged("SQLite format 3");
    damaged.append('\0');
    damaged.append(QByteArray(4080, '\x5a'));
    const struct
    {
        int id;
        QByteArray bytes;
    } cases[] = {
        {11, QByteArray("these are someone's notes, not a database\n")},
        {12, damaged},
        {13, QByteArray()},
    };
    // The last case is an empty file, which SQLite by itself accepts as a new database. It must be
    // refused too, and must stay at zero bytes.
    for (const auto& c : cases) {
        const QString file = TdbProject::FileName(true, c.id);
        {
            // The block closes the file, so the bytes are on disk before the project tries to open
            // it.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const QString error = errorOf([&] { TdbSEProject p(c.id); });
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(file))) << error.toStdString();
        EXPECT_EQ(readBytes(file), c.bytes) << c.id;
        // A leftover -wal file would show that the connection had already begun to work in
        // write-ahead mode on a file it then refused.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    }
    // A foreign database without the project's tables is refused too.
    {
        // A sound SQLite file with the catalogue's table, stored under a project's name. It opens
        // without trouble, so only a look at its tables can reject it.
        ScratchDb foreign(QStringLiteral("searchengines"), QStringLiteral("se_project14"));
    }
    EXPECT_TRUE(errorOf([] { TdbSEProject p(14); }).contains(QStringLiteral("not a project database")));
    // The database name of a refused object is free again.
    TdbSEProject fine(15);
    EXPECT_TRUE(fine.Connection().Connected());
}

// Neither constructor may create the folder on its own, which the last line confirms after both
// attempts.
TEST_F(Files, MissingFolderGivesAClearError)
{
    ASSERT_TRUE(QDir(DatabasesFolder()).removeRecursively());
    const QString error = errorOf([] { TdbSEProjects se; });
    EXPECT_TRUE(error.contains(QStringLiteral("folder does not exist"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("searchengines.adb")));
    EXPECT_TRUE(errorOf([] { TdbSEProject p(1); }).contains(QStringLiteral("se_project1.adb")));
    EXPECT_FALSE(QDir(DatabasesFolder()).exists());
}

TEST_F(Files, ReadOnlyFileOrFolderGivesAClearError)
{
    // A folder that cannot hold the file: its path names a file, which no
    // user, the superuser included, can create anything under.
    const QString folder = QDir(DatabasesFolder()).absolutePath();
    const QString moved = folder + QStringLiteral(".moved");
    ASSERT_TRUE(QDir().rename(folder, moved));
    {
        QFile standIn(folder);
        ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    }
    const QString folderError = errorOf([] { TdbSEProject p(22); });
    // The real folder is put back before the message is checked, because the second half of the
    // test needs it.
    QFile::remove(folder);
    ASSERT_TRUE(QDir().rename(moved, folder));
    EXPECT_TRUE(folderError.contains(QStringLiteral("se_project22.adb"))) << folderError.toStdString();

    { TdbSEProject p(21); }
    const QString file = TdbProject::FileName(true, 21);
    if (!MakeUnwritable(file, true)) {
        // Only a root run on a file system without the immutable attribute
        // (or without the capability to set it) gets here.
        GTEST_SKIP() << "no way to make a file read-only for this user here";
    }
    const QString error = errorOf([] { TdbSEProject p(21); });
    // Write access returns before the checks, so the final open can succeed and no locked file
    // stays behind if the message is wrong.
    MakeUnwritable(file, false);
    EXPECT_TRUE(error.contains(QStringLiteral("read-only"))) << error.toStdString();
    // The same project opens again once the file is writable, so the refusal left no lasting mark
    // on the file or the name.
    EXPECT_NO_THROW(TdbSEProject p(21));
}

// Also sets the two extraction calls side by side: ExtractDB takes a bare name, while
// ExtractTemplate takes a full path and can therefore lay a template out under a project's file
// name.
TEST_F(Files, TemplatesAreFoundWhateverTheCase)
{
    for (const char* name : {"SEARCHENGINES", "ppcprojects", "QV_HELP", "SE_PROJECT", "ppc_project"})
        EXPECT_FALSE(DbTemplateSql(QString::fromLatin1(name)).isEmpty()) << name;
    QString error;
    EXPECT_FALSE(ExtractDB(QStringLiteral("no_such_template"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ExtractTemplate(QStringLiteral("SE_PROJECT"), DatabasesFolder() + QStringLiteral("se_project30.adb")));
    TdbSEProject p(30);
    EXPECT_EQ(p.GetCount(QStringLiteral("SELECT id FROM search_engines")), 5);
}

TEST_F(Files, ProjectLackingTheResultDomainIndexGainsItOnOpenAndReportsUseIt)
{
    // The column order is part of the check. The three columns compared for equality come first
    // and rank follows, which is what the query below needs.
    const QString index = QStringLiteral("result_domain_rank_index on result_index(kw_id,se_id,url_domain_id,rank,url_id)");
    {
        TdbSEProject p(5);
        EXPECT_TRUE(indexesOf(p).contains(index));
        p.Execute(QStringLiteral("DROP INDEX result_domain_rank_index"));
        // Execute would only log a failed drop, so this makes sure the second open really has an
        // index to restore.
        EXPECT_FALSE(indexesOf(p).contains(index));
    }
    TdbSEProject p(5);
    EXPECT_TRUE(indexesOf(p).contains(index));
    // A domain's best rank is one look-up in it, however long the history.
    const TDbResults plan = p.GetRows(QStringLiteral("EXPLAIN QUERY PLAN SELECT min(rank) FROM result_index WHERE "
                                                     "kw_id=:S0 AND se_id=:S1 AND url_domain_id=:S2 AND rank>0"),
                                      {1, 2, 3});
    // With kw_id, se_id and url_domain_id fixed, the matching index entries lie together in rank
    // order, so the first one above 0 is the minimum: for ranks 0, 3 and 7 that is 3. No rows are
    // needed for this, as only the plan is asked for.
    ASSERT_FALSE(plan.Rows.isEmpty());
    EXPECT_TRUE(FieldByName(plan.Rows.last(), QStringLiteral("detail")).toString().contains(QStringLiteral("result_domain_rank_index")));
}
