/*
 * Works out how long ago the archive first captured a host. GetArchiveAge fetches the host's
 * listing page, and AgeFromListing reads it: years and page counts are collected as two parallel
 * lists, the first year with pages is picked, and its capture date is searched for in the same
 * page. YearsFromDays then turns the distance to today into whole years. A refusal, uneven lists
 * or a date that cannot be read all end as 0.
 */
#include "engines/lookups/TWebArchive.h"

#include "engines/lookups/LookupAddresses.h"
#include "regex/UntRegExp.h"
#include "util/Clock.h"
#include "util/UrlHelpers.h"
#include "util/ValueText.h"

#include <QDate>
#include <QStringList>

#include <cstdlib>

namespace {

constexpr int kTimeoutMs = 5000;
constexpr int kAttempts = 3;

const QString kYearPattern = QStringLiteral("<td align[^>]*> ([0-9]{4}) </td>");
const QString kPagesPattern = QStringLiteral("<td align[^>]*> ([0-9]{1,}) pages </td>");

} // namespace

int TWebArchive::GetArchiveAge(const QString& address)
{
    m_client.SetTimeOut(kTimeoutMs);
    m_client.SetReferer(ServiceAddresses::get(LookupAddresses::ArchiveSite));
    const QString host = GetUrlPart(address, upHost);
    m_page = m_client
                 .GetWithRetries(ServiceAddresses::get(LookupAddresses::ArchiveListing) + QStringLiteral("/web/*/")
                                     + host,
                                 kAttempts)
                 .Body();
    return AgeFromListing(m_page);
}

int TWebArchive::AgeFromListing(const QString& page)
{
    if (page.contains(QLatin1String("Robots.txt Query Exclusion."))
        || page.contains(QLatin1String("has been blocked by the site owner via robots.txt.")))
        return 0;

    QStringList years;
    QStringList pageCounts;
    RegExAllMatches(kYearPattern, page, 1, years);
    RegExAllMatches(kPagesPattern, page, 1, pageCounts);
    // Years and page counts are paired by index, so lists of different length cannot tell which
    // year has pages.
    if (years.size() != pageCounts.size())
        return 0;

    for (qsizetype i = 0; i < years.size(); ++i) {
        // Years without pages have no capture to read. With counts 0, 0, 12 the third year is
        // used, and the loop returns there whether or not its date is found.
        if (pageCounts.at(i) == QLatin1String("0"))
            continue;
        const QString& year = years.at(i);
        // The listing address comes from the settings: taken literally.
        const QString capturePattern = QStringLiteral("<a href=\"")
                                       + RegExQuote(ServiceAddresses::get(LookupAddresses::ArchiveListing))
                                       + QStringLiteral("/web/") + year
                                       + QStringLiteral("[^>]*>([A-z]{3}) ([0-9]{2}), ") + year
                                       + QStringLiteral("</a>");
        // Group 1 is the month's name and group 2 the day; the year is already fixed by the
        // pattern.
        m_pattern.SetMatchPatternString(capturePattern);
        m_pattern.SetSubjectString(page);
        if (m_pattern.Match() < 0)
            return 0;
        // The archive writes English month names whatever the user's language.
        const QDate captured(year.toInt(), MonthFromName(m_pattern.GetSubString(1)), m_pattern.GetSubString(2).toInt());
        // An invalid date leaves this at 0, which YearsFromDays turns into age 0.
        qint64 days = 0;
        if (captured.isValid())
            days = std::llabs(captured.daysTo(Clock::instance().currentDateTime().date()));
        return YearsFromDays(days);
    }
    return 0;
}

int TWebArchive::YearsFromDays(qint64 days)
{
    if (days == 0)
        days = 1;
    // From 256 days on, a first year counts as complete; beyond that the division truncates. So
    // 255 days give 0, 256 give 1, 729 give 1 and 730 give 2.
    if (days >= 256 && days <= 364)
        return 1;
    return static_cast<int>(days / 365);
}
