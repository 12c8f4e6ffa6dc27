/*
 * Waits a random 0 to 99 ms, fetches the update address and reads the answer into version, details
 * and status. The status starts as usError and only Interpret changes it, so a stop or a failed
 * request leaves it there.
 */
#include "update/TUpdateCheck.h"

#include "update/VersionNumber.h"
#include "util/Clock.h"

#include <QRegularExpression>

QString TUpdateCheck::UserAgentFor(const QString& currentVersion)
{
    return QStringLiteral("Mozilla/3.0 (compatible; QVv3(") + currentVersion + QLatin1Char(')');
}

void TUpdateCheck::Interpret(const QString& answer)
{
    // The pair comes first in the pattern so that CR LF counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = answer.split(lineBreak);
    // "3.4" alone is one line and an error; "3.4" with a line break after it splits into two and
    // passes, its details a single empty line.
    if (answer.isEmpty() || lines.size() < 2) {
        m_status = usError;
        SetFailureReason(QStringLiteral("the update server's answer named no version"));
        return;
    }
    SetFailureReason(QString());
    m_newVersion = lines.first().trimmed();
    m_details.clear();
    for (qsizetype i = 1; i < lines.size(); ++i)
        m_details += lines[i] + QLatin1Char('\n');
    m_status = VersionNumber::IsNewer(m_newVersion, CurrentVersion) ? usNewUpdate : usNoUpdate;
}

void TUpdateCheck::run()
{
    m_status = usError;
    // Spreads the start-up checks of many users a little.
    Clock::instance().sleepMs(Clock::instance().randomInt(0, 99), StopFlag());
    if (IsTerminated())
        return;
    Http().SetUserAgent(UserAgentFor(CurrentVersion));
    const TWebReply answer = Http().Get(WithCacheBuster(UpdateUrl));
    if (IsTerminated())
        return;
    if (!answer.Ok()) {
        SetFailureReason(answer.Failure());
        return;
    }
    Interpret(answer.Body());
}
