/*
 * Shows the sitemap import form and lets it close as accepted only with an address that passes a
 * simple check. The Import button and the Enter key in the address field both lead to Import,
 * which normalises the text, tests it and calls accept. The import itself is left to the caller,
 * which reads the address and the two choices once the dialog was accepted.
 */
#include "pageanalysis/TdXmlSitemapImport.h"

#include "base/FormParts.h"
#include "base/MessageDialogs.h"
#include "util/UrlHelpers.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Also marks an untouched field: eventFilter clears the text only while it equals this.
const QString TdXmlSitemapImport::ExampleAddress = QStringLiteral("http://www.example.com/sitemap.xml");

TdXmlSitemapImport::TdXmlSitemapImport(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
    setObjectName(QStringLiteral("dlgXmlSitemapImport"));
    setWindowTitle(QStringLiteral("Import from Sitemap"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    lbLocation = new QLabel(QStringLiteral("URL of XML or AXD sitemap"), this);
    lbInstructions = FormParts::Note(
        QStringLiteral("Import the urls from your XML sitemap into the list of urls to analyze."), this);
    edSitemap = new QLineEdit(ExampleAddress, this);
    edSitemap->setMinimumWidth(380);
    // The filter sees clicks and keys before the line edit does, which eventFilter relies on.
    edSitemap->installEventFilter(this);
    cbDeleteExisting = new QCheckBox(QStringLiteral("Delete existing urls in list?"), this);
    cbScanMetaKeywords = new QCheckBox(QStringLiteral("Scan meta keywords?"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{lbLocation, edSitemap, lbInstructions, cbDeleteExisting,
                                                      cbScanMetaKeywords})
        layout->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnImportFromSitemap = new QPushButton(QStringLiteral("Import"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnImportFromSitemap);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnImportFromSitemap, &QPushButton::clicked, this, &TdXmlSitemapImport::Import);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QV_NAME_WIDGETS(lbLocation, lbInstructions, edSitemap, cbDeleteExisting, cbScanMetaKeywords,
                    btnImportFromSitemap, btnCancel);
}

// After acceptance this is the normalised address, since Import writes it back into the field.
QString TdXmlSitemapImport::Sitemap() const
{
    return edSitemap->text();
}

bool TdXmlSitemapImport::DeleteExisting() const
{
    return cbDeleteExisting->isChecked();
}

bool TdXmlSitemapImport::ScanMetaKeywords() const
{
    return cbScanMetaKeywords->isChecked();
}

bool TdXmlSitemapImport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edSitemap) {
        // The example address is there to show the form; a click makes room for the real one.
        if (event->type() == QEvent::MouseButtonPress && edSitemap->text() == ExampleAddress)
            edSitemap->clear();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The key press is swallowed here. Passed on, it could also make the dialog press
                // its default button, and Import would run a second time.
                Import();
                return true;
            }
        }
    }
    return TfBase::eventFilter(watched, event);
}

void TdXmlSitemapImport::Import()
{
    const QString address = NormalizeUrl(edSitemap->text());
    edSitemap->setText(address);
    // The tests look for the text anywhere and in exact case, so an address ending in
    // sitemap.xml?page=2 passes while one ending in sitemap.txt does not. On failure the dialog
    // stays open with the normalised text.
    if (address.isEmpty() || (!address.contains(QLatin1String(".xml")) && !address.contains(QLatin1String(".axd")))
        || !address.contains(QLatin1String("://"))) {
        ShowStopMessageCaption(QStringLiteral("Invalid Url"),
                               QStringLiteral("Invalid url used for a sitemap, please enter a sitemap including http://"));
        return;
    }
    accept();
}
