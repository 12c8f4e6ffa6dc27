#pragma once

// libcurl's process-wide set-up, done once before the first handle is made
// (curl_global_init must not race with itself or with handle creation).
void ensureCurlInitialized();
