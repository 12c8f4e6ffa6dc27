/*
 * Moves one ad between memory and its project's database, where the `ads` row holds only ids and
 * the strings sit in shared tables. Loading fetches all five strings with one joined query; saving
 * goes the other way, turning each string into an id before a single update ties them to the row.
 * The modified flag links the two: setters raise it, a load or a completed save clears it, and
 * saving does nothing while it is down.
 */
#include "model/ppc/TAdwordsAd.h"

#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbPPCProject.h"
#include "util/ValueText.h"

namespace {

// The left joins keep the ad's row in the answer even when one of its ids matches no text. The
// column aliases are the names Load looks up, so both must change together.
const QString kLoadAd = QStringLiteral(
    "SELECT a.id,a1.ad_text title,a2.ad_text headline1, a3.ad_text headline2, u1.url displayurl, "
    "u2.url actualurl FROM ads a LEFT JOIN ad_text a1 ON a.title_id=a1.id "
    "LEFT JOIN ad_text a2 ON a.headline1_id=a2.id LEFT JOIN ad_text a3 ON a.headline2_id=a3.id "
    "LEFT JOIN urls u1 ON a.url_id=u1.id LEFT JOIN urls u2 ON a.target_id=u2.id WHERE a.id=:S0");
const QString kUpdateAd = QStringLiteral(
    "UPDATE ads SET title_id=:S0,headline1_id=:S1,headline2_id=:S2,url_id=:S3,target_id=:S4 WHERE id=:S5");

// The id of the row holding `text`, added when missing; raises when neither works,
// so that no ad is ever stored pointing at a row that does not exist.
int TextId(TDBClass& db, const QString& table, const QString& column, const QString& text)
{
    const int id = db.GetOrInsertId(table, column, text);
    if (id == TDBClass::MissingInt)
        throw TDbError(QStringLiteral("The ad's text could not be stored in ") + table);
    return id;
}

} // namespace

TAdwordsAd::TAdwordsAd(const TPPCAd& ad, int projectId)
    : m_id(-1)
    , m_projectId(projectId)
    , m_modified(true)
    , m_title(ad.Title)
    , m_headline1(ad.Headline1)
    , m_headline2(ad.Headline2)
    , m_displayUrl(ad.DisplayUrl)
    , m_actualUrl(ad.ActualUrl)
{
}

TAdwordsAd::TAdwordsAd(int adId, int projectId)
    : m_id(adId)
    , m_projectId(projectId)
{
}

TAdwordsAd TAdwordsAd::CreateById(int adId, int projectId)
{
    TdbPPCProject db(projectId);
    return CreateById(adId, projectId, db);
}

TAdwordsAd TAdwordsAd::CreateById(int adId, int projectId, TDBClass& db)
{
    TAdwordsAd ad(adId, projectId);
    ad.Load(db);
    return ad;
}

void TAdwordsAd::Load(TDBClass& db)
{
    const TDbResult row = db.GetRow(kLoadAd, {m_id});
    const QString id = VariantToText(FieldByNameDef(row, QStringLiteral("id"), QVariant()));
    // With no such row the texts stay empty, but `m_id` keeps the id asked for, so a later save
    // goes to the update and not to an insert.
    if (!id.isEmpty() && id != QLatin1String("-1")) {
        const auto text = [&row](const char* column) {
            return VariantToText(FieldByNameDef(row, QLatin1String(column), QVariant()));
        };
        m_title = text("title");
        m_headline1 = text("headline1");
        m_headline2 = text("headline2");
        m_displayUrl = text("displayurl");
        m_actualUrl = text("actualurl");
    }
    m_modified = false;
}

void TAdwordsAd::Save()
{
    // Tested here as well as in the other overload, so that an unchanged ad does not open the
    // project file.
    if (!m_modified)
        return;
    TdbPPCProject db(m_projectId);
    TDbTransaction transaction(db);
    Save(db);
    transaction.Commit();
}

void TAdwordsAd::Save(TDBClass& db)
{
    if (!m_modified)
        return;

    // Kept in a local until the update has succeeded: if a step throws, a new ad still has -1 and
    // the next attempt inserts again.
    int id = m_id;
    if (id == -1) {
        // The 0 is a placeholder; the update below fills in all five ids, for new and stored ads
        // alike.
        id = db.InsertValue(QStringLiteral("ads"), QStringLiteral("title_id"), 0, QStringLiteral("id"));
        if (id == TDBClass::MissingInt)
            throw TDbError(QStringLiteral("The ad could not be stored"));
    }
    // Cut before the lookup and in the object itself, so a 300-character address becomes its first
    // 255 both here and in `urls`.
    m_actualUrl = m_actualUrl.left(MaxActualUrlLength);

    const QString adText = QStringLiteral("ad_text");
    const QString urls = QStringLiteral("urls");
    const QString url = QStringLiteral("url");
    const int titleId = TextId(db, adText, adText, m_title);
    const int headline1Id = TextId(db, adText, adText, m_headline1);
    const int headline2Id = TextId(db, adText, adText, m_headline2);
    const int displayId = TextId(db, urls, url, m_displayUrl);
    const int targetId = TextId(db, urls, url, m_actualUrl);
    if (db.Execute(kUpdateAd, {titleId, headline1Id, headline2Id, displayId, targetId, id}) != 1)
        throw TDbError(QStringLiteral("The ad could not be stored"));

    m_id = id;
    m_targetUrlId = targetId;
    m_modified = false;
}

void TAdwordsAd::SetText(QString& field, const QString& text)
{
    // The flag is only raised here: changing a text and then changing it back still leaves the ad
    // modified.
    if (field.compare(text, Qt::CaseSensitive) != 0)
        m_modified = true;
    field = text;
}

void TAdwordsAd::SetTitle(const QString& text)
{
    SetText(m_title, text);
}

void TAdwordsAd::SetHeadline1(const QString& text)
{
    SetText(m_headline1, text);
}

void TAdwordsAd::SetHeadline2(const QString& text)
{
    SetText(m_headline2, text);
}

void TAdwordsAd::SetDisplayurl(const QString& text)
{
    SetText(m_displayUrl, text);
}

void TAdwordsAd::SetActualUrl(const QString& text)
{
    SetText(m_actualUrl, text);
}

QString TAdwordsAd::DisplayForm(const QString& text)
{
    // Works on a copy: "R&ampD" becomes "R&D", then "R&&D". Passing the result back to a setter
    // would store the doubled sign.
    QString shown = text;
    shown.replace(QStringLiteral("&amp"), QStringLiteral("&"), Qt::CaseInsensitive);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}
