/*
 * Fetches one https document into memory with libcurl and blocks the calling thread until it is
 * done. HttpGet runs one transfer per hop and follows redirects itself, so that each target can be
 * checked against the first host. Write gathers the body under the size cap, and Progress lets
 * another thread stop the transfer. Callers must look at ok first, since body can hold part of an
 * answer or an error page after a failure.
 */
#include "engine/services/HttpFetch.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/services/UrlPolicy.h"

namespace {
void GlobalInit() {
    // Several threads may make their first fetch together; one runs the set-up and the others wait
    // for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body;
    std::size_t max;
    bool tooLarge = false;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::size_t n = size * count;
    // Checked before appending, so the body never grows past max: with max 100 and 90 bytes held,
    // a piece of 10 fits and a piece of 11 is refused.
    if (sink->body->size() + n > sink->max) {
        sink->tooLarge = true;
        // Taking fewer bytes than offered makes curl fail with a general write error; tooLarge
        // tells this case from others.
        return 0;  // stops the transfer
    }
    sink->body->append(data, n);
    return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // Any value but 0 makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    return cancel && cancel->load() ? 1 : 0;
}

bool IsHttps(const std::string& url) { return !UrlPolicy::HostOf(url).empty(); }
}  // namespace

HttpFetchResult HttpGet(const std::string& startUrl, const HttpFetchOptions& o) {
    GlobalInit();
    HttpFetchResult result;
    if (!IsHttps(startUrl)) {
        result.error = "only https sources are fetched";
        return result;
    }
    // Every hop is compared with this first host, not with the hop before it.
    const std::string host = UrlPolicy::HostOf(startUrl);
    std::string url = startUrl;
    // With maxRedirects at 3, the redirects met at hops 0, 1 and 2 are followed and the one at hop
    // 3 is an error.
    for (int hop = 0;; ++hop) {
        CURL* curl = curl_easy_init();
        if (!curl) {
            result.error = "the HTTP client could not start";
            return result;
        }
        // Drops the body that came with a redirect, so only the last answer's body is returned.
        result.body.clear();
        Sink sink{&result.body, o.maxBytes};
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // followed below, host checked
        // Keeps curl from using signals for its timeouts, which does not suit a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
        // The limit holds for each transfer, so a fetch with two redirects may take up to three
        // times as long.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!o.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, o.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, o.userAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        if (o.cancel) {
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(o.cancel));
            // curl calls the progress function only when this option is switched off.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        }
        CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char* next = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
        // Copied because the text belongs to the handle and is gone after the cleanup below.
        std::string nextUrl = next ? next : "";
        curl_easy_cleanup(curl);
        result.status = status;

        // Comes before the general check of code, which would report the refusal in Write as a
        // plain write error.
        if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = "the answer is larger than " + std::to_string(o.maxBytes) + " bytes";
            return result;
        }
        if (code == CURLE_ABORTED_BY_CALLBACK) {
            result.error = "the request was cancelled";
            return result;
        }
        if (code == CURLE_OPERATION_TIMEDOUT) {
            result.error = "no complete answer within " + std::to_string(o.totalTimeoutMs) + " ms";
            return result;
        }
        if (code != CURLE_OK) {
            // curl's own text is left out: it names the server's address.
            result.error = std::string("the request failed: ") + curl_easy_strerror(code);
            return result;
        }
        if (status >= 300 && status < 400) {
            if (nextUrl.empty()) {
                result.error = "a redirect without a target";
                return result;
            }
            if (!IsHttps(nextUrl) || UrlPolicy::HostOf(nextUrl) != host) {
                result.error = "a redirect to another host or scheme was refused";
                return result;
            }
            if (hop + 1 > o.maxRedirects) {
                result.error = "too many redirects";
                return result;
            }
            url = nextUrl;
            continue;
        }
        // Other success codes, such as 204, count as failures too.
        if (status != 200) {
            result.error = "the server answered " + std::to_string(status);
            return result;
        }
        result.ok = true;
        return result;
    }
}
