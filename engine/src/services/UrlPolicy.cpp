/*
 * Decides whether a link may be opened: it must be https, be free of barred characters, name no
 * user, use the standard port and have a host on the allow-list. Allows runs these tests in turn
 * and reports the first that fails; HostOf extracts the host alone, without the character, port or
 * list checks.
 */
#include "engine/services/UrlPolicy.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Lower(std::string s) {
    // std::tolower needs a value an unsigned char can hold, hence the parameter type.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Fail(std::string* reason, const std::string& text) {
    if (reason) *reason = text;
    return false;
}

// The authority of an https link (between "://" and the first / ? or #), or
// nothing when the link is not https.
bool Authority(const std::string& url, std::string& out) {
    static const std::string kScheme = "https://";
    if (url.size() < kScheme.size() || Lower(url.substr(0, kScheme.size())) != kScheme) return false;
    std::size_t end = url.find_first_of("/?#", kScheme.size());
    out = url.substr(kScheme.size(), end == std::string::npos ? std::string::npos : end - kScheme.size());
    return true;
}
}  // namespace

UrlPolicy::UrlPolicy(std::vector<std::string> allowedHosts) {
    // Hosts are stored in lower case because Allows compares lower-cased names exactly; a
    // subdomain needs an entry of its own.
    for (auto& h : allowedHosts)
        if (!h.empty()) m_Hosts.push_back(Lower(h));
}

std::string UrlPolicy::HostOf(const std::string& url) {
    std::string authority;
    if (!Authority(url, authority)) return {};
    if (authority.find('@') != std::string::npos) return {};
    std::size_t colon = authority.find(':');
    // With no colon this is npos, and substr then takes the whole authority.
    return Lower(authority.substr(0, colon));
}

bool UrlPolicy::Allows(const std::string& url, std::string* reason) const {
    if (url.empty()) return Fail(reason, "the link is empty");
    if (url.size() > kMaxLength) return Fail(reason, "the link is longer than " + std::to_string(kMaxLength));
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\' || c == '"' || c == '\'' || c == '`' || c == '<' ||
            c == '>' || c >= 0x80)
            return Fail(reason, "the link holds a character a link may not hold");
    std::string authority;
    if (!Authority(url, authority)) return Fail(reason, "the link is not https");
    if (authority.find('@') != std::string::npos) return Fail(reason, "the link names a user");
    std::string host = authority;
    if (std::size_t colon = authority.find(':'); colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        // Both an empty port and 443 mean the https default; the authority "Host:443" goes on as
        // "host".
        if (!port.empty() && port != "443") return Fail(reason, "the link names another port");
        host = authority.substr(0, colon);
    }
    host = Lower(host);
    if (host.empty()) return Fail(reason, "the link has no host");
    if (std::find(m_Hosts.begin(), m_Hosts.end(), host) == m_Hosts.end())
        return Fail(reason, "the host " + host + " is not on the allow-list");
    return true;
}
