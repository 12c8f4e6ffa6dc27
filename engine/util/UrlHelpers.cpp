/*
 * Completes, strips and takes apart URLs by plain text search and two patterns. GetTopLevelDomain
 * builds on GetHostWithoutWww, which builds on GetUrlPart. An unreadable URL travels up as the
 * text kRegMatchFailed, not as an exception, so callers have to compare against it.
 */
#include "util/UrlHelpers.h"

#include "regex/DIRegExCustom.h"
#include "util/TextHelpers.h"

#include <QStringList>

namespace {

// GetUrlPart reads groups 1 to 4 by number as scheme, host, path and query, so another capturing
// group would shift them.
const QString kUrlPattern = QStringLiteral(
    R"((https?|ftp)://([-A-Z0-9.]+)(/[-A-Z0-9+&@#/%=~_|!:,.;]*)?(\?[-A-Z0-9+&@#/%=~_|!:,.;]*)?)");

// A host written without a scheme ("www.example.com/page").
const QString kBareHostPattern = QStringLiteral(
    R"(^((https?://|www\.|)([\:a-z0-9\_\%\-\@]){2,50})\.([\.a-z0-9\_\-]){2,20})");

} // namespace

QString AddHttp(const QString& text)
{
    if (!text.contains(QLatin1Char('.')))
        return QString();
    if (!text.contains(QLatin1String("http"), Qt::CaseSensitive))
        return QStringLiteral("http://") + text;
    return text;
}

QString EnsureScheme(const QString& text)
{
    if (!text.contains(QLatin1String("://")))
        return QStringLiteral("http://") + text;
    return text;
}

QString RemoveHttp(const QString& text)
{
    if (!text.contains(QLatin1String("://")))
        return text;
    QString result = text;
    result.remove(QLatin1String("http://"), Qt::CaseInsensitive);
    result.remove(QLatin1String("https://"), Qt::CaseInsensitive);
    return result;
}

QString NormalizeUrl(const QString& text)
{
    QString result = AddHttp(text.trimmed());
    // The two slashes are those of "://", so the URL has no path yet and the query follows the
    // host directly.
    if (result.count(QLatin1Char('/')) == 2 && result.count(QLatin1Char('?')) == 1
        && !result.contains(QLatin1String("/?"))) {
        result.replace(QLatin1Char('?'), QLatin1String("/?"));
    }
    return result.trimmed();
}

QString GetUrlPart(const QString& url, int part)
{
    TDIRegExCustom re(kUrlPattern);
    re.SetSubjectString(url);
    if (re.Match() >= 0) {
        switch (part) {
        case upScheme:
            return re.GetSubString(1);
        case upHost:
            return re.GetSubString(2);
        case upPath:
            return re.GetSubString(3);
        case upQuery:
            return re.GetSubString(4);
        case upPathAndQuery:
            return re.GetSubString(3) + re.GetSubString(4);
        default:
            return QString();
        }
    }
    // Only the host gets this second try; other parts of a text without a scheme end in
    // kRegMatchFailed. The pattern needs a dot, so "localhost" fails here as well.
    if (part == upHost) {
        re.SetMatchPatternString(kBareHostPattern);
        if (re.Match() >= 0 && !re.MatchedString().isEmpty())
            return re.MatchedString();
    }
    return QString::fromLatin1(kRegMatchFailed);
}

QString GetHostWithoutWww(const QString& url, int part, bool keepWww)
{
    QString result = GetUrlPart(url, part);
    if (!keepWww)
        result.remove(QLatin1String("www."), Qt::CaseInsensitive);
    return result;
}

QString GetTopLevelDomain(const QString& url)
{
    QStringList labels;
    SplitText(QLatin1Char('.'), GetHostWithoutWww(url, upHost, false), labels);
    // kRegMatchFailed holds no dot, so an unreadable URL gives a single label and ends here too.
    if (labels.size() < 2)
        return QString();
    if (labels.size() == 2 || labels.last().size() != 2)
        return labels.last();
    return labels.at(labels.size() - 2) + QLatin1Char('.') + labels.last();
}
