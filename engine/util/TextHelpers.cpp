/*
 * Stateless text functions that leave their input text unchanged and return a new value; SplitText
 * alone delivers its result through a parameter, the list it refills. PunctuationToSpaces works
 * through ReplaceCharsWithSpace, and FormatPercent through SafeDivide. The one thing kept between
 * calls is a constant set of punctuation characters.
 */
#include "util/TextHelpers.h"

#include <QLocale>

QString StrRpl(const QString& text, const QVariantList& oldValues, const QVariantList& newValues)
{
    if (oldValues.size() != newValues.size())
        throw std::invalid_argument("Eepp. StrRpl length error");
    QString result = text;
    // Pairs run one after another over the same result, so their order matters: with a to b
    // followed by b to c, the text "a" ends as "c".
    for (qsizetype i = 0; i < oldValues.size(); ++i) {
        const QString before = oldValues.at(i).toString();
        if (before.isEmpty())
            continue; // an empty text occurs nowhere; replacing it would insert everywhere
        result.replace(before, newValues.at(i).toString(), Qt::CaseInsensitive);
    }
    return result;
}

QString RemoveText(const QString& what, const QString& text)
{
    if (what.isEmpty())
        return text;
    return QString(text).remove(what, Qt::CaseInsensitive);
}

QString AddTrailingChar(QChar ch, const QString& text)
{
    if (text.endsWith(ch))
        return text;
    return text + ch;
}

QString RemoveTrailingChar(QChar ch, const QString& text)
{
    if (text.endsWith(ch))
        return text.left(text.size() - 1);
    return text;
}

QString ReplaceCharsWithSpace(const QString& text, const QString& set)
{
    QString result = text;
    for (QChar& c : result) {
        // A character of code 256 or above stays even when the set contains it.
        if (c.unicode() < 256 && set.contains(c))
            c = QLatin1Char(' ');
    }
    return result;
}

QString PunctuationToSpaces(const QString& text)
{
    // Built on the first call and only read afterwards; C++ guarantees that a local static is
    // initialised once even when threads arrive together.
    static const QString punctuation = [] {
        QString s = QStringLiteral("\t\n\r");
        auto addRange = [&s](char16_t from, char16_t to) {
            for (char16_t c = from; c <= to; ++c)
                s += QChar(c);
        };
        addRange(33, 44);
        addRange(46, 47);
        addRange(58, 64);
        addRange(91, 95);
        addRange(123, 125);
        return s;
    }();
    return ReplaceCharsWithSpace(text, punctuation);
}

QString CapitalizeWords(const QString& text)
{
    QString result = text.trimmed();
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t c = result.at(i).unicode();
        // Only a space counts as a word break, so "don't-stop me" becomes "Don't-stop Me", and a
        // letter after a tab stays as it is.
        if (c >= u'a' && c <= u'z' && (i == 0 || result.at(i - 1) == QLatin1Char(' ')))
            result[i] = QChar(char16_t(c - u'a' + u'A'));
    }
    return result;
}

QString TruncateText(const QString& text, qsizetype n)
{
    // QString::left returns the whole text for a negative length, so this case has to be caught
    // first.
    if (n < 0)
        return QString();
    return text.size() > n ? text.left(n) : text;
}

QString DefaultIfEmpty(const QString& text, const QString& defaultText)
{
    return text.isEmpty() ? defaultText : text;
}

int CountChar(const QString& text, QChar ch)
{
    // A text of nothing but white space counts as empty even when ch is a space: "   " gives 0,
    // while "a b" gives 1.
    if (ch.isNull() || text.trimmed().isEmpty())
        return 0;
    const QChar folded = ch.toCaseFolded();
    int count = 0;
    for (const QChar c : text) {
        if (c.toCaseFolded() == folded)
            ++count;
    }
    return count;
}

int CountOccurrences(const QString& sub, const QString& text)
{
    if (sub.isEmpty() || text.isEmpty())
        return 0;
    // Counts by the length lost when sub is removed: "ab" in "abcab" leaves "c", so (5 - 1) / 2 =
    // 2. Text that only comes together through a removal is not counted, so "aabb" gives 1.
    const qsizetype removed = text.size() - QString(text).remove(sub, Qt::CaseSensitive).size();
    return static_cast<int>(removed / sub.size());
}

double SafeDivide(double a, double b)
{
    // Written as a positive test so that zero, negative values and NaN all fall through to 0.
    if (a > 0 && b > 0)
        return a / b;
    return 0;
}

QString FormatPercent(double a, double b)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(SafeDivide(a, b) * 100, 'g', 4) + QStringLiteral(" %");
}

QString BoolToText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

void SplitText(QChar delimiter, const QString& text, QStringList& list)
{
    list.clear();
    // The text ends at its first NUL character, as the delimited-text rules read it.
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype n = nul < 0 ? text.size() : nul;
    const char16_t delim = delimiter.unicode();
    // Reading at or past the end yields 0, so the look-ahead at p + 1 needs no bounds check and
    // the loops below stop there; isBlank excludes 0 for the same reason.
    auto at = [&](qsizetype i) -> char16_t { return i < n ? text.at(i).unicode() : char16_t(0); };
    auto isBlank = [](char16_t c) { return c >= 1 && c <= 32; };

    qsizetype p = 0;
    while (isBlank(at(p)))
        ++p;
    // Each pass reads one item, then the blanks and at most one delimiter after it. With a comma,
    // "a, b,,c," gives "a", "b", "", "c", "": the second of two adjacent commas is met as the
    // start of an item and yields an empty one.
    while (at(p) != 0) {
        QString item;
        if (at(p) == u'"') {
            ++p;
            // A missing closing quote lets the item run to the end of the text.
            while (at(p) != 0) {
                if (at(p) == u'"') {
                    if (at(p + 1) != u'"') {
                        ++p;
                        break;
                    }
                    // Steps over the first quote of a doubled pair so that the second is added to
                    // the item as an ordinary character.
                    ++p;
                }
                item += text.at(p);
                ++p;
            }
        } else {
            const qsizetype start = p;
            while (at(p) > 32 && at(p) != delim)
                ++p;
            item = text.mid(start, p - start);
        }
        list.append(item);
        while (isBlank(at(p)))
            ++p;
        if (at(p) != 0 && at(p) == delim) {
            // The outer loop ends at the end of the text, so the empty item after a final
            // delimiter has to be added here.
            if (at(p + 1) == 0)
                list.append(QString());
            do {
                ++p;
            } while (isBlank(at(p)));
        }
    }
}

QString JoinText(const QStringList& list, const QString& separator)
{
    return list.join(separator);
}

QString TrimControls(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 32)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 32)
        --end;
    // With nothing to trim the text itself is returned, which shares its data instead of copying
    // it.
    if (start == 0 && end == text.size())
        return text;
    return text.mid(start, end - start);
}
