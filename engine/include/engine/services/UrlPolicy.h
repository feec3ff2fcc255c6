#pragma once
// Which links the game may open: https only, to a host on the allow-list
// (exactly, ignoring case), on the default port, with no user part and
// nothing a shell or a browser could read as something else (blanks,
// control characters, backslashes).
#include <string>
#include <vector>

class UrlPolicy {
public:
    UrlPolicy() = default;
    explicit UrlPolicy(std::vector<std::string> allowedHosts);

    // True when the link may be opened; otherwise false with the reason.
    bool Allows(const std::string& url, std::string* reason = nullptr) const;
    const std::vector<std::string>& AllowedHosts() const { return m_Hosts; }

    // The host of an https link ("" when it has none); lower case.
    static std::string HostOf(const std::string& url);
    static constexpr std::size_t kMaxLength = 2048;

private:
    std::vector<std::string> m_Hosts;  // lower case
};
