#pragma once

#include "net/TWebStuff.h"
#include "regex/DIRegExCustom.h"

#include <QString>

#include <atomic>

// Three facts about one web address: the IPv4 address of its host, its
// toolbar PageRank and its traffic rank from the keyword-data service. Each
// lookup makes its own requests (nothing is cached) and fails to its neutral
// value: an empty IP text, PageRank 0, traffic rank 0.
//
// One object belongs to one thread; every worker and page analysis has its own.
class TUrlInfo
{
public:
    // The browser identity of the toolbar request.
    static const QString ToolbarUserAgent;

    TUrlInfo();
    TUrlInfo(const TUrlInfo&) = delete;
    TUrlInfo& operator=(const TUrlInfo&) = delete;

    // The address to look up; set before any lookup.
    QString Url;

    // Through THostResolver; empty when the host cannot be had, and then
    // HostIPFailure() says why.
    QString GetHostIP();
    const QString& HostIPFailure() const { return m_hostIPFailure; }
    int GetPageRank();
    int GetTrafficRank();

    // "8" and the checksum in lower-case hexadecimal (at most nine characters).
    static QString PageRankChecksum(const QString& address);
    // GET with the toolbar's agent and Host header; both are put back
    // afterwards, also when the request fails. False when no answer came.
    bool FetchToolbarPage(const QString& requestAddress, QString& answer);

    // The PageRank of a toolbar answer ("Rank_1:1:7" gives 7); 0 when none.
    int ReadPageRank(const QString& answer);
    // The traffic rank of a service answer: the answer's value (a bare
    // number, or the rank member of a JSON object); 0 when there is none or
    // it is not a whole number from 0 to the 32-bit maximum.
    static int ReadTrafficRank(const QString& answer);

    // The caller's stop flag: a running request ends soon after it is set.
    void SetStopFlag(const std::atomic_bool* stop) { m_http.SetStopFlag(stop); }
    TWebStuff& Http() { return m_http; }

private:
    TWebStuff m_http;
    TDIRegExCustom m_pattern;
    QString m_hostIPFailure;
};
