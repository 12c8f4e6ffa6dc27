#pragma once

#include <QString>

// Why a transfer failed, in words a user understands. libcurl's own texts
// ("transfer closed with 812 bytes remaining to read", "SSL certificate
// problem: ...") are for the activity log; what a page, a status line or a
// message shows comes from here, so every part of the program words the same
// failure the same way.
namespace TransferFailure {

// The plain reason for a transfer that libcurl ended with `curlCode`
// (a CURLcode); `curlText` is libcurl's text for it, read only for the
// figures it carries (bytes missing, a proxy's status code).
QString PlainReason(int curlCode, const QString& curlText);

} // namespace TransferFailure
