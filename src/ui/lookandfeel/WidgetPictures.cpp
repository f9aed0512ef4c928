#include "ui/lookandfeel/WidgetPictures.h"

namespace
{
WidgetPictures::Source& customSource()
{
    static WidgetPictures::Source source;
    return source;
}

juce::Image fromEmbeddedResources (const char*)
{
    // Filled in when the embedded resources are linked in.
    return {};
}
} // namespace

namespace WidgetPictures
{
juce::Image get (const char* resourceName)
{
    if (resourceName == nullptr)
        return {};
    if (auto& source = customSource())
        return source (resourceName);
    return fromEmbeddedResources (resourceName);
}

void setSource (Source source)
{
    customSource() = std::move (source);
}
} // namespace WidgetPictures
