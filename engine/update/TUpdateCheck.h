#pragma once

#include "update/TBaseUpdater.h"

enum TUpdateStatus { usNewUpdate, usNoUpdate, usError };

// Asks the maker's update endpoint for the newest version. The answer is
// plain text: line 1 the newest version, every further line its details.
class TUpdateCheck : public TBaseUpdater
{
    Q_OBJECT
public:
    using TBaseUpdater::TBaseUpdater;
    ~TUpdateCheck() override { StopAndWait(); }

    QString CurrentVersion; // set by the owner before start()
    QString UpdateUrl;      // set by the owner before start()

    // Read after finished().
    QString NewVersion() const { return m_newVersion; }
    QString Details() const { return m_details; }
    TUpdateStatus Status() const { return m_status; }

    // The agent the check sends.
    static QString UserAgentFor(const QString& currentVersion);

    // Reads an answer into version, details and status (the body of run(),
    // without the network).
    void Interpret(const QString& answer);

protected:
    void run() override;

private:
    QString m_newVersion;
    QString m_details;
    TUpdateStatus m_status = usError;
};
