/*
 * Asks which search engines and which single website a backlink check should use. Both public ways
 * to make the dialog go through the private constructor, which builds the widgets in FormCreate,
 * and then fill the list with AddSite. While the dialog is open cbWebsitesClickCheck keeps at most
 * one site ticked, and btnOKClick refuses to close until an engine and a site are chosen. The
 * caller then reads ChosenSite, ChosenEngines and FilterBackLinks.
 */
#include "backlinks/TdSearchEngineBackLinks.h"

#include "base/MessageDialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kMissedCaption = QStringLiteral("You missed something...");

} // namespace

TdSearchEngineBackLinks::TdSearchEngineBackLinks(QWidget* parent)
    : TfBase(parent)
{
    // The widgets must exist before the other constructor or ForSite goes on, as both call
    // AddSite, which uses cbWebsites at once.
    FormCreate();
}

TdSearchEngineBackLinks::TdSearchEngineBackLinks(const QString& domain, const QStringList& competitors,
                                                 QWidget* parent)
    : TdSearchEngineBackLinks(parent)
{
    bool ticked = false;
    for (const QString& site : competitors) {
        // The flag lets only the first match be ticked, so exactly one site starts ticked. With
        // competitors a and b and domain d, both go in unticked and the call after the loop ticks
        // d; if d is among the competitors, it is ticked here instead.
        AddSite(site, !ticked && site == domain);
        ticked = ticked || site == domain;
    }
    AddSite(domain, !ticked);
}

TdSearchEngineBackLinks* TdSearchEngineBackLinks::ForSite(const QString& site, QWidget* parent)
{
    // The dialog is handed out on the heap, and the caller has to delete it or leave that to the
    // parent.
    auto* dialog = new TdSearchEngineBackLinks(parent);
    dialog->AddSite(site, true);
    // A disabled list takes no clicks, so the tick cannot be moved, but btnOKClick can still read
    // it.
    dialog->cbWebsites->setEnabled(false);
    dialog->ChosenSite = site;
    return dialog;
}

void TdSearchEngineBackLinks::FormCreate()
{
    TfBase::FormCreate();
    setObjectName(QStringLiteral("TdSearchEngineBackLinks"));
    setWindowTitle(QStringLiteral("Backlink Settings"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* outer = new QVBoxLayout(this);
    auto* engines = new QGroupBox(QStringLiteral("Select search engines to check"), this);
    auto* engineRow = new QHBoxLayout(engines);
    const auto engineBox = [&](const QString& text, const char* name) {
        auto* box = new QCheckBox(text, engines);
        box->setObjectName(QString::fromLatin1(name));
        engineRow->addWidget(box);
        return box;
    };
    cbGoogle = engineBox(QStringLiteral("Google"), "cbGoogle");
    cbYahoo = engineBox(QStringLiteral("Yahoo"), "cbYahoo");
    cbAltavista = engineBox(QStringLiteral("Altavista"), "cbAltavista");
    // Hidden and unticked, so the user cannot choose this engine here, though ChosenEngines still
    // reads the box.
    cbAltavista->hide();
    engineRow->addStretch(1);
    cbGoogle->setChecked(true);
    outer->addWidget(engines);

    auto* sites = new QGroupBox(QStringLiteral("Select a website to check"), this);
    auto* siteLayout = new QVBoxLayout(sites);
    cbWebsites = new QListWidget(sites);
    cbWebsites->setObjectName(QStringLiteral("cbWebsites"));
    // Sites are shown sorted by text, so a position in the list says nothing about the order of
    // the AddSite calls.
    cbWebsites->setSortingEnabled(true);
    siteLayout->addWidget(cbWebsites);
    outer->addWidget(sites, 1);
    connect(cbWebsites, &QListWidget::itemChanged, this, &TdSearchEngineBackLinks::cbWebsitesClickCheck);

    cbFilterBackLinks = new QCheckBox(QStringLiteral("Exclude the pages from same domain"), this);
    cbFilterBackLinks->setObjectName(QStringLiteral("cbFilterBackLinks"));
    cbFilterBackLinks->setChecked(true);
    outer->addWidget(cbFilterBackLinks);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TdSearchEngineBackLinks::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(380, 360);
}

void TdSearchEngineBackLinks::AddSite(const QString& site, bool ticked)
{
    // Keeps itemChanged quiet while the list is filled, so that cbWebsitesClickCheck answers only
    // to later changes.
    const QSignalBlocker quiet(cbWebsites);
    auto* item = new QListWidgetItem(site);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    cbWebsites->addItem(item);
}

void TdSearchEngineBackLinks::cbWebsitesClickCheck(QListWidgetItem* item)
{
    // One site at a time: ticking one clears the others.
    if (!item || item->checkState() != Qt::Checked)
        return;
    // Each setCheckState below would emit itemChanged and call this method again for every site it
    // clears.
    const QSignalBlocker quiet(cbWebsites);
    for (int i = 0; i < cbWebsites->count(); ++i)
        if (cbWebsites->item(i) != item)
            cbWebsites->item(i)->setCheckState(Qt::Unchecked);
    cbWebsites->setCurrentItem(item);
}

QList<TSearchEngineSource> TdSearchEngineBackLinks::ChosenEngines() const
{
    QList<TSearchEngineSource> engines;
    if (cbAltavista->isChecked())
        engines << seAltavista;
    if (cbGoogle->isChecked())
        engines << seGoogle;
    if (cbYahoo->isChecked())
        engines << seYahoo;
    return engines;
}

bool TdSearchEngineBackLinks::FilterBackLinks() const
{
    return cbFilterBackLinks->isChecked();
}

void TdSearchEngineBackLinks::btnOKClick()
{
    // The engines are checked first, so if both choices are missing the user is told about the
    // engine first. Either message leaves the dialog open.
    if (ChosenEngines().isEmpty()) {
        ShowStopMessageCaption(kMissedCaption, QStringLiteral("You need to select a Search Engine"));
        return;
    }
    for (int i = 0; i < cbWebsites->count(); ++i) {
        if (cbWebsites->item(i)->checkState() == Qt::Checked) {
            // Stored before accept, because the caller reads ChosenSite as soon as the dialog has
            // closed.
            ChosenSite = cbWebsites->item(i)->text();
            accept();
            return;
        }
    }
    ShowStopMessageCaption(kMissedCaption, QStringLiteral("You need to tick a website find backlinks for"));
}
