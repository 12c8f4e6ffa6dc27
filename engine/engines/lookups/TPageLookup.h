#pragma once

#include "net/TWebStuff.h"
#include "regex/DIRegExCustom.h"

#include <QString>

#include <atomic>

// What the single-page lookups (web archive, open directory) own: their HTTP
// client, their pattern object and the last page they read.
class TPageLookup
{
public:
    TPageLookup() = default;
    TPageLookup(const TPageLookup&) = delete;
    TPageLookup& operator=(const TPageLookup&) = delete;

    const QString& Page() const { return m_page; }
    TWebStuff& Client() { return m_client; }
    // The caller's stop flag: a running request ends soon after it is set.
    void SetStopFlag(const std::atomic_bool* stop) { m_client.SetStopFlag(stop); }

protected:
    QString m_page;
    TWebStuff m_client;
    TDIRegExCustom m_pattern;
};
