/*
 * Fetches two pages of the product site and shows them in their browser views, with an offline
 * text in place of a page that is too short. Load starts both fetches, and the finished signal of
 * each leads to its own handler, which takes the body, completes the site's links and loads the
 * view. The resources handler also rebuilds the menu from the page's links. Menu items and m_urls
 * are tied by index, so the two are refilled together.
 */
#include "main/TResourcePages.h"

#include "base/DesktopOpen.h"
#include "base/MakerSite.h"
#include "base/TBrowserView.h"
#include "base/TFetchThread.h"
#include "regex/DIRegExCustom.h"
#include "util/TextHelpers.h"

#include <QAction>
#include <QMenu>
#include <QUrl>

const QString TResourcePages::kOfflineText = QStringLiteral(
    "<center><b>You need to be connected to the internet to see this page</b><br><br>Connect then restart "
    "Quorvane</center>");

namespace {

constexpr int kFetchTimeoutMs = 3000;
// A body this short is no page: the fetch failed.
constexpr int kShortestPage = 21;
const QString kResourcesPath = QStringLiteral("/recommended");
const QString kBonusesPath = QStringLiteral("/bonuses");

// Inserts the product site's address before site-relative links of the
// given kinds, so the page's style sheet and pictures come from the site.
QString withSiteLinks(QString page, const QStringList& prefixes)
{
    const QString site = MakerSite::ProductSite();
    // The opening quote is part of the search, so just addresses that start with the prefix
    // change: `"/img/a.png"` gets the site's address between the quote and the slash.
    for (const QString& prefix : prefixes)
        page.replace(QLatin1Char('"') + prefix, QLatin1Char('"') + site + prefix);
    return page;
}

} // namespace

TResourcePages::TResourcePages(QMenu* menu, TBrowserView* resources, TBrowserView* bonuses, QObject* parent)
    : QObject(parent)
    , m_menu(menu)
    , m_resources(resources)
    , m_bonuses(bonuses)
{
}

// Defined here because destroying the unique_ptr members needs the full TFetchThread type, which
// the header merely declares.
TResourcePages::~TResourcePages() = default;

void TResourcePages::Load()
{
    m_resourcesFetch = StartFetch(kResourcesPath, &TResourcePages::ResourcesFetched);
    m_bonusesFetch = StartFetch(kBonusesPath, &TResourcePages::BonusesFetched);
}

std::unique_ptr<TFetchThread> TResourcePages::StartFetch(const QString& path, void (TResourcePages::*done)())
{
    auto fetch = std::make_unique<TFetchThread>(MakerSite::Url(path), kFetchTimeoutMs);
    // Connected before the start, so that even a fetch that ends at once is noticed.
    connect(fetch.get(), &TFetchThread::finished, this, done);
    fetch->Start();
    return fetch;
}

void TResourcePages::ResourcesFetched()
{
    // The pointer is empty once a result has been taken, so a repeated signal does nothing.
    if (!m_resourcesFetch)
        return;
    const QString page = withSiteLinks(m_resourcesFetch->Body(), {QStringLiteral("/ccss/layout.")});
    // The fetch is the sender of the signal being handled, so its deletion is left to the event
    // loop. The body has to be read before this.
    m_resourcesFetch.release()->deleteLater();
    if (page.size() < kShortestPage)
        m_resources->LoadHtml(kOfflineText);
    else
        m_resources->LoadHtml(page, QUrl(MakerSite::Url(kResourcesPath)));
    FillMenu(page);
}

void TResourcePages::FillMenu(const QString& page)
{
    // This list is a copy, so removing actions from the menu does not shift the indexes of the
    // loop.
    const QList<QAction*> items = m_menu->actions();
    for (int i = 2; i < items.size(); ++i) {
        m_menu->removeAction(items[i]);
        items[i]->deleteLater();
    }
    m_urls.clear();
    if (page.size() < kShortestPage)
        return;
    const QUrl base(MakerSite::Url(kResourcesPath));
    // Group 2 is the address and group 4 the link text: `<a href="/x">my tool</a>` gives `/x` and
    // `my tool`.
    TDIRegExCustom re(QStringLiteral("<a.*?href=(\"|')(.*?)('|\").*?>(.*?)</a>"));
    re.SetSubjectString(page);
    if (re.Match() < 0)
        return;
    do {
        // Relative addresses are the site's own pages.
        const QUrl target = base.resolved(QUrl(re.GetSubString(2).trimmed()));
        // The tag is the index the address is about to get in m_urls; the third link gets tag 2.
        const int tag = static_cast<int>(m_urls.size());
        m_urls.append(target.toString());
        QString caption = CapitalizeWords(re.GetSubString(4));
        // Qt takes a single & in a menu caption as a shortcut mark, so `Tips & Tools` must be
        // passed as `Tips && Tools`.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = m_menu->addAction(caption);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] { Visit(tag); });
    } while (re.MatchNext() >= 0);
}

void TResourcePages::Visit(int tag) const
{
    if (tag < 0 || tag >= m_urls.size())
        return;
    // Only web addresses: a downloaded page must not make us open local files.
    const QUrl url(m_urls.at(tag));
    if (DesktopOpen::IsWebAddress(url))
        DesktopOpen::Open(url.toString(QUrl::FullyEncoded));
}

void TResourcePages::BonusesFetched()
{
    if (!m_bonusesFetch)
        return;
    const QString page = withSiteLinks(m_bonusesFetch->Body(), {QStringLiteral("/ccss/layout."),
                                                                QStringLiteral("/img/"), QStringLiteral("/files/")});
    m_bonusesFetch.release()->deleteLater();
    if (page.size() < kShortestPage)
        m_bonuses->LoadHtml(kOfflineText);
    else
        m_bonuses->LoadHtml(page, QUrl(MakerSite::Url(kBonusesPath)));
}
