#pragma once

#include <QString>

#include <functional>

class QUrl;

// Hands a web address (http/https) or one of the program's own files to the
// desktop (browser, default application). Anything else is refused.
namespace DesktopOpen {

// True when the target was handed over.
bool Open(const QString& target);

// An http or https address with a host: the only kind of address the windows
// hand to the desktop browser.
bool IsWebAddress(const QUrl& url);

// Test seam: receives what would be opened instead of the desktop.
void SetHandler(std::function<void(const QString& target)> handler);

} // namespace DesktopOpen
