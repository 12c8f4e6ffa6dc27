/*
 * Wraps the print dialog and rich-text printing, so a page supplies just a callback that draws on
 * the printer the user confirmed; PrintHtml can serve as that callback's body.
 */
#include "seproject/PrintSupport.h"

#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace PrintSupport {

bool HasPrinter()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

void ShowNoPrinterMessage()
{
    ShowStopMessageCaption(QStringLiteral("Error with your printer"),
                           QStringLiteral("There seems to be no installed/default printer on this system.<br><br> "
                                          "Please correct this and try again"));
}

bool PrintWithDialog(QWidget* parent, const QString& caption, const std::function<bool(QPrinter&)>& print)
{
    QPrinter printer(QPrinter::HighResolution);
    // The dialog writes the user's choices into this same printer object, which the callback then
    // receives.
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(caption);
    if (DialogSeam::Exec(dialog) != QDialog::Accepted)
        return false;
    return print(printer);
}

bool PrintHtml(QPrinter& printer, const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
    // print() returns nothing, so a failed job is read from the printer's state afterwards.
    return printer.printerState() != QPrinter::Error;
}

} // namespace PrintSupport
