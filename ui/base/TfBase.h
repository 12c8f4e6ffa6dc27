#pragma once

#include <QDialog>

// The base of the program's dialogs. Windows are laid out at 96 dpi and Qt
// scales them to the screen itself, so the base only gives every window the
// program's icon. The main window shares the same step through ApplyBase().
class TfBase : public QDialog
{
    Q_OBJECT
public:
    explicit TfBase(QWidget* parent = nullptr);

    static void ApplyBase(QWidget& window);

protected:
    // Every derived window calls it first when it builds itself.
    void FormCreate();
    // Takes the window's final size before it is placed over its owner and
    // shown: it is placed once, and never resizes from its corner after.
    void showEvent(QShowEvent* event) override;
};
