#include "util/Encoding.h"

#include <QCryptographicHash>

namespace {

void appendEscapedBytes(QString& out, QStringView character)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char byte : character.toUtf8()) {
        const auto b = static_cast<unsigned char>(byte);
        out += QLatin1Char('%');
        out += QLatin1Char(hex[b >> 4]);
        out += QLatin1Char(hex[b & 0x0F]);
    }
}

bool isAsciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Walks Text one character (code point) at a time; Keep decides for a
// character of the basic plane whether it stays as it is, Special may write
// something of its own for it (returns true when it did). Everything else is
// written as the escaped bytes of its UTF-8 form.
template <typename Keep, typename Special>
QString encode(const QString& text, Keep keep, Special special)
{
    QString out;
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        qsizetype len = 1;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            len = 2;
        if (len == 1 && special(c.unicode(), out))
            continue;
        if (len == 1 && keep(c.unicode()))
            out += c;
        else
            appendEscapedBytes(out, QStringView(text).mid(i, len));
        i += len - 1;
    }
    return out;
}

auto noSpecial = [](char16_t, QString&) { return false; };

} // namespace

QString SHA1Hash(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

QString Base64Encode(const QString& text)
{
    // toLatin1 writes '?' for a character it cannot map.
    return QString::fromLatin1(text.toLatin1().toBase64());
}

QString PercentEncode(const QString& text)
{
    return encode(
        text,
        [](char16_t c) {
            return isAsciiAlnum(c) || c == u'&' || c == u'-' || c == u'.' || c == u'/' || c == u':' || c == u';'
                   || c == u'=' || c == u'?' || c == u'_';
        },
        noSpecial);
}

QString UrlEncode(const QString& text)
{
    bool afterQuestionMark = false;
    return encode(
        text, [](char16_t c) { return isAsciiAlnum(c) || c == u'-' || c == u'.' || c == u'_' || c == u'?'; },
        [&afterQuestionMark](char16_t c, QString& out) {
            if (c == u' ') {
                out += afterQuestionMark ? QStringLiteral("+") : QStringLiteral("%20");
                return true;
            }
            if (c == u'?')
                afterQuestionMark = true;
            return false;
        });
}

QString ParamsEncode(const QString& text)
{
    return encode(
        text,
        [](char16_t c) {
            return c > 32 && c < 128 && c != u'*' && c != u'#' && c != u'%' && c != u'<' && c != u'>'
                   && c != u'[' && c != u']';
        },
        noSpecial);
}
