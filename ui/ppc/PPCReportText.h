#pragma once

#include <QDateTime>
#include <QString>

class TAdwordsAd;

// How the PPC report pages write the values the project's queries return.
namespace PPCReportText {

// The ad's texts as written in the ad: entities decoded, an ampersand a
// single ampersand (labels show them as plain text, files get them as they are).
struct TAdTexts
{
    QString Title;
    QString Headline1;
    QString Headline2;
    QString DisplayUrl;
    QString ActualUrl;
};
TAdTexts AdTexts(const TAdwordsAd& ad);

// "&amp;", "&quot;", "&lt;", "&gt;", "&apos;", "&nbsp;" and numeric
// references ("&#39;", "&#x27;") become their characters; anything else is
// left as written. One pass, so "&amp;lt;" becomes "&lt;" and no more.
QString DecodeEntities(const QString& text);

// cnt / checks x 100 in the general format with 3 significant digits and
// "%"; 0 unless both are above 0. It may pass 100 when a site showed more
// than one ad per check.
QString Share(double count, double checks);

// A sum of rank weights with at most 6 significant digits, so that the
// binary rounding of the sum never shows ("1.9", not "1.8999999999999999").
QString RankSum(double sum);

// A stored check time in the locale's short date and long time; empty when
// there is none.
QString CheckTime(const QDateTime& when);

} // namespace PPCReportText
