#include "regex/DIRegExCustom.h"

#include "regex/PatternCache.h"

namespace {

QRegularExpression::PatternOptions toQtOptions(unsigned options)
{
    QRegularExpression::PatternOptions result = QRegularExpression::NoPatternOption;
    if (options & TDIRegExCustom::coCaseless)
        result |= QRegularExpression::CaseInsensitiveOption;
    if (options & TDIRegExCustom::coDotAll)
        result |= QRegularExpression::DotMatchesEverythingOption;
    return result;
}

// The match after `previous` from a running global iteration. The iteration
// itself may report an empty match right where the previous match ended;
// that one is skipped, which leaves exactly the matches a search that
// resumes at the previous end (without an empty match there) would find.
bool nextAfter(QRegularExpressionMatchIterator& iterator, qsizetype previousEnd, QRegularExpressionMatch& out)
{
    while (iterator.hasNext()) {
        QRegularExpressionMatch m = iterator.next();
        if (m.capturedLength(0) == 0 && m.capturedStart(0) == previousEnd)
            continue;
        out = m;
        return true;
    }
    return false;
}

int resultOf(const QRegularExpressionMatch& m)
{
    return m.lastCapturedIndex() + 1;
}

} // namespace

TDIRegExCustom::TDIRegExCustom() = default;

TDIRegExCustom::TDIRegExCustom(const QString& pattern)
{
    SetMatchPatternString(pattern);
}

void TDIRegExCustom::SetMatchPatternString(const QString& pattern)
{
    m_pattern = pattern;
    m_compiled = false;
    resetMatch();
}

void TDIRegExCustom::SetCompileOptions(unsigned options)
{
    m_options = options;
    m_compiled = false;
    resetMatch();
}

void TDIRegExCustom::SetSubjectString(const QString& subject)
{
    m_subject = subject;
    resetMatch();
}

void TDIRegExCustom::resetMatch()
{
    m_hasMatch = false;
    m_iterating = false;
    m_match = QRegularExpressionMatch();
    m_iterator = QRegularExpressionMatchIterator();
}

void TDIRegExCustom::compile()
{
    if (!m_compiled) {
        m_regex = CachedPattern(m_pattern, toQtOptions(m_options));
        m_compiled = true;
    }
    if (!m_regex.isValid()) {
        throw TRegExError(QStringLiteral("%1 at offset %2 of the pattern \"%3\"")
                              .arg(m_regex.errorString())
                              .arg(m_regex.patternErrorOffset())
                              .arg(m_pattern)
                              .toStdString());
    }
}

int TDIRegExCustom::Match()
{
    resetMatch();
    compile();
    // A one-off match; the iteration for the next matches starts only when asked for.
    m_match = m_regex.match(m_subject);
    if (!m_match.hasMatch())
        return -1;
    m_hasMatch = true;
    m_iterating = false;
    return resultOf(m_match);
}

int TDIRegExCustom::MatchNext()
{
    if (!m_hasMatch)
        return -1;
    const qsizetype previousEnd = m_match.capturedEnd(0);
    if (!m_iterating) {
        // A global match from the previous end may first report an empty
        // match right there (skipped below); after it, it goes on as after an
        // empty match, whatever the previous match was.
        m_iterator = m_regex.globalMatch(m_subject, previousEnd);
        m_iterating = true;
    }
    QRegularExpressionMatch next;
    if (!nextAfter(m_iterator, previousEnd, next)) {
        resetMatch();
        return -1;
    }
    m_match = next;
    return resultOf(m_match);
}

QString TDIRegExCustom::MatchedString() const
{
    return m_hasMatch ? m_match.captured(0) : QString();
}

QString TDIRegExCustom::GetSubString(int index) const
{
    if (!m_hasMatch || index < 0)
        return QString();
    return m_match.captured(index);
}

QString TDIRegExCustom::Replace(const QString& replacement)
{
    compile();
    QRegularExpressionMatchIterator it = m_regex.globalMatch(m_subject);
    if (!it.hasNext())
        return m_subject;

    QString result;
    result.reserve(m_subject.size());
    qsizetype copiedTo = 0;
    QRegularExpressionMatch m = it.next();
    for (;;) {
        result += QStringView(m_subject).mid(copiedTo, m.capturedStart(0) - copiedTo);
        result += replacement;
        copiedTo = m.capturedEnd(0);
        if (!nextAfter(it, copiedTo, m))
            break;
    }
    result += QStringView(m_subject).mid(copiedTo);
    return result;
}
