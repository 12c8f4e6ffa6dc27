#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class TBrowserView;
class TFetchThread;

// The two pages of the product site the main window shows: the useful
// resources, whose links also fill the "Useful Resources" menu, and the
// professional bonuses. Both are fetched in the background when Load() is
// called; a page that could not be fetched shows kOfflineText instead.
class TResourcePages : public QObject
{
    Q_OBJECT
public:
    // `menu` keeps its first two items (the page's own and a separator);
    // the links follow them.
    TResourcePages(QMenu* menu, TBrowserView* resources, TBrowserView* bonuses, QObject* parent = nullptr);
    // Stops the fetches still running.
    ~TResourcePages() override;

    void Load();

    QMenu* Menu() const { return m_menu; }
    // The addresses of the menu's links, by item tag.
    const QStringList& Urls() const { return m_urls; }
    // Opens the address of the menu item with `tag`, when it is a web address.
    void Visit(int tag) const;

    // The text shown in a page's place when it could not be fetched.
    static const QString kOfflineText;

private:
    std::unique_ptr<TFetchThread> StartFetch(const QString& path, void (TResourcePages::*done)());
    void ResourcesFetched();
    void BonusesFetched();
    void FillMenu(const QString& page);

    QMenu* m_menu;
    TBrowserView* m_resources;
    TBrowserView* m_bonuses;
    QStringList m_urls;
    std::unique_ptr<TFetchThread> m_resourcesFetch;
    std::unique_ptr<TFetchThread> m_bonusesFetch;
};
