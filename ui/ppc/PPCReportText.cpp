/*
 * Turns ad texts, shares, rank sums and check times into the text that report pages show. Ad texts
 * go through a decoder that scans once and hands each short "&...;" piece to a lookup, keeping the
 * piece as it stands when the lookup gives nothing. Shares and rank sums use one locale-aware
 * number formatter and differ only in their digits.
 */
#include "ppc/PPCReportText.h"

#include "base/LocalDateText.h"
#include "model/ppc/TAdwordsAd.h"
#include "util/TextHelpers.h"

#include <QHash>
#include <QLocale>

namespace {

QString GeneralNumber(double value, int digits)
{
    QLocale locale;
    // Adds to the locale's own options, so the user's decimal sign stays while thousands
    // separators go.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', digits);
}

// The character a reference between '&' and ';' stands for; empty when it
// is not one this decoder knows.
QString Referenced(QStringView name)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("lt"), QStringLiteral("<")},   {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QString(QChar(0x00A0))}};
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const uint code = hex ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok, 10);
        // Zero, surrogate halves and values past the Unicode range are no characters; "&#;" fails
        // the number parse. All of them stay as written.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    // Lower-casing makes "&AMP;" match too; an unknown name gives an empty string.
    return named.value(name.toString().toLower());
}

} // namespace

namespace PPCReportText {

QString DecodeEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'&') {
            // Names and numbers are short; a far ';' belongs to other text.
            const qsizetype end = text.indexOf(u';', i + 1);
            // Also false when there is no ';' (end is -1) and for a bare "&;". The longest valid
            // hex form, "&#x10FFFF;", has a distance of 9 and fits.
            if (end > i + 1 && end - i <= 10) {
                const QString decoded = Referenced(QStringView(text).sliced(i + 1, end - i - 1));
                if (!decoded.isEmpty()) {
                    out += decoded;
                    i = end + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

TAdTexts AdTexts(const TAdwordsAd& ad)
{
    return {DecodeEntities(ad.Title()), DecodeEntities(ad.Headline1Text()), DecodeEntities(ad.Headline2Text()),
            DecodeEntities(ad.Displayurl()), ad.ActualUrl()};
}

QString Share(double count, double checks)
{
    // With a count of 1 in 3 checks, 33.333... is cut to three digits: "33.3%" where the decimal
    // sign is a point.
    return GeneralNumber(SafeDivide(count, checks) * 100, 3) + QLatin1Char('%');
}

QString RankSum(double sum)
{
    return GeneralNumber(sum, 6);
}

QString CheckTime(const QDateTime& when)
{
    return when.isValid() ? LocalDateTimeText(when) : QString();
}

} // namespace PPCReportText
