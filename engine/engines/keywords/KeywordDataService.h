#pragma once

#include "net/TWebReply.h"
#include "util/ServiceAddresses.h"

#include <QList>
#include <QString>

#include <optional>

class TWebStuff;

// The keyword-data web service: related keywords, estimated search counts
// and the traffic rank of a site all come from it, and every call is framed
// the same way (a time request, then the data request carrying the access
// token, the time and the caller's module parameters).
namespace KeywordDataAddresses {

// Scheme and host of the service; the paths below are appended to it.
inline constexpr ServiceAddress BaseAddress{"keyworddata/base", "https://keyworddata.quorvane.com"};
// Sent as "auth_token". A setting, so that a new token needs no new build; it
// is redacted from the activity log like every secret query parameter.
inline constexpr ServiceAddress AccessToken{"keyworddata/token", "kelpymorndukz58367295"};

inline constexpr const char* TimePath = "/unixtime.php";
inline constexpr const char* RequestPath = "/v5.4/json.php";

} // namespace KeywordDataAddresses

// One keyword and number pair of a KeywordServer answer. `Figure` is the
// text as the service wrote it: digits, "false" when it has no figure, or
// whatever else stands in the pair (FigureValue tells which is a count).
struct TKeywordDataPair
{
    QString Keyword;
    QString Figure;
};
using TKeywordDataPairs = QList<TKeywordDataPair>;

namespace KeywordDataService {

// Both requests go through the caller's client (its agent, proxy, time-outs,
// retries and stop flag). Returns the data answer as the client gives it
// (trimmed), or a failure saying why, in a few words for the user, when
// either request fails. The time answer must be all digits: the service
// refuses anything else, so a broken time answer fails the call without
// sending the token out a second time.
// `modulePart` is one of the module parts built below.
TWebReply Call(TWebStuff& http, const QString& modulePart);

// True when `timeText` is a time answer the data request may carry.
bool IsValidTimeText(const QString& timeText);

// The data request's address: base + request path + "?auth_token=" + token +
// "&time=" + time + module part. The token and the time are encoded too.
QString DataAddress(const QString& timeText, const QString& modulePart);

// --- module parts of the three callers; every value in them is encoded ----
// "&module=KeywordServer&type=suggestion_counts&keyword=<keyword>&limit=<limit>"
QString SuggestionModule(const QString& keyword, int limit);
// One keyword of a counts batch: "&keywords[]=<keyword>".
QString CountsBatchItem(const QString& keyword);
// "&module=KeywordServer&type=counts&keywords=" + the batch (CountsBatchItem
// repeated), so the address carries an empty "keywords" parameter before the
// "keywords[]" ones.
QString CountsModule(const QString& batch);
// "&module=TrafficRank&url=<host>"
QString TrafficRankModule(const QString& host);

// A KeywordServer answer, lower-cased, that is exactly "false" or "error".
bool IsFailedAnswer(const QString& lowerCasedAnswer);

// Why a KeywordServer call gave nothing to read, in a few words for the
// user; empty when `lowerCasedAnswer` is an answer to read. `callFailure` is
// what Call said when it failed. The service answers in JSON, so anything
// else (an error or refusal page served as 200) is no answer either.
QString AnswerFailure(const QString& lowerCasedAnswer, const QString& callFailure);

// Every keyword/figure pair of a lower-cased KeywordServer answer, in order.
// The pairs are written with backslash-escaped quotes: \"keyword\":123. A
// pair whose figure is no count is still read on its own, and the pairs
// beside it are read as they stand.
TKeywordDataPairs ReadPairs(const QString& lowerCasedAnswer);

// The figure as a count; none when the service gave no figure: it writes
// "false" when it has none, which is no measurement of 0 searches, and
// anything else that is not digits, or a number beyond the 64-bit range (no
// real count), is none either.
std::optional<qint64> FigureValue(const QString& figure);

} // namespace KeywordDataService
