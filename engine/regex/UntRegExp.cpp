/*
 * Runs a pattern over a text in one call and returns a yes or no, a count, captured text or a
 * replaced text. The matching helpers rest on Match returning -1 when nothing is found and on
 * MatchNext going on from the current match. RegExReplace hands its object to RegExReplaceWith,
 * and ExtractNumber in turn goes through RegExReplace.
 */
#include "regex/UntRegExp.h"

#include "regex/DIRegExCustom.h"

#include <limits>

bool RegExMatches(const QString& pattern, const QString& text)
{
    TDIRegExCustom re(pattern);
    re.SetSubjectString(text);
    return re.Match() >= 0;
}

int RegExCount(const QString& pattern, const QString& text)
{
    TDIRegExCustom re(pattern);
    re.SetSubjectString(text);
    int count = 0;
    for (int r = re.Match(); r >= 0; r = re.MatchNext())
        ++count;
    return count;
}

// An empty result does not prove that there was no match: the group may have taken no part or
// matched nothing.
QString RegExFirstGroup(const QString& pattern, const QString& text, int group)
{
    TDIRegExCustom re(pattern);
    re.SetSubjectString(text);
    return re.Match() >= 0 ? re.GetSubString(group) : QString();
}

QString RegExLastMatch(const QString& pattern, const QString& text)
{
    TDIRegExCustom re(pattern);
    re.SetSubjectString(text);
    QString last;
    for (int r = re.Match(); r >= 0; r = re.MatchNext())
        last = re.MatchedString();
    return last;
}

// Each match adds one entry, an empty string when the group took no part, so lists gathered for
// different groups of one pattern stay aligned.
void RegExAllMatches(const QString& pattern, const QString& text, int group, QStringList& list)
{
    TDIRegExCustom re(pattern);
    re.SetSubjectString(text);
    for (int r = re.Match(); r >= 0; r = re.MatchNext())
        list.append(re.GetSubString(group));
}

QString RegExReplace(const QString& pattern, const QString& replacement, const QString& text)
{
    TDIRegExCustom re(pattern);
    return RegExReplaceWith(pattern, replacement, text, re);
}

QString RegExReplaceWith(const QString& pattern, const QString& replacement, const QString& text,
                         TDIRegExCustom& object)
{
    object.SetMatchPatternString(pattern);
    object.SetSubjectString(text);
    return object.Replace(replacement);
}

QString RegExQuote(const QString& text)
{
    QString result;
    result.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // Letters and digits must stay bare, since a backslash can give them a meaning: \d is a
        // digit, \1 a back-reference. The text a.b becomes a\.b instead.
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                           || u == u' ';
        if (!plain)
            result += QLatin1Char('\\');
        result += text.at(i);
        // A character outside the basic plane is one character to the pattern:
        // its escape goes before the pair, never between the halves.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            result += text.at(++i);
    }
    return result;
}

int ExtractNumber(const QString& text)
{
    // Digits on both sides of a gap join up: "1 234 pcs" gives 1234.
    const QString digits = RegExReplace(QStringLiteral("([^0-9]{1,})"), QString(), text);
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    // Only digits are left here, so a failed conversion means a number beyond 64 bits; that and
    // 2147483648 both end at INT_MAX.
    if (!ok || value > static_cast<qulonglong>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

bool IsDomain(const QString& text)
{
    // The same answer as matching "(.+?)*\.(.+)*", without the nested
    // quantifiers that can exhaust the engine on long input.
    return text.contains(QLatin1Char('.'));
}
