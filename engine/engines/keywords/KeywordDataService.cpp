#include "engines/keywords/KeywordDataService.h"

#include "net/TWebStuff.h"
#include "regex/DIRegExCustom.h"

#include <limits>

namespace KeywordDataService {

namespace {

// A Unix time in seconds has 10 digits today; the bound only keeps a
// garbage answer out of the address.
constexpr int MaxTimeDigits = 20;

// Each pair is read on its own: the keyword never holds an escaped quote, and
// the figure is everything up to where the pair ends, at a closing brace or
// bracket, a quote, or a comma that closes the pair (one before the next
// escaped quote, a closing brace or bracket, or the end: some answers leave a
// comma after their last pair). So a count that is no whole number ("-1",
// "1e30", a quoted or comma-grouped "12,000", nothing) stays with its own
// keyword as no figure, instead of the pattern running on into the next pair
// and making one keyword of both.
const QString PairPattern = QStringLiteral(R"(\\"((?:(?!\\").)*)\\":((?:(?!,(?:\\"|[}\]]|\z))[^}\]"])*))");

} // namespace

bool IsValidTimeText(const QString& timeText)
{
    if (timeText.isEmpty() || timeText.size() > MaxTimeDigits)
        return false;
    for (QChar c : timeText) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString DataAddress(const QString& timeText, const QString& modulePart)
{
    return ServiceAddresses::get(KeywordDataAddresses::BaseAddress) + QLatin1String(KeywordDataAddresses::RequestPath)
           + QStringLiteral("?auth_token=")
           + TWebStuff::UrlEncode(ServiceAddresses::get(KeywordDataAddresses::AccessToken)) + QStringLiteral("&time=")
           + TWebStuff::UrlEncode(timeText) + modulePart;
}

TWebReply Call(TWebStuff& http, const QString& modulePart)
{
    const auto fail = [](const TWebReply& reply, const QString& otherwise) {
        return TWebReply::Failed(reply.Failure().isEmpty() ? otherwise : reply.Failure());
    };
    const TWebReply time = http.Get(ServiceAddresses::get(KeywordDataAddresses::BaseAddress)
                                    + QLatin1String(KeywordDataAddresses::TimePath));
    if (!IsValidTimeText(time.Body()))
        return fail(time, QStringLiteral("the service sent no valid time"));
    const TWebReply answer = http.Get(DataAddress(time.Body(), modulePart));
    if (!answer.Ok())
        return fail(answer, QStringLiteral("the service refused the request"));
    return answer;
}

QString SuggestionModule(const QString& keyword, int limit)
{
    return QStringLiteral("&module=KeywordServer&type=suggestion_counts&keyword=") + TWebStuff::UrlEncode(keyword)
           + QStringLiteral("&limit=") + QString::number(limit);
}

QString CountsBatchItem(const QString& keyword)
{
    return QStringLiteral("&keywords[]=") + TWebStuff::UrlEncode(keyword);
}

QString CountsModule(const QString& batch)
{
    return QStringLiteral("&module=KeywordServer&type=counts&keywords=") + batch;
}

QString TrafficRankModule(const QString& host)
{
    return QStringLiteral("&module=TrafficRank&url=") + TWebStuff::UrlEncode(host);
}

bool IsFailedAnswer(const QString& lowerCasedAnswer)
{
    return lowerCasedAnswer == QLatin1String("false") || lowerCasedAnswer == QLatin1String("error");
}

TKeywordDataPairs ReadPairs(const QString& lowerCasedAnswer)
{
    TKeywordDataPairs pairs;
    TDIRegExCustom pattern(PairPattern);
    pattern.SetCompileOptions(TDIRegExCustom::coDotAll);
    pattern.SetSubjectString(lowerCasedAnswer);
    if (pattern.Match() >= 0) {
        do {
            pairs.append(TKeywordDataPair{pattern.GetSubString(1), pattern.GetSubString(2)});
        } while (pattern.MatchNext() >= 0);
    }
    return pairs;
}

QString AnswerFailure(const QString& lowerCasedAnswer, const QString& callFailure)
{
    // "error" is also what the service itself may answer; only a failed call says why.
    if (!callFailure.isEmpty())
        return callFailure;
    if (IsFailedAnswer(lowerCasedAnswer))
        return QStringLiteral("the service refused the request");
    if (!lowerCasedAnswer.startsWith(QLatin1Char('{')) && !lowerCasedAnswer.startsWith(QLatin1Char('[')))
        return QStringLiteral("the service's answer could not be read");
    return {};
}

std::optional<qint64> FigureValue(const QString& figure)
{
    if (figure.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    for (QChar c : figure) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // No real count is this large: read as 0 it would pass for a measurement.
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace KeywordDataService
