/*
 * Turns page markup into plain, evenly spaced words in three separate steps: tags become spaces,
 * characters outside a small set become spaces, and runs of blanks shrink to one. The routines
 * share no state and do not call each other, so the caller decides their order. Capitals are not
 * in the kept set, so text has to be lower-cased before KeepWordChars or they are lost.
 */
#include "analysis/PageText.h"

#include "util/TextHelpers.h"

// Pages run to megabytes: each routine writes its result in one pass into
// storage sized up front.

QString StripTags(const QString& text)
{
    QString result;
    // Only a hint: an unclosed tag adds a space per "<" and may outgrow it, and append then
    // reallocates. "one<b>two" gives "one two", "a<b" gives "a <b".
    result.reserve(text.size() + 16);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype open = text.indexOf(u'<', i);
        if (open < 0) {
            result.append(QStringView(text).mid(i));
            break;
        }
        result.append(QStringView(text).mid(i, open - i));
        result.append(u' ');
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0) {
            // No end to this tag: the rest stays, every "<" still with its space.
            result.append(u'<');
            for (qsizetype j = open + 1; j < n; ++j) {
                if (text.at(j) == u'<')
                    result.append(u' ');
                result.append(text.at(j));
            }
            break;
        }
        i = close + 1;
    }
    return TrimControls(result);
}

QString KeepWordChars(const QString& text)
{
    // No character yields more than one, so the input's size is enough; truncate drops the
    // unwritten tail. "don't a+b" gives "dont a b".
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    qsizetype written = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\'')
            continue;
        const bool keep = u == u'-' || u == u'.' || u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z');
        out[written++] = keep ? c : QChar(u' ');
    }
    result.truncate(written);
    return result;
}

QString CollapseSpaces(const QString& text)
{
    // The two extra places are for the closing CR LF when nothing was collapsed.
    QString result(text.size() + 2, Qt::Uninitialized);
    QChar* out = result.data();
    qsizetype written = 0;
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u' ') {
            if (written == 0 || out[written - 1] != u' ')
                out[written++] = u' ';
        } else {
            out[written++] = c;
        }
    }
    while (written > 1 && out[written - 1] == u' ')
        --written;
    if (written > 0) {
        out[written++] = u'\r';
        out[written++] = u'\n';
    }
    result.truncate(written);
    return result;
}
