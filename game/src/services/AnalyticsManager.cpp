/*
 * Passes events and user properties on to the analytics SDK and reports whether its dependency
 * check has succeeded. OnStart starts the check, whose callback fills a shared state that
 * ServicesInitialized reads; ConfigManager polls that before it fetches anything.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"

HH_COMPONENT(AnalyticsManager);

AnalyticsManager* AnalyticsManager::GetInstance() { return GetInstanceOf(m_Instance); }

void AnalyticsManager::OnCreate() { DontDestroyOnLoad(gameObject()); }

void AnalyticsManager::OnStart() {
    // The callback holds the state and not this, so it can still write its result after the
    // component has gone.
    std::shared_ptr<CheckState> state = m_State;
    AnalyticsSdk::Instance().CheckAndFixDependenciesAsync([state](DependencyStatus result) {
        if (result == DependencyStatus::Available) {
            state->m_App = AnalyticsSdk::Instance().DefaultInstance();
            Log::Info("Analytics services are enabled");
        }
        // Stored last, so whoever sees Available also finds m_App set.
        state->m_DependencyStatus.store(result);
    });
}

void AnalyticsManager::LogEvent(const std::string& value) { AnalyticsSdk::Instance().LogEvent(value); }

void AnalyticsManager::SetUserProperty(const std::string& key, const std::string& value) {
    AnalyticsSdk::Instance().SetUserProperty(key, value);
}

bool AnalyticsManager::ServicesInitialized() const { return m_State->m_DependencyStatus.load() == DependencyStatus::Available; }
