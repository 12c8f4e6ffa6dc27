#pragma once

#include <QByteArray>
#include <QString>

// application/x-www-form-urlencoded encoding of one form name or value:
// A-Z a-z 0-9 - . _ * are kept, a space becomes '+', every other byte of the
// UTF-8 form becomes %XX, so '+', '&' and '=' inside a value arrive intact.
QByteArray FormEncode(const QString& text);
