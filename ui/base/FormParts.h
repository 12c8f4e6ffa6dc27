#pragma once

#include <QString>

#include <initializer_list>

class QAction;
class QObject;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Small pieces the settings and dialog windows are built from.
namespace FormParts {

// A word-wrapped explanatory text.
QLabel* Note(const QString& text, QWidget* parent);

// A titled group whose first line is `note` (none when empty); `layout`
// receives the group's layout for the controls that follow.
QGroupBox* Group(const QString& title, const QString& note, QWidget* parent, QVBoxLayout** layout);

// A button that runs `action`, captioned like it, and enabled while it is.
QPushButton* ActionButton(QAction* action, const QString& objectName, QWidget* parent);

// A widget shown only while it applies (a list's Save button) keeps its
// room while hidden, so that what stands beside it stays put when it comes
// and goes.
void KeepRoomWhenHidden(QWidget* widget);

// Makes `page` a page whose content scrolls when the window is lower or
// narrower than the content needs, so no field is ever squeezed below its
// own minimum. Returns the layout the content goes into.
QVBoxLayout* ScrollingPage(QWidget* page);

// Gives each object the name in the same place of the comma-separated
// `names` (see QV_NAME_WIDGETS).
void NameWidgets(const char* names, std::initializer_list<QObject*> widgets);

} // namespace FormParts

// Names a form's member widgets after their members, so that tests find them
// by object name: QV_NAME_WIDGETS(btnOK, btnCancel);
#define QV_NAME_WIDGETS(...) FormParts::NameWidgets(#__VA_ARGS__, {__VA_ARGS__})
