#pragma once

#include "update/TBaseUpdater.h"

enum TDownloadStatus { dsOk, dsFailed };

// Downloads the new program and its detached signature into files. Progress
// goes out as the Downloading signal (queued to the owner's thread; the
// download never waits for it).
class TDownloadUpdate : public TBaseUpdater
{
    Q_OBJECT
public:
    explicit TDownloadUpdate(QObject* parent = nullptr);
    ~TDownloadUpdate() override { StopAndWait(); }

    QString DownloadUrl;  // set by the owner before start()
    QString LocalPath;    // set by the owner before start()
    QString SignatureUrl; // the signature of DownloadUrl; empty: none fetched
    QString SignaturePath;

    // Read after finished(). dsOk only when every file arrived whole and the
    // download was not stopped; otherwise no file is left at LocalPath.
    TDownloadStatus Status() const { return m_status; }

    // The percent text of `done` out of `total`: done / total x 100 rounded to
    // the nearest whole number, halves to even; "0" when either is 0.
    static QString PercentText(qint64 done, qint64 total);

signals:
    // fileSize: the size announced when the transfer began (0 when none);
    // percent: see PercentText. Sent when the transfer begins and whenever the
    // percent text changes.
    void Downloading(qint64 fileSize, const QString& percent);

protected:
    void run() override;

private:
    void WorkBegin(qint64 total);
    void Work(qint64 done);
    void Notify(const QString& percent);

    TDownloadStatus m_status = dsFailed;
    qint64 m_fileSize = 0;
    QString m_lastPercent;
};
