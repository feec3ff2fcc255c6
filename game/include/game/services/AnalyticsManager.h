#pragma once
// Reports what the player does to the analytics SDK: named events and one
// user property. Survives scene loads; found by GetInstance.
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/AnalyticsSdk.h"

class AnalyticsManager : public Component {
public:
    static inline Ref<AnalyticsManager> m_Instance;
    static AnalyticsManager* GetInstance();

    void OnCreate() override;
    void OnStart() override;

    void LogEvent(const std::string& value);
    void SetUserProperty(const std::string& key, const std::string& value);
    bool ServicesInitialized() const;

    DependencyStatus GetDependencyStatus() const { return m_State->m_DependencyStatus.load(); }
    // The SDK's default application object, once the check reported available.
    std::shared_ptr<AnalyticsApp> GetApp() const { return ServicesInitialized() ? m_State->m_App : nullptr; }

private:
    // Shared with the check's continuation, which runs on another thread and
    // may outlive this component.
    struct CheckState {
        std::atomic<DependencyStatus> m_DependencyStatus{DependencyStatus::UnavailableOther};
        std::shared_ptr<AnalyticsApp> m_App;  // written before the status turns Available
    };
    std::shared_ptr<CheckState> m_State = std::make_shared<CheckState>();
};
