#pragma once

#include <QString>

class QWidget;

// The small prompts of the page-analysis windows, all through the dialog seam.
namespace PageDialogs {

// An input box; false when cancelled.
bool InputText(QWidget* parent, const QString& caption, const QString& prompt, QString& text);

// An open-file chooser starting in the home folder; empty when cancelled.
QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter);

// A save-file chooser starting in the home folder; empty when cancelled.
QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName, const QString& filter,
                     const QString& suffix);

} // namespace PageDialogs
