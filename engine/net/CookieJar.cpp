/*
 * Wraps a libcurl share handle for cookies; connections must let go of it first, as libcurl
 * refuses to free one in use.
 */
#include "net/CookieJar.h"

#include "net/CurlGlobal.h"

#include <curl/curl.h>

CookieJar::CookieJar()
{
    ensureCurlInitialized();
    CURLSH* share = curl_share_init();
    if (share)
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    m_share = share;
}

CookieJar::~CookieJar()
{
    if (m_share)
        curl_share_cleanup(static_cast<CURLSH*>(m_share));
}
