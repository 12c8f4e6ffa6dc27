/*
 * Merges failures by exact source name; new names go to the end, so Text lists sources in order of
 * first failure.
 */
#include "tasks/keywords/TKeywordSourceFailures.h"

#include <QStringList>

void TKeywordSourceFailures::Add(const TKeywordSourceFailure& failure)
{
    for (Source& s : m_sources) {
        if (s.Name == failure.Source) {
            ++s.Count;
            return;
        }
    }
    m_sources.append(Source{failure.Source, failure.Keyword, failure.Reason, 1});
}

QString TKeywordSourceFailures::Text() const
{
    QStringList parts;
    for (const Source& s : m_sources) {
        const QString what = s.Count == 1 ? QStringLiteral("\"%1\"").arg(s.FirstKeyword)
                                          : QStringLiteral("%1 keyword(s)").arg(s.Count);
        // One arg call fills all three places, so a "%2" inside a keyword or reason is not taken
        // for a placeholder.
        parts << QStringLiteral("%1 failed for %2: %3").arg(s.Name, what, s.FirstReason);
    }
    return parts.join(QStringLiteral("; "));
}
