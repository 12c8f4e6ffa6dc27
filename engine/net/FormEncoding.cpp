/*
 * Encodes the UTF-8 bytes of a text one by one.
 */
#include "net/FormEncoding.h"

QByteArray FormEncode(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char b : utf8) {
        // Unsigned, so that the shift and mask below give indexes from 0 to 15: "é" is C3 A9 and
        // becomes %C3%A9.
        const auto c = static_cast<unsigned char>(b);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '*') {
            out += b;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}
