#pragma once

#include <QString>

// Hashes and encodings. Characters outside ASCII are written as the
// percent-escaped bytes of their UTF-8 form by every percent encoding.

// SHA-1 of the text's UTF-8 bytes as 40 upper-case hexadecimal digits.
QString SHA1Hash(const QString& text);

// Base64 (standard alphabet, "=" padding, no line breaks) of the text as
// 8-bit bytes: a character below 256 is that byte, any other "?".
QString Base64Encode(const QString& text);

// Keeps & - . / 0-9 : ; = ? A-Z _ a-z; everything else becomes %XX.
QString PercentEncode(const QString& text);

// Query-text encoding: a space is "%20" before the first "?" and "+" after
// it; - . 0-9 A-Z _ a-z and "?" are kept; everything else becomes %XX
// ("a b?c d&e" -> "a%20b?c+d%26e").
QString UrlEncode(const QString& text);

// Parameter encoding of form values and query placeholders: characters of
// code 32 or below, outside ASCII, or one of * # % < > [ ] and space become
// %XX; everything else, & + = ? / : included, is kept ("a b&c" -> "a%20b&c").
QString ParamsEncode(const QString& text);
