#pragma once

#include <QString>

// Why a transfer failed, in words a user understands. libcurl's own texts
// ("transfer closed with 812 bytes remaining to read", "SSL certificate
// problem: ...") are for the activity log; what a page, a status line or a
// message shows comes from here, so every part of the program words the same
// failure the same way.
namespace TransferFailure {

// What libcurl counted of the transfer when it ended.
struct Counts
{
    qint64 announced = -1; // the length the last reply's header announced; -1 when it named none
    qint64 received = 0;   // the bytes of that body that arrived
    int proxyAnswer = 0;   // the proxy's status for the tunnel asked of it; 0 when none
};

// The plain reason for a transfer that libcurl ended with `curlCode`
// (a CURLcode). Its figures (bytes missing, a proxy's status) come from
// libcurl's counters, never from its wording, which differs between its
// versions; `curlText`, libcurl's text, only tells a proxy's failure apart
// when the proxy gave no status.
QString PlainReason(int curlCode, const QString& curlText, Counts counts);

} // namespace TransferFailure
