// Keyword edits, check dates and deletion of a project: what reaches the
// project file, and when.

#include "ProjectTestSupport.h"

#include "model/ProjectDateText.h"
#include "model/TListChanges.h"
#include "storage/TDbError.h"

#include <QFile>
#include <QLocale>

namespace {

// Also used to read a single id, since it returns whatever integer the query yields.
int count(TDBClass& db, const QString& sql, const TDbParams& params = {})
{
    return db.GetInteger(sql, params);
}

} // namespace

TEST(ListChanges, EditsCancelEachOtherAndStaySorted)
{
    struct Case
    {
        const char* name;
        std::function<void(TListChanges&)> edits;
        QStringList added, deleted;
    };
    // Each case starts from empty lists, which know nothing of what is stored. Deleting b and
    // adding it again therefore leaves it as added, while UndoDelete leaves no trace. Letter case
    // counts here, although AddKeyword refuses a stored keyword in any case.
    const QList<Case> cases = {
        {"add then delete leaves nothing", [](TListChanges& c) { c.Add("b"); c.Delete("b"); }, {}, {}},
        {"delete then add withdraws the deletion", [](TListChanges& c) { c.Delete("b"); c.Add("b"); }, {"b"}, {}},
        {"undo delete", [](TListChanges& c) { c.Delete("b"); c.UndoDelete("b"); }, {}, {}},
        {"sorted and unique", [](TListChanges& c) { c.Add("c"); c.Add("a"); c.Add("b"); c.Add("a"); },
         {"a", "b", "c"}, {}},
        {"case-sensitive", [](TListChanges& c) { c.Add("a"); c.Delete("A"); }, {"a"}, {"A"}},
        {"double delete", [](TListChanges& c) { c.Delete("x"); c.Delete("x"); }, {}, {"x"}},
    };
    for (const Case& c : cases) {
        TListChanges changes;
        c.edits(changes);
        EXPECT_EQ(changes.getAdded(), c.added) << c.name;
        EXPECT_EQ(changes.getDeleted(), c.deleted) << c.name;
    }
}

TEST_F(ProjectTest, KeywordEditsFollowThePendingListsUntilSaved)
{
    auto p = NewProject("example.com", {seGoogle}, {"alpha", "beta"});
    TDBClass& db = *p->ProjectDatabase();
    // NewProject ends with a save, so the project starts with no pending edits.
    ASSERT_FALSE(p->Modified());
    ASSERT_EQ(p->Keywords(), (QStringList{"alpha", "beta"}));

    // A stored keyword, in any case, is not added again and marks nothing.
    EXPECT_FALSE(p->AddKeyword("alpha"));
    EXPECT_FALSE(p->AddKeyword("ALPHA"));
    EXPECT_FALSE(p->Modified());

    // Added and deleted again before a save: no trace.
    EXPECT_TRUE(p->AddKeyword("gamma"));
    EXPECT_FALSE(p->AddKeyword("gamma"));
    EXPECT_TRUE(p->DeleteKeyword("gamma"));
    EXPECT_TRUE(p->Changes().getAdded().isEmpty());
    EXPECT_TRUE(p->Changes().getDeleted().isEmpty());

    // A stored keyword deleted and added again: the deletion is withdrawn.
    EXPECT_TRUE(p->DeleteKeyword("beta"));
    EXPECT_TRUE(p->AddKeyword("beta"));
    // Both lists end up empty because beta is stored; the bare lists would have kept it as added.
    EXPECT_TRUE(p->Changes().getDeleted().isEmpty());
    EXPECT_TRUE(p->Changes().getAdded().isEmpty());

    // A keyword with a double quote goes in and out like any other.
    const QString quoted = QStringLiteral("say \"hello\"");
    EXPECT_TRUE(p->AddKeyword(quoted));
    p->Save();
    // The keyword is bound as a parameter, so its quotes do not become part of the SQL text.
    EXPECT_EQ(count(db, "SELECT count(*) FROM keywords WHERE keyword=:S0", {quoted}), 1);
    EXPECT_TRUE(p->Keywords().contains(quoted));
    EXPECT_TRUE(p->DeleteKeyword(quoted));
    p->Save();
    EXPECT_EQ(count(db, "SELECT count(*) FROM keywords WHERE keyword=:S0", {quoted}), 0);
    EXPECT_FALSE(p->Keywords().contains(quoted));
    EXPECT_EQ(count(db, "SELECT count(*) FROM keywords"), 2);
}

TEST_F(ProjectTest, AFailedKeywordSaveChangesNothingAndReachesTheCaller)
{
    auto p = NewProject("example.com", {seGoogle}, {"alpha", "beta"});
    TDBClass& db = *p->ProjectDatabase();
    // The trigger refuses boom alone. The added list is sorted, so aardvark comes before it and
    // may already be written when the insert fails. ABORT undoes only the failing statement in
    // SQLite, so the save itself has to take back the earlier ones.
    db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON keywords WHEN NEW.keyword='boom' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    p->DeleteKeyword("alpha");
    p->AddKeyword("aardvark");
    p->AddKeyword("boom");
    EXPECT_THROW(p->Save(), TDbError);

    // Keywords() gives the stored list; pending edits show only in Changes() until a save
    // succeeds.
    EXPECT_EQ(p->Keywords(), (QStringList{"alpha", "beta"})) << "the list changed although the save failed";
    // Both pending lists survive the failure, which lets the second save below repeat the same
    // edits without entering them again.
    EXPECT_EQ(p->Changes().getAdded(), (QStringList{"aardvark", "boom"}));
    EXPECT_EQ(p->Changes().getDeleted(), (QStringList{"alpha"}));
    EXPECT_TRUE(p->Modified());
    EXPECT_EQ(count(db, "SELECT count(*) FROM keywords WHERE keyword IN ('alpha','aardvark')"), 1)
        << "part of the failed save stayed in the file";

    db.Execute("DROP TRIGGER refuse");
    p->Save();
    EXPECT_EQ(p->Keywords(), (QStringList{"aardvark", "beta", "boom"}));
    EXPECT_FALSE(p->Modified());
}

TEST_F(ProjectTest, DeletingAKeywordTakesItsHistoryAndLoadingRemovesWhatWasLeftBehind)
{
    auto p = NewProject("example.com", {seGoogle}, {"alpha", "beta"});
    TDBClass& db = *p->ProjectDatabase();
    // The ids are read before the deletion, because the rows of alpha are looked up by id once the
    // keyword itself is gone.
    const int alpha = p->KeywordIdOf("alpha");
    const int beta = p->KeywordIdOf("beta");
    for (int kw : {alpha, beta}) {
        db.Execute("INSERT INTO result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
                   "VALUES (2,:S0,1,1,1,1.0,1)", {kw});
        db.Execute("INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
                   "VALUES (2,:S0,1,1,0,1,1)", {kw});
    }

    p->DeleteKeyword("alpha");
    p->Save();
    EXPECT_EQ(count(db, "SELECT count(*) FROM result_index WHERE kw_id=:S0", {alpha}), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM main_results WHERE kw_id=:S0", {alpha}), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM result_index WHERE kw_id=:S0", {beta}), 1);

    // Rows an older program left behind: an empty keyword with results, a
    // keyword stored twice in different case, results of a vanished keyword.
    db.Execute("INSERT INTO keywords (keyword) VALUES ('')");
    const int empty = count(db, "SELECT id FROM keywords WHERE keyword=''");
    db.Execute("INSERT INTO keywords (keyword) VALUES ('BETA')");
    const int betaCopy = count(db, "SELECT id FROM keywords WHERE keyword='BETA'");
    for (int kw : {empty, betaCopy, 9999}) {
        // The weight 0.81 is 0.9 squared, in step with 1.0 for rank 1 and 0.9 for rank 2 in the
        // top-site tests.
        db.Execute("INSERT INTO result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
                   "VALUES (2,:S0,1,1,3,0.81,1)", {kw});
        db.Execute("INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
                   "VALUES (2,:S0,1,3,0,3,1)", {kw});
    }

    // Opening the project again is what triggers the clean-up. The counts below still go through
    // the first object's database, so they see what was changed in the file and not only in the
    // new object.
    TSearchEngineProject reopened(p->Id());
    EXPECT_EQ(reopened.Keywords(), QStringList{"beta"});
    EXPECT_EQ(count(db, "SELECT count(*) FROM keywords"), 1);
    EXPECT_EQ(count(db, "SELECT count(*) FROM result_index WHERE kw_id<>:S0", {beta}), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM main_results WHERE kw_id<>:S0", {beta}), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM result_index WHERE kw_id=:S0", {beta}), 1)
        << "the first copy keeps its history";
    // A second load finds nothing more to do.
    TSearchEngineProject again(p->Id());
    // Of the five rows inserted above, the one of beta is left, so the second load took nothing
    // away.
    EXPECT_EQ(count(db, "SELECT count(*) FROM result_index"), 1);
}

TEST_F(ProjectTest, CheckDatesAreListedOnceTheyHoldResults)
{
    auto p = NewProject("example.com", {seGoogle}, {"alpha"});
    const QDateTime first(QDate(2026, 1, 10), QTime(9, 0));
    const int id1 = p->AddCheckDate(first);
    ASSERT_GT(id1, 0);
    EXPECT_EQ(p->GetPreviousCheckId(id1), 0);

    ASSERT_EQ(p->SearchDates().size(), 0) << "a check without results is not listed after a re-read";
    const int id2 = p->AddCheckDate(first.addDays(1));
    // id1 is found although the listing above dropped it for lack of results.
    EXPECT_EQ(p->GetPreviousCheckId(id2), id1);
    // With two checks each is the other's previous one, so the answer is not necessarily an
    // earlier check.
    EXPECT_EQ(p->GetPreviousCheckId(id1), id2);

    // Only the first check gets a result, so the second stays out of the list.
    p->ProjectDatabase()->Execute(
        "INSERT INTO result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
        "VALUES (2,1,1,1,1,1.0,:S0)", {id1});
    const TSearchDates& dates = p->SearchDates();
    ASSERT_EQ(dates.size(), 1);
    EXPECT_EQ(dates[0].Id, id1);
    // The text follows the default locale, so this form is right only while US English is in
    // force.
    EXPECT_EQ(dates[0].Text, QStringLiteral("1/10/26 9:00:00 AM"));
}

// Check times are listed, exported and read back for sorting: whatever
// spaces the locale data puts in its formats (a narrow no-break space before
// AM/PM in newer data), the text holds plain ones and reads back as its moment.
TEST(CheckDateText, PlainSpacesAndReadBackInEveryLocale)
{
    struct Case
    {
        QLocale locale;
        QString text; // expected, when it does not depend on the locale data's version
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("1/15/26 1:05:09 PM")},
        {QLocale(QLocale::English, QLocale::Australia), {}},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("15.01.26 13:05:09")},
        {QLocale(QLocale::French, QLocale::France), {}},
        {QLocale(QLocale::Chinese, QLocale::China), {}},
    };
    // An afternoon hour and single-digit minutes and seconds make a lost PM or a lost leading zero
    // visible.
    const QDateTime when(QDate(2026, 1, 15), QTime(13, 5, 9));
    // A default-constructed QLocale is a copy of the current default, kept to be restored at the
    // end.
    const QLocale before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        const QString text = CheckDateText(when);
        if (!c.text.isEmpty())
            EXPECT_EQ(text, c.text);
        // isSpace() is also true for no-break spaces, so only the ordinary one passes.
        for (const QChar ch : text)
            EXPECT_TRUE(!ch.isSpace() || ch == QLatin1Char(' ')) << "U+" << std::hex << int(ch.unicode());
        QDateTime read = QLocale().toDateTime(text, CheckDateFormat());
        EXPECT_TRUE(read.isValid()) << text.toStdString();
        // Two-digit years read back in the 1900s.
        if (read.date().year() < 2000)
            read = read.addYears(100);
        // "26" may read as 1926; with 100 years added it is 2026 again, and the whole moment can
        // be compared.
        EXPECT_EQ(read, when) << text.toStdString();
    }
    // The default locale is shared by the whole process, and other tests compare texts that depend
    // on it.
    QLocale::setDefault(before);
}

TEST_F(ProjectTest, DeletingAProjectRemovesItsRowAndItsFiles)
{
    auto p = NewProject("example.com", {seGoogle}, {"alpha"});
    const int id = p->Id();
    const QString file = TdbProject::FileName(true, id);
    // Without this the later check for a missing file would pass even if the file had never
    // existed.
    ASSERT_TRUE(QFile::exists(file));
    p->Delete();
    // The object goes before the files are looked for. A "-wal" file is the write-ahead log that
    // SQLite can keep beside an open database.
    p.reset();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + "-wal"));
    TDBClass catalog = Catalog();
    EXPECT_EQ(catalog.GetInteger("SELECT count(*) FROM projects WHERE id=:S0", {id}), 0);
}
