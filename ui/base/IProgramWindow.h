#pragma once

#include <functional>

class QWidget;

// What the windows that serve the main window (the update dialog) need of
// it, without knowing the main window itself.
class IProgramWindow
{
public:
    virtual ~IProgramWindow() = default;
    virtual QWidget* ProgramWindow() = 0;
    // The close rule. `proceed` runs once the program may end: at once when
    // nothing stands in the way, or once the scheduled checks the user chose
    // to stop have ended; never while a page refuses or the user keeps the
    // program open.
    virtual void QueryClose(const std::function<void()>& proceed) = 0;
    // True once a close query let the window close.
    virtual bool IsClosing() const = 0;
};
