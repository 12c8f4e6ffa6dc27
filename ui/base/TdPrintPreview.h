#pragma once

#include "base/TfBase.h"
#include "base/PrintSupport.h"

#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// The print preview of a page: the pages as they will come out, zoom, and
// portrait or landscape. It prints nothing itself: "Print..." (or "Save as
// PDF..." when the system has no printer) closes it with OK and the caller
// goes on to the print or save dialog with the page set-up chosen here.
class TdPrintPreview : public TfBase
{
    Q_OBJECT
public:
    TdPrintPreview(const QString& caption, PrintSupport::PaintJob paint, bool hasPrinter, QWidget* parent = nullptr);
    ~TdPrintPreview() override;

    // The page set-up the user chose.
    QPageLayout Layout() const;
    int PageCount() const;

private:
    void SetOrientation(QPageLayout::Orientation orientation);
    void ShowPageCount();

    std::unique_ptr<QPrinter> m_printer;
    PrintSupport::PaintJob m_paint;
    QPrintPreviewWidget* pvPages = nullptr;
    QPushButton* btnPortrait = nullptr;
    QPushButton* btnLandscape = nullptr;
    QLabel* lbPages = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
