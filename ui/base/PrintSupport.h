#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// Printing of the project pages. With a system printer the user chooses it in
// the print dialog; without one the page is written as a PDF through Qt's own
// PDF writer, to a file chosen in the save dialog, so that a machine with no
// printer still gets its output. Both dialogs run through the dialog seam.
namespace PrintSupport {

// Paints the page's content onto a printer or a PDF; false when it failed.
using PaintJob = std::function<bool(QPagedPaintDevice& device)>;

enum class Outcome { Cancelled, Done, Failed };

// True when the system knows at least one printer.
bool HasPrinter();

// The page set-up a job starts from: the locale's paper (Letter in the US,
// A4 elsewhere), portrait, 15 mm margins.
QPageLayout DefaultLayout();

// The print dialog and the job on the chosen printer, or without a printer
// the PDF save dialog (suggesting `pdfName`) and the PDF. The caller shows
// its own message when the outcome is Failed.
Outcome Print(QWidget* parent, const QString& caption, const QString& pdfName, const PaintJob& paint,
              const QPageLayout& layout = DefaultLayout());

// The same after a print preview in which the user can turn the page; a
// preview closed without printing cancels.
Outcome PrintWithPreview(QWidget* parent, const QString& caption, const QString& pdfName, const PaintJob& paint);

// Writes the job as a PDF file; the file is replaced only when the whole
// document was written.
bool WritePdf(const QString& fileName, const QString& title, const PaintJob& paint,
              const QPageLayout& layout = DefaultLayout());

} // namespace PrintSupport
