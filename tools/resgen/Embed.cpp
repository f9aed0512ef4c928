#include "Embed.h"

#include "resources/ResourceHash.h"

#include <map>

namespace resgen
{
namespace
{
// Factory preset sets in the order the preset list walks them.
const char* const presetSets[] = { "LUMO_", "KVD_", "ZENDRA_" };

bool presetKey (const juce::String& name, int& set, int& number)
{
    for (int s = 0; s < 3; ++s)
    {
        if (! name.startsWith (presetSets[s]))
            continue;
        auto rest = name.substring ((int) strlen (presetSets[s]));
        auto digits = rest.initialSectionContainingOnly ("0123456789");
        if (digits.length() < 2 || rest[digits.length()] != '_')
            return false;
        set = s;
        number = digits.getIntValue();
        return true;
    }
    return false;
}

bool isIdentifier (const juce::String& s)
{
    if (s.isEmpty() || juce::CharacterFunctions::isDigit (s[0]))
        return false;
    return s.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
}

bool writeIfChanged (const juce::File& f, const juce::String& text)
{
    if (f.existsAsFile() && f.loadFileAsString() == text)
        return true;
    return f.replaceWithText (text, false, false, "\n");
}
} // namespace

juce::String orderBlocks (const juce::Array<Block>& pictures, const juce::Array<Block>& presets,
                          const juce::Array<Block>& typefaces, juce::Array<Block>& ordered)
{
    auto byName = [] (const Block& a, const Block& b) { return a.name.compare (b.name) < 0; };

    std::vector<Block> pics (pictures.begin(), pictures.end());
    std::sort (pics.begin(), pics.end(), byName);

    std::vector<std::pair<std::pair<int, int>, Block>> keyed;
    for (auto& p : presets)
    {
        int set = 0, number = 0;
        if (! presetKey (p.name, set, number))
            return "preset name without set and number: " + p.name;
        keyed.push_back ({ { set, number }, p });
    }
    std::sort (keyed.begin(), keyed.end(), [] (auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < keyed.size(); ++i)
        if (keyed[i].first == keyed[i - 1].first)
            return "two presets with one number: " + keyed[i].second.name;

    std::vector<Block> rest;
    for (size_t i = 1; i < pics.size(); ++i)
        rest.push_back (pics[i]);
    for (auto& t : typefaces)
        rest.push_back (t);
    std::sort (rest.begin(), rest.end(), byName);

    ordered.clear();
    if (! pics.empty())
        ordered.add (pics.front());
    for (auto& k : keyed)
        ordered.add (k.second);
    for (auto& r : rest)
        ordered.add (r);

    std::map<std::uint32_t, juce::String> hashes;
    for (auto& b : ordered)
    {
        if (! isIdentifier (b.name))
            return "not an identifier: " + b.name;
        auto [it, fresh] = hashes.emplace (EmbeddedResources::hashResourceName (b.name.toRawUTF8()), b.name);
        if (! fresh)
            return "names hash alike: " + it->second + " and " + b.name;
    }
    return {};
}

juce::String writeEmbeddingSources (const juce::Array<Block>& ordered, const juce::File& outDir)
{
    juce::String h, asmText, externs, defs, names, cases;

    h << "#pragma once\n\n"
         "// Written by the build from src/resources; do not edit.\n\n"
         "namespace EmbeddedResources\n{\n";

    for (int i = 0; i < ordered.size(); ++i)
    {
        auto& b = ordered.getReference (i);
        auto size = b.file.getSize();
        if (size <= 0 || size > std::numeric_limits<int>::max())
            return "empty or oversized resource file: " + b.file.getFullPathName();
        auto path = b.file.getFullPathName();
        if (path.containsAnyOf ("\"\\\n"))
            return "unusable path for the assembler: " + path;

        auto sym = "rx310res_" + juce::String (i);
        h << "extern const char* const " << b.name << ";\n"
          << "constexpr int " << b.name << "Size = " << juce::String (size) << ";\n";
        asmText << "    .globl " << sym << "\n"
                << "    .type " << sym << ", @object\n"
                << "    .balign 16\n"
                << sym << ":\n"
                << "    .incbin \"" << path << "\"\n"
                << "    .byte 0\n"
                << "    .size " << sym << ", . - " << sym << "\n";
        externs << "extern const char " << sym << "[];\n";
        defs << "const char* const " << b.name << " = " << sym << ";\n";
        names << "    \"" << b.name << "\",\n";
        cases << "        case 0x"
              << juce::String::toHexString ((juce::int64) EmbeddedResources::hashResourceName (b.name.toRawUTF8()))
                     .paddedLeft ('0', 8)
              << "u: size = " << b.name << "Size; return " << sym << ";\n";
    }

    h << "\n// Every block name in build order.\n"
         "extern const char* const embeddedResourceNames[];\n"
         "constexpr int embeddedResourceNamesCount = "
      << ordered.size()
      << ";\n\n"
         "// The block whose name hashes like name, with its byte count in size;\n"
         "// null and size 0 when none does (or name is null or empty).\n"
         "const char* findResourceByName (const char* name, int& size) noexcept;\n"
         "} // namespace EmbeddedResources\n";

    juce::String cpp;
    cpp << "// Written by the build from src/resources; do not edit.\n"
           "#include \"resources/EmbeddedResources.h\"\n"
           "#include \"resources/ResourceHash.h\"\n\n"
           "// Each block is the file's bytes followed by one zero byte that its size\n"
           "// does not count.\n"
           "asm (R\"(\n"
           "    .section .rodata.rx310res,\"a\",@progbits\n"
        << asmText
        << "    .previous\n)\");\n\n"
           "extern \"C\"\n{\n"
        << externs
        << "}\n\n"
           "namespace EmbeddedResources\n{\n"
        << defs
        << "\n"
           "const char* const embeddedResourceNames[] = {\n"
        << names
        << "};\n\n"
           "const char* findResourceByName (const char* name, int& size) noexcept\n{\n"
           "    if (name != nullptr && *name != 0)\n"
           "    {\n"
           "        switch (hashResourceName (name))\n"
           "        {\n"
        << cases
        << "        default: break;\n"
           "        }\n"
           "    }\n"
           "    size = 0;\n"
           "    return nullptr;\n"
           "}\n"
           "} // namespace EmbeddedResources\n";

    auto dir = outDir.getChildFile ("resources");
    if (! dir.createDirectory())
        return "cannot create " + dir.getFullPathName();
    if (! writeIfChanged (dir.getChildFile ("EmbeddedResources.h"), h)
        || ! dir.getChildFile ("EmbeddedResources.cpp").replaceWithText (cpp, false, false, "\n"))
        return "cannot write into " + dir.getFullPathName();
    return {};
}
} // namespace resgen
