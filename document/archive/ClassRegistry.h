// The class registries: maps from a wide class name to the factory that builds an object of
// that class from its record. Members whose exact class their owner does not fix (a slide's
// scene objects, its layer, the show's slides, an object's time line) are read through them.
#pragma once

#include "document/platform/Platform.h"

#include <cstddef>
#include <map>
#include <memory>

class InArchive;
class QN_ABObj_Constructor;
class QN_2D_Light;
class QN_SlideContainer;
class QVI_Timing;

// The factory interface of the main registry: builds an object from its record, given the
// version from the record's header (which the caller has consumed).
template <class Base = QN_ABObj_Constructor>
class IOF_Virtual_Reader
{
public:
    using Product = Base;
    virtual ~IOF_Virtual_Reader() = default;
    virtual std::unique_ptr<Base> Create(InArchive& archive, int version) const = 0;
};

// The factory interface of the family registries: the same, and an object with its defaults.
template <class Base>
class IOF_Virtual_ReaderII : public IOF_Virtual_Reader<Base>
{
public:
    virtual std::unique_ptr<Base> CreateDefault() const = 0;
};

// An ordered map from class name (compared unit by unit, so letter case matters) to factory.
// Factories are static objects that outlive every registry, so the map does not own them.
template <class Factory>
class ClassRegistryMap
{
public:
    using Product = typename Factory::Product;

    // The first registration of a name wins; a second one changes nothing and answers false.
    bool Register(const qvi_string& name, const Factory* factory)
    {
        return m_factories.emplace(name, factory).second;
    }

    const Factory* Find(const qvi_string& name) const
    {
        const auto entry = m_factories.find(name);
        return entry == m_factories.end() ? nullptr : entry->second;
    }

    size_t Size() const { return m_factories.size(); }

private:
    std::map<qvi_string, const Factory*> m_factories;
};

// The main registry of scene objects.
class ClassRegistry : public ClassRegistryMap<IOF_Virtual_Reader<>>
{
public:
    static ClassRegistry& Instance();
};

using LayerClassRegistry = ClassRegistryMap<IOF_Virtual_ReaderII<QN_2D_Light>>;
using SlideClassRegistry = ClassRegistryMap<IOF_Virtual_ReaderII<QN_SlideContainer>>;
using TimeLineClassRegistry = ClassRegistryMap<IOF_Virtual_ReaderII<QVI_Timing>>;

LayerClassRegistry& GetLayerClassRegistry();
SlideClassRegistry& GetSlideClassRegistry();
TimeLineClassRegistry& GetTimeLineClassRegistry();

// Registers the class name with one static factory of type Factory. Registering a class from
// two places leaves one entry and one factory.
template <class Factory, class Registry>
bool RegisterClassFactory(Registry& registry, const qvi_string& name)
{
    static const Factory factory;
    return registry.Register(name, &factory);
}
