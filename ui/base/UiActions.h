#pragma once

#include <QString>

class QAction;
class QPushButton;
class QWidget;

// Named actions of a page or dialog and the buttons that run them.
namespace UiActions {

// A new action owned by (and added to) `owner`, named "aSomething".
QAction* Make(QWidget* owner, const QString& text, const char* name);
// A push button named after the action ("btnSomething") that runs it and
// follows its text and enabled state.
QPushButton* Button(QAction* action, QWidget* parent);

} // namespace UiActions
