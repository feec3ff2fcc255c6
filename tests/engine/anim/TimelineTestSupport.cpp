/*
 * Registers the two receiver components with the engine's reflection, so that the stage's scene
 * JSON can create them by type name and timelines can call their methods by operation name.
 */
#include "TimelineTestSupport.h"

#include "engine/core/Reflection.h"

HH_COMPONENT(TimelineProbe)
    .Field("watch", &TimelineProbe::watch)
    .Field("level", &TimelineProbe::level)
    .Operation("Ping", &TimelineProbe::Ping)
    .Operation("Pong", &TimelineProbe::Pong)
    .Operation("Take", &TimelineProbe::Take)
    .Operation("StopDirector", &TimelineProbe::StopDirector)
    .Operation("PauseDirector", &TimelineProbe::PauseDirector)
    .Operation("DestroyDirector", &TimelineProbe::DestroyDirector)
    .Operation("HideDirector", &TimelineProbe::HideDirector);
HH_COMPONENT_DERIVED(TimelineProbeChild, TimelineProbe);
