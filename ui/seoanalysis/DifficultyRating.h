#pragma once

#include <QList>
#include <QString>

// The difficulty of a phrase, rated from the figures of the ten pages that
// rank first for it.
namespace DifficultyRating {

// What the rating reads of one ranking page. A page without its details
// (its analysis did not finish, or broke off) is not Complete.
struct TPage
{
    bool Complete = false;
    int PageRank = 0;
    int Age = 0;       // years since the archive's first capture
    int Backlinks = 0; // of the page
    int EduGovBacklinks = 0;
    bool InDmoz = false;
    bool InYahooDirectory = false;
    bool PhraseInTitle = false;
    bool PhraseInH1 = false;
};

struct TRating
{
    // False with fewer than ten pages or a top-ten page without details.
    bool Rated = false;
    int Score = 0;
    QString Text;      // "Easy" ... "Extremely Difficult"
    int GreyStars = 0; // stars 5, 4, ... down to 6 - GreyStars are grey
};

inline constexpr int RatedPages = 10;
inline constexpr int Stars = 5;

// Rates the first ten pages, in rank order.
TRating Rate(const QList<TPage>& pages);

// A cell's text as the rating reads it: a whole number, else 0.
int CellNumber(const QString& text);

} // namespace DifficultyRating
