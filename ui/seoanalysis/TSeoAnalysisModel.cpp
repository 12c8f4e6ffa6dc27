/*
 * Holds the ranking pages as rows of ready-made texts and picture numbers, and serves them to the
 * grid, the report and the rating. SetHits creates the rows from the search, FillDetails then
 * matches each finished analysis to a row by its address, and RatingPages turns the texts back
 * into figures. SetHits therefore has to come before the details, which find no row otherwise. The
 * constructor, Clear and SetHits leave at least one row; a row with an empty Rank is the
 * placeholder and counts as no result.
 */
#include "seoanalysis/TSeoAnalysisModel.h"

#include "model/UntSearchEngineResults.h"
#include "seoanalysis/SeoPictures.h"
#include "tasks/pages/TSeoAnalysisInfo.h"

#include <QBrush>
#include <QColor>

namespace {

struct TColumnHead
{
    const char* Text;
    const char* Hint;
};

// The entries follow the order of the Column enum. The array is sized by ColumnCount, so a column
// added there without an entry here still compiles and gets a null Text.
const TColumnHead kColumns[TSeoAnalysisModel::ColumnCount] = {
    {" Rank", nullptr},
    {" Website", nullptr},
    {" PR", "Google Page rank"},
    {" Age", "Age of the domain in years"},
    {" BL", "Number of back links for this page"},
    {" BLS", "Number of back links for whole site"},
    {" TBL", "Number of back links for site from edu and gov domains"},
    {" DMOZ", "This domain is listed in DMOZ"},
    {" YAHD", "This domain is listed in Yahoo Directory"},
    {" Title", "Title on the page contains the phrased you entered"},
    {" Desc", "Meta description on the page contains the phrased you entered"},
    {" H1 Tag", "H1 tag on the page contains the phrased you entered"},
    {" GCA", "Age in days of Googles cached version of this page"},
    {" CEXT", "Number of sites linking to domain from country (tld) of initial search"},
};

QString NumberText(double value)
{
    // Fifteen significant digits keep large counts out of exponent form: 1234567 stays "1234567",
    // where the default of six digits would give "1.23457e+06".
    return QString::number(value, 'g', 15);
}

// A cell's text as a whole number; 0 when it is not one.
qint64 WholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

int Flag(bool set)
{
    return set ? SeoPictures::Yes : SeoPictures::No;
}

// Why the page's own figures cannot be trusted; empty when the page was read.
QString PageFailure(const TSeoAnalysisInfo& info)
{
    // The causes are tried from the most specific to the least: a broken-off analysis, then the
    // response's own reason, then the bare status code.
    if (!info.Failure.isEmpty())
        return QStringLiteral("The analysis of the page broke off: ") + info.Failure;
    const auto& response = info.Page.Response;
    if (!response.Reason.isEmpty())
        return QStringLiteral("The page could not be fetched: ") + response.Reason;
    // Codes from 200 to 399 count as read; 404 or 0 does not.
    if (response.Code < 200 || response.Code >= 400)
        return QStringLiteral("The page could not be fetched");
    return {};
}

} // namespace

TSeoAnalysisModel::TSeoAnalysisModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    m_rows.append(TSeoRow{});
}

int TSeoAnalysisModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TSeoAnalysisModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TSeoAnalysisModel::HeaderText(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kColumns[column].Text) : QString();
}

int TSeoAnalysisModel::Indicator(int row, int column) const
{
    // The row must exist, as at() does not accept one out of range; data checks this before it
    // calls.
    const TSeoRow& r = m_rows.at(row);
    switch (column) {
    case DmozColumn: return r.Dmoz;
    case YahdColumn: return r.Yahd;
    case TitleColumn: return r.Title;
    case DescColumn: return r.Desc;
    case H1Column: return r.H1;
    // Tells data to show no picture and the report to use CellText's columns as text.
    default: return -1;
    }
}

QString TSeoAnalysisModel::CellText(int row, int column) const
{
    const TSeoRow& r = m_rows.at(row);
    switch (column) {
    case RankColumn: return r.Rank;
    case WebsiteColumn: return r.Website;
    case PRColumn: return r.PR;
    case AgeColumn: return r.Age;
    case BLColumn: return r.BL;
    case BLSColumn: return r.BLS;
    case TBLColumn: return r.TBL;
    case GCAColumn: return r.GCA;
    case CEXTColumn: return r.CEXT;
    // The indicator columns end here with an empty string, so the grid shows no text beside their
    // pictures.
    default: return {};
    }
}

QVariant TSeoAnalysisModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    const TSeoRow& r = m_rows.at(row);
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, column);
    case Qt::DecorationRole: {
        const int image = Indicator(row, column);
        return image < 0 ? QVariant() : QVariant(SeoPictures::IndicatorPicture(image));
    }
    case Qt::ToolTipRole:
        return r.Failure.isEmpty() ? QVariant() : QVariant(r.Failure);
    case Qt::ForegroundRole:
        return r.Failure.isEmpty() ? QVariant() : QVariant(QBrush(QColor(0xb0, 0x00, 0x20)));
    case IndicatorRole:
        return Indicator(row, column);
    case FilledRole:
        return r.Filled;
    default:
        return {};
    }
}

QVariant TSeoAnalysisModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return HeaderText(section);
    if (role == Qt::ToolTipRole && kColumns[section].Hint)
        return QString::fromLatin1(kColumns[section].Hint);
    return {};
}

void TSeoAnalysisModel::Clear()
{
    beginResetModel();
    m_rows = {TSeoRow{}};
    endResetModel();
}

void TSeoAnalysisModel::SetHits(const TSearchResults& results)
{
    // The rows are replaced between the begin and end calls, so that views drop their old indexes;
    // the modelReset signal follows the end call.
    beginResetModel();
    m_rows.clear();
    for (const TsearchResult& hit : results.Results) {
        TSeoRow row;
        row.Rank = QString::number(hit.Rank);
        row.Website = hit.Url;
        m_rows.append(row);
    }
    if (m_rows.isEmpty())
        m_rows.append(TSeoRow{});
    endResetModel();
}

int TSeoAnalysisModel::FillDetails(const TSeoAnalysisInfo& info)
{
    int at = -1;
    // The same address can rank more than once, so the first row still unfilled is taken. With
    // hits A, B, A the first record for A fills row 0, the second fills row 2 and a third returns
    // -1.
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].Filled && m_rows[i].Website == info.Url) {
            at = i;
            break;
        }
    if (at < 0)
        return -1;
    TSeoRow& r = m_rows[at];
    // Set even when the page failed, so that a later record of the same address goes on to the
    // next row.
    r.Filled = true;
    r.Failure = PageFailure(info);
    r.PR = info.Page.PageRank;
    r.Age = QString::number(info.ArchiveAge);
    r.BL = NumberText(info.Inlinks);
    // The two counts may change places below: 120 for the page and 80 for the site are shown as 80
    // and 120.
    r.BLS = NumberText(info.SiteInlinks);
    r.TBL = NumberText(info.EduGovBacklinks);
    r.CEXT = NumberText(info.CountryBacklinks);
    r.Dmoz = Flag(info.InDmoz != 0);
    // Taken over as a picture number as it stands, whereas InDmoz goes through Flag.
    r.Yahd = info.InYahooDirectory;
    // A page that was not read has no answer to the page checks, not a "no".
    const bool pageRead = r.Failure.isEmpty();
    r.Title = pageRead ? Flag(info.Score.PhraseInTitle) : -1;
    r.Desc = pageRead ? Flag(info.Score.PhraseInMetaDescription) : -1;
    r.H1 = pageRead ? Flag(info.Score.PhraseInH1) : -1;
    // An age of 0 is shown as a dash, not as a figure.
    r.GCA = info.CacheAge == 0 ? QStringLiteral("-") : QString::number(info.CacheAge);
    // The site's count is never shown below the page's.
    if (WholeNumber(r.BLS) < WholeNumber(r.BL))
        std::swap(r.BL, r.BLS);
    // One signal covers the whole row, since figures, pictures and the failure colour can change
    // together.
    emit dataChanged(index(at, 0), index(at, ColumnCount - 1));
    return at;
}

bool TSeoAnalysisModel::HasResults() const
{
    // Looking at the first row is enough, because the placeholder is added only when there are no
    // hits.
    return !m_rows.isEmpty() && !m_rows.first().Rank.trimmed().isEmpty();
}

QList<DifficultyRating::TPage> TSeoAnalysisModel::RatingPages() const
{
    using DifficultyRating::CellNumber;
    QList<DifficultyRating::TPage> pages;
    for (const TSeoRow& r : m_rows) {
        // Skips the placeholder, so a grid without hits gives an empty list and Rate leaves it
        // unrated.
        if (r.Rank.trimmed().isEmpty())
            continue;
        DifficultyRating::TPage p;
        // The PR text must be there as well: CellNumber reads an empty text as 0, which would pass
        // for a real page rank.
        p.Complete = r.Filled && r.Failure.isEmpty() && !r.PR.trimmed().isEmpty();
        p.PageRank = CellNumber(r.PR);
        p.Age = CellNumber(r.Age);
        p.Backlinks = CellNumber(r.BL);
        p.EduGovBacklinks = CellNumber(r.TBL);
        // Yes is 0, so the pictures have to be compared with it; used as a plain truth value they
        // would read the wrong way round, and -1 would count as set.
        p.InDmoz = r.Dmoz == SeoPictures::Yes;
        p.InYahooDirectory = r.Yahd == SeoPictures::Yes;
        p.PhraseInTitle = r.Title == SeoPictures::Yes;
        p.PhraseInH1 = r.H1 == SeoPictures::Yes;
        pages.append(p);
    }
    return pages;
}
