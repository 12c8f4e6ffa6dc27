#include "seoanalysis/DifficultyRating.h"

namespace DifficultyRating {

namespace {

struct TThreshold
{
    int Score;
    const char* Text;
};

// Each step reached turns one more star grey, from the fifth down.
constexpr TThreshold kThresholds[] = {
    {11, "Relatively Easy"}, {21, "Medium Difficulty"}, {31, "Difficult"}, {46, "Very Difficult"},
    {61, "Extremely Difficult"},
};

int PageScore(const TPage& p)
{
    int score = 0;
    if (p.PageRank >= 2)
        score += p.PageRank / 2;
    if (p.PageRank >= 7)
        score += 3;
    else if ((p.PageRank >= 1 || p.Backlinks > 10) && p.Age > 0)
        score += p.Age / 2;
    if (p.Backlinks > 10 && p.PhraseInTitle && p.PhraseInH1)
        score += 1;
    score += (p.Backlinks >= 50) + (p.Backlinks >= 300) + (p.EduGovBacklinks >= 1) + (p.EduGovBacklinks >= 5);
    if (p.InDmoz && p.InYahooDirectory)
        score += 1;
    return score;
}

} // namespace

TRating Rate(const QList<TPage>& pages)
{
    TRating rating;
    if (pages.size() < RatedPages)
        return rating;
    bool complete = true;
    int onPage = 0; // pages with the phrase in the title, plus pages with it in the H1 heading
    for (int i = 0; i < RatedPages; ++i) {
        const TPage& p = pages[i];
        if (!p.Complete) {
            complete = false;
            continue;
        }
        rating.Score += PageScore(p);
        onPage += int(p.PhraseInTitle) + int(p.PhraseInH1);
    }
    // Pages that do not even carry the phrase are easy to beat whatever their links.
    if (onPage <= 9 && rating.Score > 30)
        rating.Score = 21;
    if (onPage <= 5 && rating.Score > 20)
        rating.Score = 11;
    if (!complete)
        return rating;
    rating.Rated = true;
    rating.Text = QStringLiteral("Easy");
    for (const TThreshold& t : kThresholds)
        if (rating.Score >= t.Score) {
            rating.Text = QString::fromLatin1(t.Text);
            ++rating.GreyStars;
        }
    return rating;
}

int CellNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace DifficultyRating
