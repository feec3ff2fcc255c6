#pragma once
// One https GET through libcurl, bounded in every way a hostile or broken
// server could stretch it: the time to connect and in all, the size of the
// body, and redirects (only to https on the same host, a few at most).
// Certificates are always verified; tests name their own authority file.
#include <atomic>
#include <string>

struct HttpFetchOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    std::size_t maxBytes = 64 * 1024;
    int maxRedirects = 3;
    std::string caFile;                         // empty: the system's certificate authorities
    std::string userAgent = "HatHeist";         // names the game only, never the device
    const std::atomic<bool>* cancel = nullptr;  // set: the transfer stops (shutdown)
};

struct HttpFetchResult {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;  // why it failed, fit for a log line
};

HttpFetchResult HttpGet(const std::string& url, const HttpFetchOptions& options = {});
