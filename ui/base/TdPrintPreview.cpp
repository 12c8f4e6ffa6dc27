/*
 * Shows the pages drawn by the caller's paint job and lets the user turn them. m_printer is the
 * state shared by all steps: the preview widget draws through it and changes its orientation, and
 * Layout() reads the result back. Each refresh emits paintRequested, which runs m_paint, and then
 * previewChanged, which updates the page count. The connections therefore have to be in place
 * before the first updatePreview().
 */
#include "base/TdPrintPreview.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TdPrintPreview::TdPrintPreview(const QString& caption, PrintSupport::PaintJob paint, bool hasPrinter,
                               QWidget* parent)
    : TfBase(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_paint(std::move(paint))
{
    FormCreate();
    setObjectName(QStringLiteral("TdPrintPreview"));
    setWindowTitle(caption);
    // Without a system printer the preview lays the pages out as the PDF will.
    if (!hasPrinter)
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setPageLayout(PrintSupport::DefaultLayout());

    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Creates a button and appends it to the bar at once, so the order of the calls is the order
    // on screen.
    auto button = [this, bar](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b);
        return b;
    };
    btnPortrait = button(QStringLiteral("&Portrait"), "btnPortrait");
    btnLandscape = button(QStringLiteral("&Landscape"), "btnLandscape");
    // A button group is exclusive by default: checking one orientation releases the other, and a
    // click on the checked one leaves it checked.
    auto* orientation = new QButtonGroup(this);
    for (QPushButton* b : {btnPortrait, btnLandscape}) {
        b->setCheckable(true);
        orientation->addButton(b);
    }
    btnPortrait->setChecked(true);
    QPushButton* zoomIn = button(QStringLiteral("Zoom &In"), "btnZoomIn");
    QPushButton* zoomOut = button(QStringLiteral("Zoom &Out"), "btnZoomOut");
    QPushButton* fitWidth = button(QStringLiteral("&Fit Width"), "btnFitWidth");
    bar->addStretch(1);
    lbPages = new QLabel(this);
    lbPages->setObjectName(QStringLiteral("lbPages"));
    bar->addWidget(lbPages);
    outer->addLayout(bar);

    pvPages = new QPrintPreviewWidget(m_printer.get(), this);
    pvPages->setObjectName(QStringLiteral("pvPages"));
    outer->addWidget(pvPages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(hasPrinter ? QStringLiteral("&Print...") : QStringLiteral("&Save as PDF..."), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);

    connect(pvPages, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        // A failed paint job leaves only a warning in the log; the dialog stays open.
        if (!m_paint(*printer))
            qWarning("The print preview could not be drawn");
    });
    // The label follows every new layout of the pages, so SetOrientation() need not update it.
    connect(pvPages, &QPrintPreviewWidget::previewChanged, this, &TdPrintPreview::ShowPageCount);
    connect(btnPortrait, &QPushButton::clicked, this, [this] { SetOrientation(QPageLayout::Portrait); });
    connect(btnLandscape, &QPushButton::clicked, this, [this] { SetOrientation(QPageLayout::Landscape); });
    // The lambda drops the checked flag that clicked() carries; connected directly, the flag would
    // be taken as the zoom factor.
    connect(zoomIn, &QPushButton::clicked, pvPages, [this] { pvPages->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, pvPages, [this] { pvPages->zoomOut(); });
    connect(fitWidth, &QPushButton::clicked, pvPages, &QPrintPreviewWidget::fitToWidth);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The pages are laid out now, so that the count is right before the
    // dialog is first shown.
    pvPages->updatePreview();
    resize(900, 680);
}

// Defined here because unique_ptr needs the complete QPrinter to delete it, and the header only
// declares that class.
TdPrintPreview::~TdPrintPreview() = default;

QPageLayout TdPrintPreview::Layout() const
{
    return m_printer->pageLayout();
}

int TdPrintPreview::PageCount() const
{
    return pvPages->pageCount();
}

void TdPrintPreview::SetOrientation(QPageLayout::Orientation orientation)
{
    // This writes the orientation into m_printer, where Layout() finds it. The pages are then
    // painted again, as their number may change with the shape of the page.
    pvPages->setOrientation(orientation);
    pvPages->updatePreview();
}

void TdPrintPreview::ShowPageCount()
{
    // Only 1 takes the singular, so an empty preview reads "0 pages".
    const int pages = pvPages->pageCount();
    lbPages->setText(pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages));
}
