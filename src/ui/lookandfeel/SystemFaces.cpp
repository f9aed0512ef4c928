#include "ui/lookandfeel/SystemFaces.h"

#include <juce_events/juce_events.h>

#include <fontconfig/fontconfig.h>

#include <array>
#include <map>
#include <mutex>
#include <vector>

namespace systemfaces
{
namespace
{
// The first face of the list: it matches the program's face best of those a
// fresh machine is given.
constexpr const char* preferredFamily = "DejaVu Sans";

// One face of fontconfig's list for a style, read on first use.
struct Candidate
{
    Candidate() = default;
    Candidate (Candidate&&) = default;
    Candidate& operator= (Candidate&&) = default;
    Candidate (const Candidate&) = delete;

    juce::String file;
    FcCharSet* characters = nullptr; // owned
    juce::Typeface::Ptr typeface;
    float capHeight = 0.0f;
    bool loaded = false;
};

juce::Path outlineOf (juce::Typeface& typeface, juce::juce_wchar c, float* advance)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
    juce::Path outline;
    if (! glyphs.isEmpty())
        typeface.getOutlineForGlyph (glyphs.getFirst(), outline);
    if (advance != nullptr)
        *advance = offsets.size() > 1 ? offsets[1] : 0.0f;
    return outline;
}

// Every list and face read, kept for the run, released when JUCE shuts down
// (the faces are JUCE objects). One lock: fontconfig and the faces are asked
// by whichever thread measures a text first.
class Faces : public juce::DeletedAtShutdown
{
public:
    ~Faces() override
    {
        for (auto& list : mLists)
            for (auto& candidate : list)
                FcCharSetDestroy (candidate.characters);
        if (mConfig != nullptr)
            FcConfigDestroy (mConfig);
        clearSingletonInstance();
    }

    bool find (juce::juce_wchar c, bool bold, Glyph& glyph)
    {
        const std::lock_guard<std::mutex> lock (mMutex);
        auto* candidate = candidateFor (c, bold);
        if (candidate == nullptr || ! load (*candidate))
            return false;
        glyph.outline = outlineOf (*candidate->typeface, c, &glyph.advance);
        glyph.capHeight = candidate->capHeight;
        return true;
    }

    juce::String fileFor (juce::juce_wchar c, bool bold)
    {
        const std::lock_guard<std::mutex> lock (mMutex);
        auto* candidate = candidateFor (c, bold);
        return candidate != nullptr ? candidate->file : juce::String();
    }

    JUCE_DECLARE_SINGLETON (Faces, false)

private:
    Faces() = default;

    Candidate* candidateFor (juce::juce_wchar c, bool bold)
    {
        auto& list = listFor (bold);
        for (auto& candidate : list)
            if (FcCharSetHasChar (candidate.characters, (FcChar32) c))
                return &candidate;
        return nullptr;
    }

    std::vector<Candidate>& listFor (bool bold)
    {
        const size_t index = bold ? 1 : 0;
        if (! mListed[index])
        {
            mListed[index] = true;
            // A configuration of our own, released with the lists: the
            // library's shared one is never freed and reads as a leak.
            if (mConfig == nullptr)
                mConfig = FcInitLoadConfigAndFonts();
            if (mConfig != nullptr)
                mLists[index] = sortedFaces (mConfig, bold);
        }
        return mLists[index];
    }

    // Fontconfig's order for the style, with the faces that add no character
    // to those before them left out.
    static std::vector<Candidate> sortedFaces (FcConfig* config, bool bold)
    {
        std::vector<Candidate> list;
        auto* pattern = FcPatternCreate();
        if (pattern == nullptr)
            return list;
        FcPatternAddString (pattern, FC_FAMILY, (const FcChar8*) preferredFamily);
        FcPatternAddString (pattern, FC_FAMILY, (const FcChar8*) "sans-serif");
        FcPatternAddInteger (pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger (pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcPatternAddBool (pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute (config, pattern, FcMatchPattern);
        FcDefaultSubstitute (pattern);

        FcResult result = FcResultNoMatch;
        if (auto* set = FcFontSort (config, pattern, FcTrue, nullptr, &result))
        {
            for (int i = 0; i < set->nfont; ++i)
            {
                auto* font = set->fonts[i];
                FcChar8* file = nullptr;
                FcCharSet* characters = nullptr;
                int faceIndex = 0;
                FcBool outline = FcFalse;
                if (FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch
                    || FcPatternGetCharSet (font, FC_CHARSET, 0, &characters) != FcResultMatch)
                    continue;
                FcPatternGetInteger (font, FC_INDEX, 0, &faceIndex);
                FcPatternGetBool (font, FC_OUTLINE, 0, &outline);
                // The toolkit reads the first face of a file only, and outlines only.
                if (faceIndex != 0 || outline != FcTrue)
                    continue;
                Candidate candidate;
                candidate.file = juce::String::fromUTF8 ((const char*) file);
                candidate.characters = FcCharSetCopy (characters);
                list.push_back (std::move (candidate));
            }
            FcFontSetDestroy (set);
        }
        FcPatternDestroy (pattern);
        return list;
    }

    static bool load (Candidate& candidate)
    {
        if (! candidate.loaded)
        {
            candidate.loaded = true;
            juce::MemoryBlock data;
            if (juce::File (candidate.file).loadFileAsData (data) && data.getSize() > 0)
                candidate.typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
            if (candidate.typeface != nullptr)
                candidate.capHeight = FcCharSetHasChar (candidate.characters, 'H')
                                          ? -outlineOf (*candidate.typeface, 'H', nullptr).getBounds().getY()
                                          : 0.0f;
        }
        return candidate.typeface != nullptr;
    }

    std::mutex mMutex;
    FcConfig* mConfig = nullptr;                  // owned
    std::array<std::vector<Candidate>, 2> mLists; // regular, bold
    std::array<bool, 2> mListed {};
};

JUCE_IMPLEMENT_SINGLETON (Faces)
} // namespace

bool find (juce::juce_wchar c, bool bold, Glyph& glyph)
{
    return Faces::getInstance()->find (c, bold, glyph);
}

juce::String fileFor (juce::juce_wchar c, bool bold)
{
    return Faces::getInstance()->fileFor (c, bold);
}
} // namespace systemfaces
