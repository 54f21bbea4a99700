#include "document/archive/ClassRegistry.h"

// Each registry is created on first use, so registrations from static initialisers in any
// order find it ready.
ClassRegistry& ClassRegistry::Instance()
{
    static ClassRegistry registry;
    return registry;
}

LayerClassRegistry& GetLayerClassRegistry()
{
    static LayerClassRegistry registry;
    return registry;
}

SlideClassRegistry& GetSlideClassRegistry()
{
    static SlideClassRegistry registry;
    return registry;
}

TimeLineClassRegistry& GetTimeLineClassRegistry()
{
    static TimeLineClassRegistry registry;
    return registry;
}
