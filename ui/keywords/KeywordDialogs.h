#pragma once

#include <QString>

class QWidget;

// The keyword pages' questions to the user that are not messages, all
// through the dialog seam.
namespace KeywordDialogs {

// An existing file chosen to open; empty when cancelled.
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter);

// A number asked for with an input box. False when the box is cancelled or
// the answer holds no digit; otherwise `number` is the answer's digits.
bool AskNumber(QWidget* parent, const QString& caption, const QString& prompt, const QString& defaultText,
               qint64& number);

} // namespace KeywordDialogs
