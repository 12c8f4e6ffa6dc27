#pragma once

#include "base/TfBase.h"
#include "model/UntSearchEngineResults.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Backlink Settings": the engines to ask and the one site whose backlinks
// are wanted, and whether hits on that site itself are dropped.
class TdSearchEngineBackLinks : public TfBase
{
    Q_OBJECT
public:
    // The project's competitors and its own domain, the domain ticked.
    TdSearchEngineBackLinks(const QString& domain, const QStringList& competitors, QWidget* parent = nullptr);
    // Only `site`, ticked and fixed (a check started from another page).
    static TdSearchEngineBackLinks* ForSite(const QString& site, QWidget* parent = nullptr);

    // The site ticked when the dialog closed with OK.
    QString ChosenSite;

    // The checked engines, in the order the search asks them.
    QList<TSearchEngineSource> ChosenEngines() const;
    bool FilterBackLinks() const;

private:
    TdSearchEngineBackLinks(QWidget* parent);
    void FormCreate();
    void AddSite(const QString& site, bool ticked);
    void cbWebsitesClickCheck(QListWidgetItem* item);
    void btnOKClick();

    QCheckBox* cbGoogle = nullptr;
    QCheckBox* cbYahoo = nullptr;
    QCheckBox* cbAltavista = nullptr;
    QListWidget* cbWebsites = nullptr;
    QCheckBox* cbFilterBackLinks = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
