/*
 * Turns reply bytes into text by trying one source of the charset after another until one can be
 * used. decode() lets a byte-order mark decide at once; otherwise a label from the header, then
 * one from the page, passes through normalizeLabel(), classify() and decodeAs(). decodeAs()
 * reports through its `known` flag whether the label could be used, so a missing or unsupported
 * name hands over to the next source instead of failing. The last resort judges the bytes
 * themselves, so the caller gets text even from malformed input.
 */
#include "net/BodyDecoder.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <iconv.h>

#include <cerrno>

namespace BodyDecoder {

namespace {

// Bytes 0x80..0x9F of Windows-1252; the five bytes the code page leaves
// undefined map to the C1 control of the same number, as browsers do.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Unknown means that no label was given; Other is a label not listed in classify(), which iconv
// may or may not support.
enum class Charset { Unknown, Utf8, Utf16Le, Utf16Be, Windows1252, Other };

QString decodeWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (const char b : bytes) {
        // Plain char may be signed, so the cast is needed for the range test and the table index.
        // Byte 0x93 takes entry 0x13 and becomes U+201C; 0xE9 lies outside the table and becomes
        // U+00E9 directly.
        const unsigned char c = static_cast<unsigned char>(b);
        *dst++ = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
    return out;
}

// UTF-8 when the bytes are valid UTF-8, else Windows-1252; the bytes are
// read once, not checked first and then decoded again.
QString decodeUtf8OrWindows1252(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // hasError() has a meaning only after decode() has run. The bytes E9 74 E9 are not valid
    // UTF-8, so they are decoded again as Windows-1252 and give "été".
    return decoder.hasError() ? decodeWindows1252(bytes) : text;
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    QStringDecoder decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE);
    return decoder.decode(bytes);
}

// Any other charset the C library knows; bad sequences become U+FFFD.
bool decodeWithIconv(QByteArrayView bytes, const QByteArray& charset, QString* out)
{
    iconv_t cd = iconv_open("UTF-8", charset.constData());
    // The C library does not know this name; false lets decode() go on to the next source.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray utf8;
    utf8.reserve(bytes.size() * 2);
    char buffer[4096];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Appended before the return code is looked at, because iconv may have converted part of
        // the input before it stopped.
        utf8.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1))
            continue;
        // The output buffer is full: `in` and `inLeft` already stand past the converted bytes, so
        // the next round goes on from there with an empty buffer.
        if (errno == E2BIG)
            continue;
        utf8.append("\xEF\xBF\xBD");
        if (errno == EINVAL)
            break; // incomplete sequence at the end
        ++in;      // EILSEQ: skip the offending byte
        --inLeft;
    }
    iconv_close(cd);
    *out = QString::fromUtf8(utf8);
    return true;
}

// Expects a label already normalized, as the comparisons are exact. UTF-16 without a stated byte
// order is taken as little-endian.
Charset classify(const QByteArray& label)
{
    if (label.isEmpty())
        return Charset::Unknown;
    if (label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8")
        return Charset::Utf8;
    if (label == "utf-16" || label == "utf-16le" || label == "unicode")
        return Charset::Utf16Le;
    if (label == "utf-16be")
        return Charset::Utf16Be;
    static const char* const latin[] = {"windows-1252", "cp1252", "x-cp1252", "iso-8859-1",
                                        "iso8859-1", "iso_8859-1", "latin1", "l1", "cp819",
                                        "ibm819", "us-ascii", "ascii", "iso-ir-100", "csisolatin1"};
    for (const char* name : latin)
        if (label == name)
            return Charset::Windows1252;
    return Charset::Other;
}

QByteArray normalizeLabel(QByteArray label)
{
    label = label.trimmed().toLower();
    while (!label.isEmpty() && (label.front() == '"' || label.front() == '\''))
        label.remove(0, 1);
    while (!label.isEmpty() && (label.back() == '"' || label.back() == '\''))
        label.chop(1);
    // Trimmed a second time for blanks inside the quotes: "\" UTF-8 \"" ends up as "utf-8".
    return label.trimmed();
}

QString decodeAs(Charset charset, const QByteArray& label, QByteArrayView bytes, bool* known)
{
    *known = true;
    switch (charset) {
    case Charset::Utf8:
        return QString::fromUtf8(bytes);
    case Charset::Utf16Le:
        return decodeUtf16(bytes, false);
    case Charset::Utf16Be:
        return decodeUtf16(bytes, true);
    case Charset::Windows1252:
        return decodeWindows1252(bytes);
    case Charset::Other: {
        QString text;
        if (decodeWithIconv(bytes, label, &text))
            return text;
        break;
    }
    case Charset::Unknown:
        break;
    }
    *known = false;
    return {};
}

} // namespace

QByteArray charsetFromContentType(const QByteArray& contentType)
{
    // The value is either a quoted string or runs to the next semicolon or blank: `text/html;
    // Charset="ISO-8859-1"` yields iso-8859-1, which classify() then maps to Windows-1252.
    static const QRegularExpression charset(QStringLiteral(";\\s*charset\\s*=\\s*(\"[^\"]*\"|[^;\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charset.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? normalizeLabel(m.captured(1).toLatin1()) : QByteArray();
}

QByteArray charsetFromMeta(const QByteArray& body)
{
    static const QRegularExpression meta(
        QStringLiteral("<meta[^>]*?charset\\s*=\\s*[\"']?\\s*([a-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression xmlDeclaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([a-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns each byte into one character, so the patterns can search the page before its
    // charset is known.
    const QString head = QString::fromLatin1(body.left(4096));
    // An XML declaration has to open the page, apart from white space, and wins over a <meta> tag.
    QRegularExpressionMatch m = xmlDeclaration.match(head);
    if (!m.hasMatch())
        m = meta.match(head);
    if (!m.hasMatch())
        return {};
    QByteArray label = normalizeLabel(m.captured(1).toLatin1());
    // A page that could be read to find its own <meta> is not UTF-16.
    if (label.startsWith("utf-16"))
        label = "utf-8";
    return label;
}

QString decode(const QByteArray& body, const QByteArray& contentType)
{
    if (body.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(body).sliced(3));
    // The mark is cut off before decoding and outranks the header: FF FE 41 00 gives "A" whatever
    // Content-Type says.
    if (body.startsWith("\xFF\xFE"))
        return decodeUtf16(QByteArrayView(body).sliced(2), false);
    if (body.startsWith("\xFE\xFF"))
        return decodeUtf16(QByteArrayView(body).sliced(2), true);

    bool known = false;
    const QByteArray declared = charsetFromContentType(contentType);
    QString text = decodeAs(classify(declared), declared, body, &known);
    if (known)
        return text;
    const QByteArray inPage = charsetFromMeta(body);
    text = decodeAs(classify(inPage), inPage, body, &known);
    if (known)
        return text;
    return decodeUtf8OrWindows1252(body);
}

} // namespace BodyDecoder
