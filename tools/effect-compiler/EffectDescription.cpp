/*
 * Finds parameters and shaders by exact name in a linear search; the pointer is null without a
 * match and holds only while the searched vector is unchanged.
 */
#include "tools/effect-compiler/EffectDescription.h"

namespace
{
template <class T> const T* FindByName(const std::vector<T>& items, const std::string& name)
{
    for (const auto& item : items)
    {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}
} // namespace

const EffectParameter* EffectDescription::FindParameter(const std::string& name) const
{
    return FindByName(parameters, name);
}

const EffectShader* EffectDescription::FindShader(const std::string& name) const
{
    return FindByName(shaders, name);
}
