/*
 * Checks how the bytes of a fetched page become text. The decoder is given the body and the
 * Content-Type header, and the cases fix which source of the charset wins: a byte order mark comes
 * before the header, the header before a declaration in the page, and with none of these the bytes
 * themselves decide. The same short text is encoded in several ways, so most cases must end in one
 * identical string. The last test looks at the two label readers on their own.
 */
#include "net/BodyDecoder.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// "Café – €5" in a few encodings.
const QString kText = QStringLiteral("Caf\u00e9 \u2013 \u20ac5");
const QByteArray kUtf8 = kText.toUtf8();
// The literal is split before the 5 because a hex escape takes in every hex digit that follows,
// and "\x805" would be read as one oversized character.
const QByteArray kCp1252 = QByteArray("Caf\xe9 \x96 \x80" "5");

} // namespace

TEST(BodyDecoder, PicksTheCharsetFromHeaderThenPageThenBytes)
{
    struct Case
    {
        const char* name;
        QByteArray body;
        QByteArray contentType;
        QString expected;
    };
    const QByteArray metaLatin = "<meta charset=\"windows-1252\">" + kCp1252;
    // Bytes 0x96 and 0x80 are control codes in true ISO-8859-1. The dash and the euro sign are
    // expected here, so that label has to be decoded as windows-1252.
    const QByteArray httpEquiv =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">" + kCp1252;
    // Where two sources disagree, the body fits only the one that must win: UTF-8 bytes under a
    // windows-1252 label would come out garbled if the label were believed. In the byte order mark
    // case the mark itself must also be gone from the text.
    const Case cases[] = {
        {"header utf-8", kUtf8, "text/html; charset=UTF-8", kText},
        {"header windows-1252", kCp1252, "text/html; charset=windows-1252", kText},
        {"header quoted latin1 label read as 1252", kCp1252, "text/html; charset=\"iso-8859-1\"", kText},
        {"meta charset", metaLatin, "text/html", QStringLiteral("<meta charset=\"windows-1252\">") + kText},
        {"meta http-equiv", httpEquiv, "",
         QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">") + kText},
        {"header wins over meta", "<meta charset=\"windows-1252\">" + kUtf8, "text/html; charset=utf-8",
         QStringLiteral("<meta charset=\"windows-1252\">") + kText},
        {"undeclared valid utf-8", kUtf8, "text/html", kText},
        {"undeclared invalid utf-8 falls back to 1252", kCp1252, "text/html", kText},
        {"unknown label falls back to the bytes", kCp1252, "text/html; charset=no-such-set", kText},
        {"utf-8 bom", "\xEF\xBB\xBF" + kUtf8, "text/html; charset=windows-1252", kText},
        {"koi8-r through iconv", QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4"), "text/plain; charset=KOI8-R",
         QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")},
        {"xml declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>" + kCp1252 + "</a>", "text/xml",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>") + kText + QStringLiteral("</a>")},
        {"empty", QByteArray(), "text/html", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BodyDecoder::decode(c.body, c.contentType), c.expected) << c.name;
}

TEST(BodyDecoder, Utf16WithByteOrderMark)
{
    // The length is passed explicitly, and each character follows with its low byte first: U+20AC
    // is appended as AC 20.
    QByteArray le("\xFF\xFE", 2);
    for (const QChar ch : kText) {
        le.append(char(ch.unicode() & 0xFF));
        le.append(char(ch.unicode() >> 8));
    }
    EXPECT_EQ(BodyDecoder::decode(le, "text/html"), kText);
}

TEST(BodyDecoder, Windows1252UndefinedBytesStayDistinct)
{
    // 0x81 has no character in the code page; it must not vanish or merge.
    const QString text = BodyDecoder::decode(QByteArray("a\x81z\xff"), "text/plain; charset=windows-1252");
    // Byte 0x81 becomes U+0081, the code point of the same number, while 0xFF is an ordinary
    // letter in this code page.
    EXPECT_EQ(text, QString(QStringLiteral("a\u0081z\u00ff")));
}

TEST(BodyDecoder, SavedPageWithMetaCharset)
{
    // The header names no charset, so the page's own bytes must settle it. The euro sign and curly
    // quotes would be lost in strict Latin-1.
    QFile page(QStringLiteral(QV_FIXTURES_DIR "/net/latin1.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = BodyDecoder::decode(page.readAll(), "text/html");
    EXPECT_TRUE(text.contains(QStringLiteral("<title>Caf\u00e9 \u20ac</title>")));
    EXPECT_TRUE(text.contains(QStringLiteral("na\u00efve \u201cquoted\u201d")));
}

TEST(BodyDecoder, CharsetLabels)
{
    // Spaces around the equals sign, single quotes and letter case in the header are all
    // tolerated, and the label comes back in lower case.
    EXPECT_EQ(BodyDecoder::charsetFromContentType("text/html; Charset = 'UTF-8' "), QByteArray("utf-8"));
    EXPECT_EQ(BodyDecoder::charsetFromContentType("text/html"), QByteArray());
    EXPECT_EQ(BodyDecoder::charsetFromMeta("<META content='text/html; charset=Shift_JIS'>"), QByteArray("shift_jis"));
    // A page readable as ASCII cannot really be UTF-16, whatever it claims.
    EXPECT_EQ(BodyDecoder::charsetFromMeta("<meta charset=utf-16>"), QByteArray("utf-8"));
    // Only the start of a page is searched for a declaration. After 5000 spaces this one lies
    // beyond that part, so no label is found.
    const QByteArray late = QByteArray(5000, ' ') + "<meta charset=koi8-r>";
    EXPECT_EQ(BodyDecoder::charsetFromMeta(late), QByteArray());
}
