/*
 * Tests keywords against a search text, either as one phrase or word by word. MatchesAllWords
 * splits the search text and puts each word through MatchesPhrase, so both share its rules on
 * letter case and word boundaries.
 */
#include "keywords/KeywordMatch.h"

#include "util/TextHelpers.h"

#include <QStringList>

namespace {

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

} // namespace

namespace KeywordMatch {

int MatchesPhrase(const QString& search, const QString& keyword)
{
    if (search.isEmpty())
        return 0;
    const QString needle = search.toLower();
    const QString hay = keyword.toLower();
    const qsizetype at = hay.indexOf(needle);
    if (at < 0)
        return 0;
    // "car" in "red car" is found at index 4 and returns 5. In "scar car" the first hit follows an
    // "s", so the result is 0 although a free-standing "car" comes later.
    if (at > 0 && isAsciiLetter(hay.at(at - 1)))
        return 0;
    const qsizetype after = at + needle.size();
    if (after < hay.size() && isAsciiLetter(hay.at(after)))
        return 0;
    return static_cast<int>(at) + 1;
}

bool MatchesAllWords(const QString& search, const QString& keyword)
{
    QStringList words;
    SplitText(QLatin1Char(' '), search, words);
    for (const QString& word : words) {
        // Two blanks in a row give an empty item, which is no word to look for.
        if (!word.isEmpty() && MatchesPhrase(word, keyword) == 0)
            return false;
    }
    return true;
}

} // namespace KeywordMatch
