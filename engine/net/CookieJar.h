#pragma once

// A cookie store that outlives the connections using it (a libcurl share
// handle holding cookies). Used by one thread at a time, like its client.
class CookieJar
{
public:
    CookieJar();
    ~CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

    void* handle() const { return m_share; } // the CURLSH*

private:
    void* m_share = nullptr;
};
