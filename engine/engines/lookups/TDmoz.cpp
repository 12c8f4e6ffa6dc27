/*
 * Judges from the directory's search page whether a host is listed, in two steps: the page must
 * hold the section title, then a result range. Whichever page is used, the caller's or the fetched
 * one, is kept in m_page.
 */
#include "engines/lookups/TDmoz.h"

#include "engines/Google.h"
#include "engines/SearchEngine.h"
#include "engines/lookups/LookupAddresses.h"
#include "util/UrlHelpers.h"

const QString TDmoz::DirectoryUserAgent = QStringLiteral(
    "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; Embedded Web Browser from: "
    "http://www.brindlecott.com/; .NET CLR");

namespace {

// Matches a result range such as "(1-10 of 25)"; the numbers themselves are not read.
const QString kRangePattern = QStringLiteral(R"(\([0-9]{1,}\-[0-9]{1,} of [0-9]{1,}\))");

} // namespace

bool TDmoz::IsListed(const QString& address, const QString& page)
{
    const QString host = GetUrlPart(address, upHost);
    if (!page.isEmpty()) {
        m_page = page;
    } else {
        m_client.SetReferer(TGoogle::HostFor("com"));
        m_client.SetUserAgent(DirectoryUserAgent);
        m_page = m_client
                     .Get(ServiceAddresses::get(LookupAddresses::DirectoryHost) + QStringLiteral("/search?q=")
                          + TSearchEngine::EncodeQueryValue(host))
                     .Body();
    }
    // An empty page ends here too, so a fetch that brought no text counts as not listed.
    if (!m_page.contains(QLatin1String("Open Directory Sites")))
        return false;
    m_pattern.SetMatchPatternString(kRangePattern);
    m_pattern.SetSubjectString(m_page);
    return m_pattern.Match() >= 0;
}
