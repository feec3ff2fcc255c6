#pragma once
// Opens an external link (the store page of a game) in the system's browser
// or store app, and only a link the policy allows; a refused link is logged
// and opens nothing. A phone build replaces the launching alone.
#include <string>
#include <vector>

#include "engine/services/UrlPolicy.h"

class UrlOpener {
public:
    explicit UrlOpener(UrlPolicy policy) : m_Policy(std::move(policy)) {}
    virtual ~UrlOpener() = default;

    // True when the link was allowed and handed to the system.
    bool Open(const std::string& url);
    const UrlPolicy& Policy() const { return m_Policy; }
    // Every link handed to the system this run, in order.
    const std::vector<std::string>& Opened() const { return m_Opened; }

protected:
    virtual bool Launch(const std::string& url) = 0;

private:
    UrlPolicy m_Policy;
    std::vector<std::string> m_Opened;
};
