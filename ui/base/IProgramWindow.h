#pragma once

class QWidget;

// What the windows that serve the main window (the update dialog) need of
// it, without knowing the main window itself.
class IProgramWindow
{
public:
    virtual ~IProgramWindow() = default;
    virtual QWidget* ProgramWindow() = 0;
    // The close rule: false (with its message) while a page is busy.
    virtual bool CloseQuery() = 0;
    // True once a close query let the window close.
    virtual bool IsClosing() const = 0;
};
