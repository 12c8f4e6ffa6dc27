/*
 * Pins down what callers of TDBClass, TDbQuery and TDbTransaction may rely on, using a scratch
 * project database for each test. Reads raise TDbError when the statement fails, while Execute
 * logs the failure and returns 0; a parameter missing from the text raises in both. Where a scalar
 * read finds no value, GetInteger and GetString answer with the sentinel -9999. Tests write
 * through Execute or the insert helpers, read back over the same connection, and place a
 * StorageLogCapture before the call whose log entry they expect. Transactions are tied to scopes:
 * leaving one without Commit undoes its changes.
 */
#include "StorageTestSupport.h"

#include "storage/DbDiagnostics.h"
#include "storage/TDbError.h"
#include "storage/TDbQuery.h"
#include "storage/TDbResult.h"
#include "storage/TDbTransaction.h"

#include <QDateTime>

namespace {

// Makes a raised message comparable as text, with an empty string when nothing was raised. Only
// TDbError is caught, so another exception type fails the test by itself.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TDbError& e) {
        return e.Message();
    }
    return QString();
}

// Builds the database from the se_project template, so the five engines with ids 0 to 4 are there
// at the start and keywords is empty.
class Gateway : public StorageTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the scratch database is created in the surroundings
        // it prepares.
        StorageTest::SetUp();
        scratch = std::make_unique<ScratchDb>(QStringLiteral("se_project"), QStringLiteral("gateway_db"));
    }
    void TearDown() override { scratch.reset(); }

    // The reference is good only while scratch holds its object, that is, between SetUp and
    // TearDown.
    TDBClass& db() { return scratch->db; }
    // count(*) gives 0 and not Null for an empty table, so this never returns the sentinel for
    // want of rows.
    int keywordCount() { return db().GetInteger(QStringLiteral("SELECT count(*) FROM keywords")); }

    std::unique_ptr<ScratchDb> scratch;
};

} // namespace

// MAX over no rows yields one record with a single Null. The getters treat that as no result, each
// in its own way, and only GetCount reports the record itself.
TEST_F(Gateway, AggregateOverEmptyTableGivesSentinelsAndEmptyResults)
{
    const QString sql = QStringLiteral("SELECT MAX(id) as lastid FROM keywords");
    EXPECT_EQ(db().GetInteger(sql), -9999);
    EXPECT_EQ(db().GetString(sql), QStringLiteral("-9999"));
    EXPECT_TRUE(db().GetValue(sql).isNull());
    // The lone Null is dropped completely, so the row has no fields at all, not one field with a
    // Null value.
    EXPECT_TRUE(db().GetRow(sql).Fields.isEmpty());
    EXPECT_TRUE(db().GetRows(sql).Rows.isEmpty());
    EXPECT_EQ(db().GetCount(sql), 1);  // the engine still returns its one record
}

// Differs from the aggregate case: here the engine returns no record, and GetRow still supplies
// the fields with their names, taking the alias kw over the column name. Callers can thus look a
// field up by name without first asking whether a row was found.
TEST_F(Gateway, QueryWithoutRecordGivesNullRowWithColumnNames)
{
    const QString sql = QStringLiteral("SELECT id, keyword AS kw FROM keywords WHERE keyword=:S0");
    const TDbResult row = db().GetRow(sql, {QStringLiteral("absent")});
    // The fields are indexed below, so a wrong size has to end the test here.
    ASSERT_EQ(row.Fields.size(), 2);
    EXPECT_EQ(row.Fields[0].FieldName, QStringLiteral("id"));
    EXPECT_EQ(row.Fields[1].FieldName, QStringLiteral("kw"));
    EXPECT_TRUE(row.Fields[0].Value.isNull());
    EXPECT_TRUE(row.Fields[1].Value.isNull());
    EXPECT_TRUE(db().GetRows(sql, {QStringLiteral("absent")}).Rows.isEmpty());
    EXPECT_EQ(db().GetInteger(sql, {QStringLiteral("absent")}), -9999);
    EXPECT_EQ(db().GetCount(sql, {QStringLiteral("absent")}), 0);
}

TEST_F(Gateway, RowsComeBackInOrderWithTheirNames)
{
    const TDbResults rows = db().GetRows(QStringLiteral("SELECT id, name FROM search_engines ORDER BY id"));
    ASSERT_EQ(rows.Rows.size(), 5);
    EXPECT_EQ(FieldByName(rows.Rows[2], QStringLiteral("name")).toString(), QStringLiteral("Google"));
    EXPECT_EQ(FieldByName(rows.Rows[4], QStringLiteral("id")).toInt(), 4);

    // The old entry shows that GetColumn replaces the list's contents and does not append. With id
    // above 2 in descending order, the names of ids 4 and 3 remain.
    QStringList names{QStringLiteral("stale")};
    db().GetColumn(QStringLiteral("SELECT id, name FROM search_engines WHERE id>:S0 ORDER BY id DESC"),
                   QStringLiteral("name"), names, {2});
    EXPECT_EQ(names, (QStringList{QStringLiteral("Yahoo"), QStringLiteral("MSN Live")}));

    // A record whose first column is Null is an ordinary row when others follow it.
    db().Execute(QStringLiteral("INSERT into keywords (keyword) VALUES (NULL)"));
    db().Execute(QStringLiteral("INSERT into keywords (keyword) VALUES ('b')"));
    const QString sql = QStringLiteral("SELECT keyword, id FROM keywords ORDER BY id");
    // Both rows count although the first begins with a Null. Only a record made of a single Null
    // is taken for no result.
    EXPECT_EQ(db().GetRows(sql).Rows.size(), 2);
    EXPECT_EQ(db().GetRow(sql).Fields.size(), 2);
}

TEST_F(Gateway, ParameterTheStatementLacksRaisesEvenFromExecute)
{
    const QString insert = QStringLiteral("INSERT into keywords (keyword) VALUES (:S0)");
    // Two values are passed but the text has only :S0, so the second has no place. This is a
    // mistake in the call and not a failure of the database, so Execute raises it instead of
    // logging it.
    EXPECT_EQ(errorOf([&] { db().Execute(insert, {QStringLiteral("a"), QStringLiteral("b")}); }),
              QStringLiteral("Parameter 'S1' not found"));
    EXPECT_EQ(keywordCount(), 0);  // nothing ran

    EXPECT_EQ(errorOf([&] { db().GetInteger(QStringLiteral("SELECT id FROM keywords"), {1}); }),
              QStringLiteral("Parameter 'S0' not found"));
    // :S10 is not :S1, and a parameter-like text inside a literal is no parameter.
    QVariantList eleven;
    // Supplies values for S0 to S10. The text uses all of them but S1, which occurs only inside
    // quotes and as the beginning of :S10; a plain text search would wrongly find it in either
    // place.
    for (int i = 0; i < 11; ++i)
        eleven << i;
    EXPECT_EQ(errorOf([&] { db().GetValue(QStringLiteral("SELECT :S0, ':S1', :S10, :S2, :S3, :S4, :S5, :S6, "
                                                         ":S7, :S8, :S9"),
                                          eleven); }),
              QStringLiteral("Parameter 'S1' not found"));
    // The script's second entry passes two values to a statement with one parameter. It is checked
    // only when its turn comes, by which time "x" has been inserted.
    EXPECT_EQ(errorOf([&] {
                  db().ExecuteScript({{insert, {QStringLiteral("x")}}, {insert, {1, 2}}});
              }),
              QStringLiteral("Parameter 'S1' not found"));
    EXPECT_EQ(keywordCount(), 1);  // the first statement of the script stays done
}

// The number in the name selects the value, not the place in the text. From {7, 3, 2}, :S2 gives
// se_id 2, :S0 gives kw_id 7 and, used again, date_id 7, and :S1 gives rank 3.
TEST_F(Gateway, ParametersBindByNameInAnyOrder)
{
    db().Execute(QStringLiteral("INSERT into result_index (se_id,kw_id,rank,date_id) VALUES (:S2,:S0,:S1,:S0)"),
                 {7, 3, 2});
    const TDbResult row = db().GetRow(QStringLiteral("SELECT se_id, kw_id, rank, date_id FROM result_index"));
    EXPECT_EQ(FieldByName(row, QStringLiteral("se_id")).toInt(), 2);
    EXPECT_EQ(FieldByName(row, QStringLiteral("kw_id")).toInt(), 7);
    EXPECT_EQ(FieldByName(row, QStringLiteral("rank")).toInt(), 3);
    EXPECT_EQ(FieldByName(row, QStringLiteral("date_id")).toInt(), 7);
    // Lower-case names are the same parameters.
    EXPECT_EQ(db().GetInteger(QStringLiteral("SELECT rank FROM result_index WHERE kw_id=:s0"), {7}), 3);
}

// The cases are a missing table, an id already taken and a missing column, so both errors found
// while preparing and errors found while running are covered.
TEST_F(Gateway, FailingStatementThroughExecuteIsLoggedNotRaised)
{
    // Created before the first statement, since it has to be listening when the failure is logged.
    StorageLogCapture capture;
    struct Case
    {
        const char* sql;
        QVariantList params;
        const char* logged;
    };
    const Case cases[] = {
        {"INSERT into no_such_table (x) VALUES (:S0)", {1}, "no such table: no_such_table"},
        {"INSERT into search_engines (id, name) VALUES (:S0, :S1)", {2, QStringLiteral("Twice")}, "UNIQUE"},
        {"INSERT into keywords (no_such_column) VALUES (:S0)", {QStringLiteral("k")}, "no_such_column"},
    };
    for (const Case& c : cases) {
        // Starts at a value Execute does not return here, so the 0 checked below must come from
        // the call.
        int changed = -1;
        EXPECT_NO_THROW(changed = db().Execute(QString::fromLatin1(c.sql), c.params)) << c.sql;
        EXPECT_EQ(changed, 0) << c.sql;
        EXPECT_TRUE(capture.contains(QString::fromLatin1(c.logged))) << c.sql;
        EXPECT_TRUE(readLogFile().contains(QString::fromLatin1(c.logged), Qt::CaseInsensitive)) << c.sql;
    }
    // Still five engines: the row with the duplicate id was neither added nor put in place of the
    // old one.
    EXPECT_EQ(db().GetCount(QStringLiteral("SELECT id FROM search_engines")), 5);
    // The log names the database and shows the values that were bound.
    EXPECT_TRUE(readLogFile().contains(QStringLiteral("[gateway_db]")));
    EXPECT_TRUE(readLogFile().contains(QStringLiteral("VALUES (2, Twice)")));

    // An unknown database name is no error when the object is built. It shows up at the first
    // statement, and through Execute it too is only logged.
    TDBClass nowhere(QStringLiteral("no_such_database"));
    EXPECT_EQ(nowhere.Execute(QStringLiteral("DELETE FROM keywords")), 0);
    EXPECT_TRUE(capture.contains(QStringLiteral("no_such_database")));
}

// The counterpart of the test above: a read has no harmless result to give for a failed statement,
// so the getters raise, also for the unknown database that Execute merely logs.
TEST_F(Gateway, FailingQueriesRaise)
{
    TDBClass nowhere(QStringLiteral("no_such_database"));
    EXPECT_FALSE(errorOf([&] { db().GetRows(QStringLiteral("SELEC id FROM keywords")); }).isEmpty());
    EXPECT_TRUE(errorOf([&] { db().GetValue(QStringLiteral("SELECT nope FROM keywords")); })
                    .contains(QStringLiteral("no such column")));
    EXPECT_FALSE(errorOf([&] { nowhere.GetInteger(QStringLiteral("SELECT 1")); }).isEmpty());
    // The statement itself is valid here. What fails is asking GetColumn for a name the result
    // does not contain.
    EXPECT_FALSE(errorOf([&] {
                     QStringList l;
                     db().GetColumn(QStringLiteral("SELECT id FROM search_engines"), QStringLiteral("nope"), l);
                 }).isEmpty());
    // A failed query leaves the connection usable.
    EXPECT_EQ(db().GetInteger(QStringLiteral("SELECT count(*) FROM search_engines")), 5);
}

TEST_F(Gateway, GetStringOfNullIsTheSentinelButEmptyTextStaysEmpty)
{
    // An invalid QVariant is stored as Null, whereas QString("") is empty but not null and is
    // stored as an empty text. Writing QString() in the second call would blur the difference
    // under test.
    const int nullId = db().InsertValue(QStringLiteral("keywords"), QStringLiteral("keyword"), QVariant(),
                                        QStringLiteral("id"));
    const int emptyId = db().InsertValue(QStringLiteral("keywords"), QStringLiteral("keyword"), QString(""),
                                         QStringLiteral("id"));
    const QString sql = QStringLiteral("SELECT keyword FROM keywords WHERE id=:S0");
    // The sentinel comes back as text, so a caller of GetString cannot tell a Null from a stored
    // "-9999".
    EXPECT_EQ(db().GetString(sql, {nullId}), QStringLiteral("-9999"));
    EXPECT_EQ(db().GetString(sql, {emptyId}), QString(""));
    EXPECT_EQ(db().GetInteger(sql, {nullId}), -9999);
}

TEST_F(Gateway, FieldByNameAndFieldByNameDef)
{
    // Two columns share the name a, the first Null and the second 5. The two lookup functions
    // differ in which of them they settle on.
    const TDbResult row = db().GetRow(QStringLiteral("SELECT 'x' AS b, NULL AS a, 5 AS a"));
    EXPECT_EQ(FieldByName(row, QStringLiteral("b")).toString(), QStringLiteral("x"));
    // The third argument is returned when no field has that name. It does not cover a field that
    // exists and is Null.
    EXPECT_EQ(FieldByName(row, QStringLiteral("missing"), 42).toInt(), 42);   // left as it was
    EXPECT_EQ(FieldByName(row, QStringLiteral("B"), 42).toInt(), 42);         // names are case-sensitive
    // The first field called a is Null and that raises, although a later one has a value. The
    // message is compared to the letter, so its spelling is part of the check.
    EXPECT_EQ(errorOf([&] { FieldByName(row, QStringLiteral("a")); }),
              QStringLiteral("FBN DB Eexception - |a|, please submit this bug. Sorry."));
    EXPECT_EQ(FieldByNameDef(row, QStringLiteral("a"), 0).toInt(), 5);       // first non-Null of that name
    EXPECT_EQ(FieldByNameDef(row, QStringLiteral("missing"), 7).toInt(), 7);
}

// Follows the ids through a table that starts empty: the blank row gets 1, "shoes" 2 and "boots"
// 3.
TEST_F(Gateway, InsertsReturnTheNewRowsId)
{
    const int blank = db().InsertBlank(QStringLiteral("keywords"), QStringLiteral("keyword"), QStringLiteral("id"));
    EXPECT_EQ(db().GetString(QStringLiteral("SELECT keyword FROM keywords WHERE id=:S0"), {blank}),
              QStringLiteral(" "));
    const int second = db().InsertValue(QStringLiteral("keywords"), QStringLiteral("keyword"),
                                        QStringLiteral("shoes"), QStringLiteral("id"));
    EXPECT_EQ(second, blank + 1);
    // The column name is placed in the statement text as it is given, and the brackets quote it
    // there.
    const int dated = db().InsertValue(QStringLiteral("check_dates"), QStringLiteral("[datetime]"),
                                       QDateTime(QDate(2026, 1, 15), QTime(12, 0, 1, 250)), QStringLiteral("id"));
    EXPECT_EQ(dated, 1);

    // The text exists already, so its id is returned and no row is added; the id of the next new
    // text confirms it.
    EXPECT_EQ(db().GetOrInsertId(QStringLiteral("keywords"), QStringLiteral("keyword"), QStringLiteral("shoes")),
              second);
    const int third = db().GetOrInsertId(QStringLiteral("keywords"), QStringLiteral("keyword"),
                                         QStringLiteral("boots"));
    EXPECT_EQ(third, second + 1);

    // A deleted row's id is never handed out again.
    db().Execute(QStringLiteral("DELETE FROM keywords WHERE id=:S0"), {third});
    // After id 3 is deleted the next row gets 4. A plain SQLite rowid table would hand out 3
    // again, and rows elsewhere that still refer to 3 would then point to the wrong keyword.
    EXPECT_EQ(db().InsertBlank(QStringLiteral("keywords"), QStringLiteral("keyword"), QStringLiteral("id")),
              third + 1);

    StorageLogCapture capture;
    // A failed insert is logged like one through Execute and returns the sentinel, so a caller
    // must test for -9999 before using the result as an id.
    EXPECT_EQ(db().InsertValue(QStringLiteral("keywords"), QStringLiteral("nope"), 1, QStringLiteral("id")), -9999);
    EXPECT_TRUE(capture.contains(QStringLiteral("nope")));
}

TEST_F(Gateway, ValuesKeepTheirKinds)
{
    // The milliseconds are there on purpose: a storage format that stops at whole seconds would
    // fail the comparison below.
    const QDateTime when(QDate(2026, 3, 1), QTime(8, 30, 15, 123));
    const int dateId = db().InsertValue(QStringLiteral("check_dates"), QStringLiteral("[datetime]"), when,
                                        QStringLiteral("id"));
    const TDbResult dateRow = db().GetRow(QStringLiteral("SELECT [datetime] FROM check_dates WHERE id=:S0"), {dateId});
    ASSERT_EQ(dateRow.Fields.size(), 1);
    // The brackets quote the name in SQL only and do not appear in the field name, so lookups use
    // plain datetime.
    EXPECT_EQ(dateRow.Fields[0].FieldName, QStringLiteral("datetime"));
    EXPECT_EQ(dateRow.Fields[0].Value.toDateTime(), when);
    // Dates compare in time order.
    EXPECT_EQ(db().GetCount(QStringLiteral("SELECT id FROM check_dates WHERE [datetime] > :S0"),
                            {when.addSecs(-1)}),
              1);

    db().Execute(QStringLiteral("INSERT into result_index (rankweight, rank) VALUES (:S0, :S1)"), {0.81, 3});
    const TDbResult r = db().GetRow(QStringLiteral("SELECT rankweight, rank FROM result_index"));
    EXPECT_DOUBLE_EQ(FieldByName(r, QStringLiteral("rankweight")).toDouble(), 0.81);
    // Integers come back as 64-bit values, even those bound from an int, which matters to code
    // that looks at the type of the variant.
    EXPECT_EQ(FieldByName(r, QStringLiteral("rank")).typeId(), QMetaType::LongLong);

    // Texts are stored whole, whatever their length or script.
    const QString longText = QString(70000, QLatin1Char('x')) + QStringLiteral("ü€日本");
    const int id = db().InsertValue(QStringLiteral("urls"), QStringLiteral("url"), longText, QStringLiteral("id"));
    EXPECT_EQ(db().GetString(QStringLiteral("SELECT url FROM urls WHERE id=:S0"), {id}), longText);
}

TEST_F(Gateway, ScriptStopsAtTheFirstFailure)
{
    const QString insert = QStringLiteral("INSERT into keywords (keyword) VALUES (:S0)");
    // Each statement changes one row, so the result 1 is not the sum over the script, which would
    // be 2.
    EXPECT_EQ(db().ExecuteScript({{insert, {QStringLiteral("a")}},
                                  {QStringLiteral("UPDATE keywords SET keyword=:S0"), {QStringLiteral("b")}}}),
              1);
    // "c" is inserted, the missing table raises, and "d" is never reached. The script opens no
    // transaction of its own, so a caller who needs all or nothing has to put one around it.
    EXPECT_FALSE(errorOf([&] {
                     db().ExecuteScript({{insert, {QStringLiteral("c")}},
                                         {QStringLiteral("INSERT into nowhere VALUES (1)"), {}},
                                         {insert, {QStringLiteral("d")}}});
                 }).isEmpty());
    QStringList kws;
    db().GetColumn(QStringLiteral("SELECT keyword FROM keywords ORDER BY id"), QStringLiteral("keyword"), kws);
    // "b" is what the first script made of "a", and "c" is what the second left behind when it
    // failed.
    EXPECT_EQ(kws, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(Gateway, TextOfSeveralStatementsReturnsTheLastResultEveryTime)
{
    // A temporary table built and read in one text, run twice with other values:
    // the second run must not reuse the first run's table or plan.
    const QString sql = QStringLiteral(
        "DROP TABLE IF EXISTS temp.m1; "
        "CREATE TEMP TABLE m1 AS SELECT id, name FROM search_engines WHERE id > :S0; "
        "SELECT name FROM m1 ORDER BY id DESC;");
    QStringList names;
    // Ids 3 and 4 go into the temporary table and come out in descending order. The parameter
    // belongs to the middle statement, while the returned rows come from the last.
    db().GetColumn(sql, QStringLiteral("name"), names, {2});
    EXPECT_EQ(names, (QStringList{QStringLiteral("Yahoo"), QStringLiteral("MSN Live")}));
    db().GetColumn(sql, QStringLiteral("name"), names, {3});
    // With 3 bound, only id 4 is left. Seeing two names here would mean that the first run's table
    // was read again.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Yahoo")}));
    // The update finds no keywords to change and the delete removes ids 3 and 4, giving 2. Here
    // :S0 occurs in the second statement only, and that is enough for it to count as present.
    EXPECT_EQ(db().Execute(QStringLiteral("UPDATE keywords SET keyword='x'; DELETE FROM search_engines WHERE id>:S0"),
                           {2}),
              2);
}

// The transaction ends with its object. After Commit the destructor has nothing to undo; without
// it, the destructor rolls back, also while an exception unwinds the stack.
TEST_F(Gateway, TransactionsCommitOrRollBack)
{
    const QString insert = QStringLiteral("INSERT into keywords (keyword) VALUES (:S0)");
    {
        TDbTransaction t(db());
        EXPECT_TRUE(db().InTransaction());
        db().Execute(insert, {QStringLiteral("kept")});
        t.Commit();
    }
    EXPECT_FALSE(db().InTransaction());
    // The throw leaves the block before any Commit, as a caller's failing step would, and the
    // handler runs when the rollback is already done.
    try {
        TDbTransaction t(db());
        db().Execute(insert, {QStringLiteral("dropped")});
        throw TDbError(QStringLiteral("caller gives up"));
    } catch (const TDbError&) {
    }
    EXPECT_FALSE(db().InTransaction());
    QStringList kws;
    db().GetColumn(QStringLiteral("SELECT keyword FROM keywords"), QStringLiteral("keyword"), kws);
    EXPECT_EQ(kws, QStringList{QStringLiteral("kept")});
}

// A nested object works as a partial step: undoing it takes back its own changes and leaves the
// outer transaction open, and committing it only hands its changes to the outer one.
TEST_F(Gateway, ATransactionInsideAnotherUndoesOnlyItsOwnChanges)
{
    const QString insert = QStringLiteral("INSERT into keywords (keyword) VALUES (:S0)");
    // Reads the table anew at each call, so it can be used after both blocks.
    const auto keywords = [&] {
        QStringList kws;
        db().GetColumn(QStringLiteral("SELECT keyword FROM keywords ORDER BY id"), QStringLiteral("keyword"), kws);
        return kws;
    };
    {
        TDbTransaction outer(db());
        db().Execute(insert, {QStringLiteral("first")});
        {
            TDbTransaction inner(db());
            db().Execute(insert, {QStringLiteral("kept inside")});
            inner.Commit();
        }
        try {
            TDbTransaction inner(db());
            db().Execute(insert, {QStringLiteral("undone inside")});
            throw TDbError(QStringLiteral("one search gives up"));
        } catch (const TDbError&) {
        }
        // The rollback of the inner object must not have ended the outer one; otherwise "last"
        // would be written outside any transaction and the Commit below would have nothing to
        // commit.
        EXPECT_TRUE(db().InTransaction());
        db().Execute(insert, {QStringLiteral("last")});
        outer.Commit();
    }
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(keywords(), (QStringList{"first", "kept inside", "last"}));
    {
        // Leaving the outer one undoes what the inner one kept.
        TDbTransaction outer(db());
        // Declared after outer and so destroyed before it, which keeps the nesting in order when
        // the block ends.
        TDbTransaction inner(db());
        db().Execute(insert, {QStringLiteral("gone")});
        inner.Commit();
    }
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(keywords(), (QStringList{"first", "kept inside", "last"}));
}

TEST_F(Gateway, LoggingRendersParametersFromTheHighestIndexDown)
{
    QVariantList params;
    for (int i = 0; i < 11; ++i)
        params << QStringLiteral("v%1").arg(i);
    // The result is meant for reading, not for running: values are inserted without quotes, and
    // the names match in either case, so :s10 becomes v10.
    EXPECT_EQ(TDBClass::RenderStatement(QStringLiteral("SELECT :S1, :s10, :S0"), params),
              QStringLiteral("SELECT v1, v10, v0"));

    StorageLogCapture capture;
    // With logging on, a query that succeeds is written out too, with its value in place of :S0.
    // It is switched off again at the end.
    db().SetEnableLogging(true);
    db().GetInteger(QStringLiteral("SELECT id FROM search_engines WHERE name=:S0"), {QStringLiteral("Google")});
    EXPECT_TRUE(capture.contains(QStringLiteral("SELECT id FROM search_engines WHERE name=Google")));
    db().SetEnableLogging(false);
}

// A statement prepared once and run per row: values bound by :S<n>, rows
// read straight, and the same misuse caught as through Open.
TEST_F(Gateway, APreparedStatementRunsOncePerRowWithItsOwnValues)
{
    {
        TDbQuery add(db().Database());
        // RETURNING makes the insert yield a record, so Step answers true and the new id can be
        // read as column 0 without a second query.
        add.Prepare(QStringLiteral("INSERT into keywords (keyword) VALUES (:S0) RETURNING id"));
        qint64 last = 0;
        for (const char* k : {"alpha", "béta", "gamma"}) {
            // BindText takes UTF-8 bytes and not a QString, which is why the text is converted
            // explicitly further down.
            add.BindText(0, QByteArray(k));
            ASSERT_TRUE(add.Step());
            EXPECT_GT(add.IntValue(0), last);
            last = add.IntValue(0);
            // SQLite refuses new values for a statement that is still in the middle of a run, so
            // each round has to end with a reset.
            add.Reset();
        }

        TDbQuery find(db().Database());
        // :S1 stands before :S0 in the text, yet the bind calls go by the number in the name:
        // index 0 is the keyword and index 1 the factor, giving 2.0 * 2.5 = 5.0.
        find.Prepare(QStringLiteral("SELECT min(id), :S1 * 2.5, max(keyword) FROM keywords WHERE keyword=:S0"));
        find.BindText(0, QStringLiteral("béta").toUtf8());
        find.BindFloat(1, 2.0);
        ASSERT_TRUE(find.Step());
        EXPECT_FALSE(find.IsNull(0));
        EXPECT_DOUBLE_EQ(find.FloatValue(1), 5.0);
        EXPECT_EQ(find.TextValue(2), QStringLiteral("béta"));
        // The aggregate has one record, so the second Step reports the end.
        EXPECT_FALSE(find.Step());
        find.Reset();
        find.BindText(0, QByteArray("nobody"));
        ASSERT_TRUE(find.Step()) << "an aggregate answers one row";
        EXPECT_TRUE(find.IsNull(0));
        // IntValue reads a Null as 0 and not as the -9999 of the TDBClass getters, so IsNull is
        // the only way to tell it from a real 0.
        EXPECT_EQ(find.IntValue(0), 0);
        EXPECT_EQ(find.TextValue(2), QString(QLatin1String(""))) << "Null reads as an empty text";

        EXPECT_FALSE(errorOf([&] { find.BindInt(7, 1); }).isEmpty()) << "no :S7 in the text";
        TDbQuery two(db().Database());
        // Prepare takes exactly one statement, unlike the TDBClass calls, which accept a text of
        // several.
        EXPECT_FALSE(errorOf([&] { two.Prepare(QStringLiteral("SELECT 1; SELECT 2")); }).isEmpty());
        TDbQuery bad(db().Database());
        bad.Prepare(QStringLiteral("INSERT into search_engines (id, name) VALUES (:S0, 'x')"));
        bad.BindInt(0, 2); // Google's id is taken
        // The text is valid, so Prepare and BindInt succeed and the taken id is noticed only when
        // the statement runs. Step raises it, where Execute would have logged it.
        EXPECT_FALSE(errorOf([&] { bad.Step(); }).isEmpty());
    }
    // Counts the three inserts of the loop, after the block has ended all the statements.
    EXPECT_EQ(keywordCount(), 3);
}
