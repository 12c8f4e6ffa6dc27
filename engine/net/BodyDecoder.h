#pragma once

#include <QByteArray>
#include <QString>

// Turns a fetched body into text. The character set is taken from a byte-order
// mark, then the Content-Type header, then a <meta> charset in the first bytes
// of the page; without any, UTF-8, or Windows-1252 when the bytes are not valid
// UTF-8. ISO-8859-1 and US-ASCII are read as Windows-1252, as browsers do.
namespace BodyDecoder {

QString decode(const QByteArray& body, const QByteArray& contentType);

// The charset parameter of a Content-Type value, lower-case; empty when none.
QByteArray charsetFromContentType(const QByteArray& contentType);
// The charset a page declares in a <meta> tag within its first 4096 bytes.
QByteArray charsetFromMeta(const QByteArray& body);

} // namespace BodyDecoder
