#include "ui/lookandfeel/EmbeddedAssets.h"

#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/SystemFaces.h"

#include <juce_events/juce_events.h>

#include <map>
#include <mutex>

namespace BrevionAssets
{
namespace
{
// A face compiled into the program: Latin-1 only. Any other character of a
// text is drawn too, from a system face with its capitals brought to this
// face's height, or, where no face of the system holds it, as a box: a name
// never loses a character. Glyphs are added as texts need them, under a
// lock, since any thread may measure a text.
class ProgramTypeface : public juce::CustomTypeface
{
public:
    explicit ProgramTypeface (juce::InputStream& in) : juce::CustomTypeface (in)
    {
        mBold = getStyle().containsIgnoreCase ("bold");
        mItalic = getStyle().containsIgnoreCase ("italic");
        // Unlocked: no other thread sees the face yet, and the cache that
        // builds it holds its own lock, which a locked face may ask for.
        juce::Path capital;
        if (CustomTypeface::getOutlineForGlyph ('H', capital))
            mCapHeight = -capital.getBounds().getY();
    }

    float getStringWidth (const juce::String& text) override
    {
        const std::lock_guard<std::recursive_mutex> lock (mMutex);
        return CustomTypeface::getStringWidth (text);
    }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& numbers, juce::Array<float>& offsets) override
    {
        const std::lock_guard<std::recursive_mutex> lock (mMutex);
        CustomTypeface::getGlyphPositions (text, numbers, offsets);
    }

    bool getOutlineForGlyph (int glyph, juce::Path& path) override
    {
        const std::lock_guard<std::recursive_mutex> lock (mMutex);
        return CustomTypeface::getOutlineForGlyph (glyph, path);
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& transform, float height) override
    {
        const std::lock_guard<std::recursive_mutex> lock (mMutex);
        return CustomTypeface::getEdgeTableForGlyph (glyph, transform, height);
    }

protected:
    bool loadGlyphIfPossible (juce::juce_wchar c) override
    {
        // Control characters take no room, as in every face.
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            return false;
        systemfaces::Glyph glyph;
        if (systemfaces::find (c, mBold, glyph))
        {
            const float scale = glyph.capHeight > 0.0f && mCapHeight > 0.0f
                                    ? juce::jlimit (0.6f, 1.6f, mCapHeight / glyph.capHeight)
                                    : 1.0f;
            // The system's upright faces are slanted as this face's own letters are.
            auto toHere = juce::AffineTransform::scale (scale);
            if (mItalic)
                toHere = toHere.sheared (-italicSlant, 0.0f);
            glyph.outline.applyTransform (toHere);
            addGlyph (c, glyph.outline, glyph.advance * scale);
        }
        else if (isFormatCharacter (c))
        {
            addGlyph (c, {}, 0.0f);
        }
        else
        {
            addGlyph (c, missingBox(), boxAdvance());
        }
        return true;
    }

private:
    static constexpr float italicSlant = 0.2f;

    // Joiners, marks of direction and variation selectors: no room, no ink.
    static bool isFormatCharacter (juce::juce_wchar c)
    {
        return (c >= 0x200b && c <= 0x200f) || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f)
               || (c >= 0xfe00 && c <= 0xfe0f) || c == 0xfeff;
    }

    float capHeight() const { return mCapHeight > 0.0f ? mCapHeight : getAscent() * 0.7f; }
    float boxAdvance() const { return capHeight() * 0.8f; }

    // An open box of a capital's height for a character no face can draw.
    juce::Path missingBox() const
    {
        const float h = capHeight(), w = boxAdvance();
        juce::Path box;
        box.addRectangle (w * 0.12f, -h, w * 0.66f, h);
        juce::Path outline;
        juce::PathStrokeType (h * 0.08f).createStrokedPath (outline, box);
        return outline;
    }

    std::recursive_mutex mMutex;
    bool mBold = false, mItalic = false;
    float mCapHeight = 0.0f;
};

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
            slot = new ProgramTypeface (in);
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

float openDigitsHeight (float wanted)
{
    // Each band: the heights at which some digit closes, and the open height below them.
    struct Band
    {
        float from, to, open;
    };
    constexpr Band closing[] = { { 8.45f, 9.65f, 8.4f }, { 10.55f, 11.45f, 10.5f } };
    for (const auto& band : closing)
        if (wanted > band.from && wanted < band.to)
            return band.open;
    return wanted;
}
} // namespace BrevionAssets
