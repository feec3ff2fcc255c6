/*
 * Serves settings as strings from the fetched values, then the defaults, then an empty string. The
 * fetched values start as those cached by an earlier run. Fetch reads a whole document from a file
 * or an address and replaces them only if its size, form and values all pass; otherwise the values
 * in use stay. FetchAsync does this on the worker, and m_Mutex guards the maps shared with
 * readers.
 */
#include "engine/services/RemoteConfigStandIn.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace {
// Only the scheme separator counts, so a plain http address also goes to HttpGet, which reports
// the error, and not to the file reader.
bool IsAddress(const std::string& source) { return source.find("://") != std::string::npos; }

// A file read with the same size limit as a download.
bool ReadSourceFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "the source file is missing";
        return false;
    }
    auto size = std::filesystem::file_size(path, ec);
    // On an error file_size returns a huge number, so ec is what chooses the right message.
    if (ec || size > maxBytes) {
        error = ec ? "the source file cannot be read"
                   : "the document is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // Catches a file that could not be opened. An empty file passes with empty text and is left
    // for the parser to refuse.
    if (!in.good() && !in.eof()) {
        error = "the source file cannot be read";
        return false;
    }
    out = s.str();
    return true;
}
}  // namespace

RemoteConfigStandIn::RemoteConfigStandIn(RemoteConfigOptions options) : m_Options(std::move(options)) {
    // The options point into this object from here on, so m_Cancel must live as long as a fetch
    // can run.
    m_Options.http.cancel = &m_Cancel;
    // Downloads, files and the parser thus share one size limit.
    m_Options.http.maxBytes = m_Options.limits.maxBytes;
    // Runs before a fetch can be posted, which is why LoadCache writes m_Fetched without the lock.
    LoadCache();
}

// Makes a running download end at curl's next progress call instead of at its timeout.
RemoteConfigStandIn::~RemoteConfigStandIn() { m_Cancel = true; }

void RemoteConfigStandIn::LoadCache() {
    if (m_Options.cachePath.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(m_Options.cachePath, ec)) return;
    std::string body, error;
    std::optional<RemoteValueMap> values;
    // Only the size and parse limits apply to the cache: value checks are registered after
    // construction, so none exist yet.
    if (ReadSourceFile(m_Options.cachePath, m_Options.limits.maxBytes, body, error))
        values = ParseRemoteValues(body, error, m_Options.limits);
    if (!values) {
        // Kept aside, not lost; the next good fetch writes a new one.
        std::string aside = m_Options.cachePath + ".unreadable";
        // With ec given, a failed rename does not throw; the defaults serve either way.
        std::filesystem::rename(m_Options.cachePath, aside, ec);
        Log::Warning("Remote configuration: the values kept from the last run cannot be used (" + error +
                     "); they are set aside and the defaults are used");
        return;
    }
    m_Fetched = std::move(values);
}

void RemoteConfigStandIn::SetDefaults(const RemoteValueMap& defaults) {
    std::lock_guard lock(m_Mutex);
    m_Defaults = defaults;
}

void RemoteConfigStandIn::SetValueCheck(const std::string& key, RemoteValueCheck check) {
    std::lock_guard lock(m_Mutex);
    m_Checks[key] = std::move(check);
}

std::string RemoteConfigStandIn::GetString(const std::string& key) const {
    std::lock_guard lock(m_Mutex);
    // A fetched value wins even when it is empty. A key missing from the fetched document falls
    // through to its default.
    if (m_Fetched)
        if (auto it = m_Fetched->find(key); it != m_Fetched->end()) return it->second;
    if (auto it = m_Defaults.find(key); it != m_Defaults.end()) return it->second;
    return {};
}

void RemoteConfigStandIn::FetchAsync(std::function<void(const RemoteConfigFetchResult&)> continuation) {
    // The continuation runs on the worker thread, also after a failed fetch. The task holds a
    // plain this, so the object must outlive it.
    m_Worker.Post([this, continuation = std::move(continuation)] {
        RemoteConfigFetchResult result = Fetch();
        if (continuation) continuation(result);
    });
}

void RemoteConfigStandIn::Join() {
    // Allows for several transfers in one fetch: a timeout of 10000 ms gives a wait of at most
    // 45000 ms.
    m_Worker.WaitIdle(std::chrono::milliseconds(m_Options.http.totalTimeoutMs * 4 + 5000));
}

// Takes a document whole or not at all: one refused value rejects the rest with it, so readers
// never see a mixture of old and new values.
std::optional<RemoteValueMap> RemoteConfigStandIn::Accept(const std::string& body, std::string& error) const {
    std::optional<RemoteValueMap> values = ParseRemoteValues(body, error, m_Options.limits);
    if (!values) return std::nullopt;
    std::map<std::string, RemoteValueCheck> checks;
    {
        std::lock_guard lock(m_Mutex);
        // Copied so that the checks run off the lock; a check that calls GetString would otherwise
        // block on the same mutex.
        checks = m_Checks;
    }
    for (auto& [key, check] : checks) {
        auto it = values->find(key);
        // A missing key is no error, since GetString then finds the default.
        if (it == values->end() || !check) continue;
        std::string why = check(it->second);
        if (!why.empty()) {
            error = "the value of '" + key + "' cannot be used: " + why;
            return std::nullopt;
        }
    }
    return values;
}

RemoteConfigFetchResult RemoteConfigStandIn::Fetch() {
    RemoteConfigFetchResult result;
    const std::string& source = m_Options.source;
    if (source.empty()) {
        result.error = "no source is set";
        Log::Info("Remote configuration: no source is set; the values in use are kept");
        return result;
    }
    std::string body, error;
    bool read = false;
    if (IsAddress(source)) {
        if (!m_Options.allowNetwork) {
            error = "this run does not use the network";
        } else {
            HttpFetchResult http = HttpGet(source, m_Options.http);
            read = http.ok;
            body = std::move(http.body);
            error = http.error;
        }
    } else {
        read = ReadSourceFile(source, m_Options.limits.maxBytes, body, error);
    }
    std::optional<RemoteValueMap> values;
    if (read) values = Accept(body, error);
    if (!values) {
        result.error = error;
        Log::Error("Remote configuration: " + error + "; the values in use are kept");
        return result;
    }
    std::size_t count = values->size();
    {
        std::lock_guard lock(m_Mutex);
        // Copied, not moved, because the same values are written to the cache below.
        m_Fetched = *values;
    }
    // The file is written off the lock, so readers do not wait for the disk. It holds the accepted
    // values, not the raw body, in a form LoadCache can parse.
    if (!m_Options.cachePath.empty()) WriteFileAtomic(m_Options.cachePath, WriteRemoteValues(*values));
    result.fetched = true;
    Log::Info("Remote configuration: " + std::to_string(count) + " values fetched");
    return result;
}
