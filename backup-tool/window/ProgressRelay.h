#pragma once

#include "core/ArchiveObserver.h"

#include <QObject>

// Carries archive progress from the thread that packs or unpacks to the
// window as queued signals, thinned to whole percent steps so that a large
// file does not flood the window with repaints.
class TProgressRelay : public QObject, public TArchiveObserver
{
    Q_OBJECT
public:
    using QObject::QObject;

    void ItemStarted(const QString& entryName) override;
    void ItemProgress(qint64 done, qint64 total) override;
    void ArchiveProgress(qint64 done, qint64 total) override;

signals:
    void itemStarted(const QString& entryName);
    void itemPercent(int percent);
    void archivePercent(int percent);

private:
    int FItemPercent = -1;
    int FArchivePercent = -1;
};
