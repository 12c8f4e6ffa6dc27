/*
 * Looks up three facts about Url, each by its own path. The host address comes from THostResolver,
 * the PageRank from a checksummed toolbar request matched by a pattern, and the traffic rank from
 * KeywordDataService, read as plain digits or JSON. Both rank lookups share m_http, which is why
 * the toolbar request restores the agent and Host header it changes. Url must be set first, and
 * failures end in an empty text or 0.
 */
#include "engines/lookups/TUrlInfo.h"

#include "engines/keywords/KeywordDataService.h"
#include "engines/lookups/LookupAddresses.h"
#include "engines/lookups/THostResolver.h"
#include "util/Encoding.h"
#include "util/UrlHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <exception>

#include <bit>
#include <cmath>
#include <limits>

const QString TUrlInfo::ToolbarUserAgent = QStringLiteral(
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.0.6) Gecko/20060728 Firefox/1.5");

namespace {

const QString kRankPattern = QStringLiteral("Rank_[0-9]{1,3}:[0-9]{1,3}:([0-9]{1,2})$");

// How deep ReadTrafficRank looks into nested answers.
constexpr int kMaxAnswerDepth = 4;

quint32 pageRankSeed()
{
    const QString text = ServiceAddresses::get(LookupAddresses::PageRankSeed).trimmed();
    bool ok = false;
    quint32 seed = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16)
                                                                             : text.toUInt(&ok, 10);
    // Text that is no number, or one beyond 32 bits, falls back to the built-in default, whose
    // "0x" is cut off before the hexadecimal read.
    if (!ok) {
        const QString fallback = QString::fromLatin1(LookupAddresses::PageRankSeed.defaultValue);
        seed = fallback.mid(2).toUInt(nullptr, 16);
    }
    return seed;
}

// The toolbar service's host, as the Host header names it.
QString hostHeaderOf(const QString& base)
{
    const QUrl url(base);
    if (url.host().isEmpty())
        return base;
    return url.port() > 0 ? url.host() + u':' + QString::number(url.port()) : url.host();
}

// Digits only (surrounding blanks allowed); -1 when not a rank.
qint64 digitsValue(const QString& text)
{
    const QString t = text.trimmed();
    // Ten digits always fit in 64 bits, so the loop cannot overflow; the limit to the int range is
    // left to ReadTrafficRank.
    if (t.isEmpty() || t.size() > 10)
        return -1;
    qint64 value = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Unwraps nested answers until a number or digit text is found, -1 when there is none. For
// {"data":[{"rank":"42"}]} it goes through the only member, the only element and the "rank"
// member, and gives 42. Lists or objects with several entries and no rank key are ambiguous and
// give -1.
qint64 jsonRank(const QJsonValue& value, int depth)
{
    if (depth > kMaxAnswerDepth)
        return -1;
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The range is checked before the cast, because converting a double that does not fit the
        // integer type is undefined.
        if (!std::isfinite(d) || d < 0 || d != std::floor(d) || d > std::numeric_limits<int>::max())
            return -1;
        return static_cast<qint64>(d);
    }
    if (value.isString())
        return digitsValue(value.toString());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return array.size() == 1 ? jsonRank(array.first(), depth + 1) : -1;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = it.key().toLower();
            // The first rank key decides: if its value is unusable the result is -1, and the other
            // members are not tried.
            if (key == QLatin1String("trafficrank") || key == QLatin1String("rank"))
                return jsonRank(it.value(), depth + 1);
        }
        return object.size() == 1 ? jsonRank(object.begin().value(), depth + 1) : -1;
    }
    return -1;
}

} // namespace

TUrlInfo::TUrlInfo() = default;

QString TUrlInfo::GetHostIP()
{
    // Cleared first, so a reason from an earlier lookup does not outlive a later success.
    m_hostIPFailure.clear();
    const QString host = GetUrlPart(Url, upHost);
    if (host.isEmpty() || host == QLatin1String(kRegMatchFailed)) {
        m_hostIPFailure = QStringLiteral("the address has no host name");
        return QString();
    }
    THostLookup lookup;
    try {
        lookup = THostResolver::instance().Lookup(host);
    } catch (const std::exception& e) {
        lookup.Failure = QStringLiteral("the host name could not be looked up: ") + QString::fromUtf8(e.what());
    } catch (...) {
        lookup.Failure = QStringLiteral("the host name could not be looked up");
    }
    // Keeps the promise that an empty address comes with a reason, even when the resolver gave
    // none.
    if (lookup.Ip.isEmpty())
        m_hostIPFailure = lookup.Failure.isEmpty() ? THostResolver::kNotFound : lookup.Failure;
    return lookup.Ip;
}

// Folds each character, XORed with the mix text repeated as often as needed, into a 32-bit value
// that is then rotated left by 9 bits. With seed 0x1505 and an empty mix text, "a" (0x61) gives
// 0x1564, rotated to 0x2ac800, so the result is "82ac800".
QString TUrlInfo::PageRankChecksum(const QString& address)
{
    const QString mix = ServiceAddresses::get(LookupAddresses::PageRankMixText);
    quint32 a = pageRankSeed();
    for (qsizetype i = 0; i < address.size(); ++i) {
        const quint16 mixCode = mix.isEmpty() ? 0 : mix.at(i % mix.size()).unicode();
        const quint16 c = static_cast<quint16>(mixCode ^ address.at(i).unicode());
        a ^= c;
        a = std::rotl(a, 9);
    }
    return QStringLiteral("8") + QString::number(a, 16);
}

bool TUrlInfo::FetchToolbarPage(const QString& requestAddress, QString& answer)
{
    const QString base = ServiceAddresses::get(LookupAddresses::PageRankHost);
    const QString previousAgent = m_http.SetUserAgent(ToolbarUserAgent);
    const QString previousHost = m_http.SetHost(hostHeaderOf(base));
    bool ok = false;
    try {
        const TWebReply reply = m_http.Get(requestAddress);
        answer = reply.Body();
        ok = reply.Ok();
    } catch (...) {
        // Swallowing the exception lets control reach the two restoring calls below; ok is still
        // false.
        answer.clear();
    }
    m_http.SetUserAgent(previousAgent);
    m_http.SetHost(previousHost);
    return ok;
}

int TUrlInfo::ReadPageRank(const QString& answer)
{
    m_pattern.SetMatchPatternString(kRankPattern);
    m_pattern.SetSubjectString(answer);
    if (m_pattern.Match() < 0)
        return 0;
    // The pattern admits one or two digits, so toInt cannot fail here.
    return m_pattern.GetSubString(1).toInt();
}

int TUrlInfo::GetPageRank()
{
    // The checksum is taken over Url as it stands, while the query carries it percent-encoded.
    const QString address = ServiceAddresses::get(LookupAddresses::PageRankHost)
                            + QStringLiteral("/search?client=navclient-auto&features=Rank&ch=") + PageRankChecksum(Url)
                            + QStringLiteral("&q=info:") + PercentEncode(Url);
    QString answer;
    if (!FetchToolbarPage(address, answer))
        return 0;
    return ReadPageRank(answer);
}

int TUrlInfo::GetTrafficRank()
{
    const QString host = GetUrlPart(Url, upHost);
    const TWebReply reply = KeywordDataService::Call(m_http, KeywordDataService::TrafficRankModule(host));
    return reply.Ok() ? ReadTrafficRank(reply.Body()) : 0;
}

int TUrlInfo::ReadTrafficRank(const QString& answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty())
        return 0;
    qint64 rank = digitsValue(text);
    // A bare number is tried first because QJsonDocument holds only an object or an array at its
    // top level.
    if (rank < 0) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return 0;
        rank = document.isObject() ? jsonRank(document.object(), 0) : jsonRank(document.array(), 0);
    }
    // Ten-digit text can exceed the int range: 9999999999 passes digitsValue but gives 0 here.
    if (rank < 0 || rank > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(rank);
}
