#include "ui/lookandfeel/EmbeddedAssets.h"

#include "resources/EmbeddedResources.h"

#include <juce_events/juce_events.h>

#include <map>
#include <mutex>

namespace BrevionAssets
{
namespace
{
// Parsed typefaces, released when JUCE shuts down so that none outlives the
// framework's leak checks.
class TypefaceCache : public juce::DeletedAtShutdown
{
public:
    ~TypefaceCache() override { clearSingletonInstance(); }

    juce::Typeface::Ptr get (const char* data, int size)
    {
        const std::lock_guard<std::mutex> lock (mMutex);
        auto& slot = mTypefaces[data];
        if (slot == nullptr && data != nullptr && size > 0)
        {
            juce::MemoryInputStream in (data, (size_t) size, false);
            slot = new juce::CustomTypeface (in);
        }
        return slot;
    }

    JUCE_DECLARE_SINGLETON (TypefaceCache, false)

private:
    TypefaceCache() = default;
    std::mutex mMutex;
    std::map<const char*, juce::Typeface::Ptr> mTypefaces;
};

JUCE_IMPLEMENT_SINGLETON (TypefaceCache)
} // namespace

juce::Image image (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Image picture (const char* name)
{
    int size = 0;
    const char* data = EmbeddedResources::findResourceByName (name, size);
    return data != nullptr ? image (data, size) : juce::Image();
}

juce::Typeface::Ptr typeface (const char* data, int size)
{
    return TypefaceCache::getInstance()->get (data, size);
}

juce::Typeface::Ptr typeface (Face face)
{
    using namespace EmbeddedResources;
    switch (face)
    {
    case Face::sans: return typeface (futura_std_medium_0, futura_std_medium_0Size);
    case Face::sansBold: return typeface (futura_std_medium_1, futura_std_medium_1Size);
    case Face::sansItalic: return typeface (futura_std_medium_2, futura_std_medium_2Size);
    case Face::sansBoldItalic: return typeface (futura_std_medium_3, futura_std_medium_3Size);
    case Face::display: return typeface (ericssontf, ericssontfSize);
    }
    return nullptr;
}

juce::Font font (Face face, float height)
{
    return juce::Font (typeface (face)).withHeight (height);
}
} // namespace BrevionAssets
