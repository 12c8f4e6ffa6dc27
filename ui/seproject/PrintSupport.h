#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// Printing of the project pages: the printer check, the print dialog (through
// the dialog seam) and the job, each failure with the page's own message.
namespace PrintSupport {

// True when the system knows at least one printer.
bool HasPrinter();
// The shared "no printer" message.
void ShowNoPrinterMessage();

// Shows the print dialog; when confirmed runs `print` on the chosen printer.
// `print` returns false when the job failed. Returns false when cancelled or failed.
bool PrintWithDialog(QWidget* parent, const QString& caption, const std::function<bool(QPrinter&)>& print);

// Prints an HTML document (tables of results) onto the printer.
bool PrintHtml(QPrinter& printer, const QString& html);

} // namespace PrintSupport
