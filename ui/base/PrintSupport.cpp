/*
 * Runs a paint job on a printer or into a PDF file. PrintWithPreview() shows the preview first and
 * passes the layout chosen there to Print(), which takes the print dialog when a printer exists
 * and otherwise asks for a file name and calls WritePdf(). The job sees just a paged paint device,
 * so the same painting code serves both ways.
 */
#include "base/PrintSupport.h"

#include "base/DialogFolders.h"
#include "base/DialogSeam.h"
#include "base/TdPrintPreview.h"

#include <QLineEdit>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace PrintSupport {

bool HasPrinter()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

QPageLayout DefaultLayout()
{
    // Only the US system gets Letter; a locale with the UK's imperial system gets A4.
    const QPageSize paper(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                      : QPageSize::A4);
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

Outcome Print(QWidget* parent, const QString& caption, const QString& pdfName, const PaintJob& paint,
              const QPageLayout& layout)
{
    if (HasPrinter()) {
        QPrinter printer(QPrinter::HighResolution);
        // Set before the dialog is built on this printer, so that the dialog starts from the
        // caller's paper and orientation.
        printer.setPageLayout(layout);
        printer.setDocName(caption);
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(caption);
        // "Print to file" would offer the process's working folder; it
        // offers the folder the user last chose instead.
        if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(DialogFolders::StartPath(pdfName));
        if (DialogSeam::Exec(dialog) != QDialog::Accepted)
            return Outcome::Cancelled;
        // The user may have chosen a PDF file in the dialog; its folder is then the one offered
        // next time.
        if (printer.outputFormat() == QPrinter::PdfFormat)
            DialogFolders::Remember(printer.outputFileName());
        // A job that reports success still counts as failed when the printer ended in its error
        // state.
        return paint(printer) && printer.printerState() != QPrinter::Error ? Outcome::Done : Outcome::Failed;
    }
    const QString fileName = DialogSeam::GetSaveFileName(parent, caption, pdfName,
                                                         QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf"));
    if (fileName.isEmpty())
        return Outcome::Cancelled;
    return WritePdf(fileName, caption, paint, layout) ? Outcome::Done : Outcome::Failed;
}

Outcome PrintWithPreview(QWidget* parent, const QString& caption, const QString& pdfName, const PaintJob& paint)
{
    TdPrintPreview preview(caption, paint, HasPrinter(), parent);
    if (DialogSeam::Exec(preview) != QDialog::Accepted)
        return Outcome::Cancelled;
    return Print(parent, caption, pdfName, paint, preview.Layout());
}

bool WritePdf(const QString& fileName, const QString& title, const PaintJob& paint, const QPageLayout& layout)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("The PDF \"%s\" could not be opened: %s", qUtf8Printable(fileName), qUtf8Printable(file.errorString()));
        return false;
    }
    {
        // The inner block ends the writer before commit(), so nothing can still write to the file
        // when it takes its final name.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quorvane"));
        writer.setResolution(300);
        writer.setPageLayout(layout);
        if (!paint(writer)) {
            qWarning("The PDF \"%s\" could not be drawn", qUtf8Printable(fileName));
            // Leaving without commit() makes QSaveFile drop what was written, and an existing file
            // of that name stays as it was.
            return false;
        }
    }
    if (!file.commit()) {
        qWarning("The PDF \"%s\" could not be written: %s", qUtf8Printable(fileName), qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace PrintSupport
