/*
 * Fetches the program and then, when SignatureUrl is set, its signature; unless the whole run
 * succeeds, it removes what was written. The client's callbacks feed byte counts to WorkBegin and
 * Work, and Notify passes on a percent text when it differs from the last.
 */
#include "update/TDownloadUpdate.h"

#include "util/SignalHandOver.h"

#include <QFile>

#include <cmath>

TDownloadUpdate::TDownloadUpdate(QObject* parent)
    : TBaseUpdater(parent)
{
}

QString TDownloadUpdate::PercentText(qint64 done, qint64 total)
{
    // A transfer that announced no size has total 0 and stays at "0" instead of dividing by zero.
    if (done == 0 || total == 0)
        return QStringLiteral("0");
    // std::nearbyint in the default rounding mode rounds halves to even.
    const double percent = std::nearbyint(static_cast<double>(done) * 100.0 / static_cast<double>(total));
    // 1 of 8 is 12.5 and gives "12"; 3 of 8 is 37.5 and gives "38".
    return QString::number(static_cast<qint64>(percent));
}

void TDownloadUpdate::run()
{
    m_status = dsFailed;
    Http().SetOnWorkBegin([this](TWorkMode, qint64 total) { WorkBegin(total); });
    Http().SetOnWork([this](TWorkMode, qint64 done) { Work(done); });
    bool ok = !IsTerminated() && Http().DownloadToFile(WithCacheBuster(DownloadUrl), LocalPath);
    // Left in place, the callbacks would let the signature's transfer overwrite m_fileSize and
    // start the percent again.
    Http().SetOnWorkBegin({});
    Http().SetOnWork({});
    if (ok && !SignatureUrl.isEmpty())
        ok = !IsTerminated() && Http().DownloadToFile(WithCacheBuster(SignatureUrl), SignaturePath);
    // A stop that arrives after the last byte still counts as a failure, and the complete files
    // are removed too.
    if (ok && !IsTerminated()) {
        m_status = dsOk;
        return;
    }
    SetFailureReason(IsTerminated() ? QStringLiteral("stopped") : Http().LastFailure());
    // Nothing half-fetched may look like a finished download.
    QFile::remove(LocalPath);
    if (!SignaturePath.isEmpty())
        QFile::remove(SignaturePath);
}

void TDownloadUpdate::WorkBegin(qint64 total)
{
    m_fileSize = total;
    Notify(QStringLiteral("0"));
}

void TDownloadUpdate::Work(qint64 done)
{
    // A stop request ends the transfer through the client's stop flag.
    Notify(PercentText(done, m_fileSize));
}

void TDownloadUpdate::Notify(const QString& percent)
{
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    EmitHandedOver(this, &TDownloadUpdate::Downloading, m_fileSize, percent);
}
