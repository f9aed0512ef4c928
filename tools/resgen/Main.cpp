// rx310resgen: draws the program's pictures, converts typefaces and writes
// the sources that embed every resource.
//
//   rx310resgen build <manifest> <typeface dir> <preset dir> <out dir>
//   rx310resgen typeface <font file> <family> <bold 0|1> <italic 0|1> <out file>

#include "Embed.h"
#include "Manifest.h"
#include "Pictures.h"
#include "Typefaces.h"

#include <atomic>
#include <iostream>
#include <thread>

namespace
{
// The text goes to the error stream and the returned 1 becomes the exit code; wrong usage exits
// with 2 instead, so a build script can tell the two apart.
int fail (const juce::String& message)
{
    std::cerr << "rx310resgen: " << message << std::endl;
    return 1;
}

// The typeface folder is filtered by name alone: "futura_std_medium_0" passes, while a name with a
// dot in it, such as "notes.txt", is left out.
bool isTypefaceBlock (const juce::File& f)
{
    return f.existsAsFile() && ! f.getFileName().containsChar ('.');
}

// The picture is encoded in memory first, so its bytes can be compared with the file on disk
// before anything is written. The size test avoids loading a file that cannot match. False means
// that encoding or writing failed.
bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, out))
        return false;
    if (file.existsAsFile() && file.getSize() == (juce::int64) out.getDataSize())
    {
        juce::MemoryBlock old;
        if (file.loadFileAsData (old) && old == out.getMemoryBlock())
            return true; // unchanged: keep the file's time
    }
    return file.replaceWithData (out.getData(), out.getDataSize());
}

int build (const juce::StringArray& args)
{
    juce::File manifestFile (args[0]), typefaceDir (args[1]), presetDir (args[2]), outDir (args[3]);
    juce::String error;
    auto entries = resgen::readManifest (manifestFile, error);
    // A missing or empty manifest gives no entries and no error text, hence the message made up
    // here.
    if (entries.isEmpty())
        return fail ("manifest: " + (error.isEmpty() ? juce::String ("no pictures") : error));

    auto pictureDir = outDir.getChildFile ("pictures");
    if (! pictureDir.createDirectory())
        return fail ("cannot create " + pictureDir.getFullPathName());

    // Two or more threads keep the step to a few seconds on a small machine.
    std::atomic<int> next { 0 };
    std::atomic<bool> failed { false };
    // Each thread loads its own fonts and takes the next index with one atomic step, so no two
    // threads draw the same entry. A failed write sets the flag and the loop goes on; the flag is
    // read after the joins.
    auto worker = [&]
    {
        resgen::PictureFonts fonts { resgen::loadTypefaceBlock (typefaceDir.getChildFile ("futura_std_medium_0")),
                                     resgen::loadTypefaceBlock (typefaceDir.getChildFile ("futura_std_medium_1")) };
        for (int i; (i = next++) < entries.size();)
        {
            auto& e = entries.getReference (i);
            // readManifest accepts only names ending in "_png", so four characters can be dropped:
            // "knob_png" is written as "knob.png".
            auto file = pictureDir.getChildFile (e.name.dropLastCharacters (4) + ".png");
            if (! writePng (resgen::drawPicture (e, fonts), file))
                failed = true;
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the count is unknown; the limits turn 0 into 2
    // threads and 16 into 4.
    auto count = juce::jlimit (2u, 4u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back (worker);
    for (auto& t : threads)
        t.join();
    if (failed)
        return fail ("cannot write the pictures into " + pictureDir.getFullPathName());

    juce::Array<resgen::Block> pictures, presets, typefaces, ordered;
    for (auto& e : entries)
        pictures.add ({ e.name, pictureDir.getChildFile (e.name.dropLastCharacters (4) + ".png") });
    // "LUMO_01_Clean.brp" becomes the block "LUMO_01_Clean_brp". orderBlocks takes the set and the
    // number from that name and refuses the build when either is missing.
    for (auto& f : presetDir.findChildFiles (juce::File::findFiles, false, "*.brp"))
        presets.add ({ f.getFileNameWithoutExtension() + "_brp", f });
    for (auto& f : typefaceDir.findChildFiles (juce::File::findFiles, false))
        if (isTypefaceBlock (f))
            typefaces.add ({ f.getFileName(), f });

    error = resgen::orderBlocks (pictures, presets, typefaces, ordered);
    if (error.isEmpty())
        error = resgen::writeEmbeddingSources (ordered, outDir);
    return error.isEmpty() ? 0 : fail (error);
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() == 5 && args[0] == "build")
    {
        args.remove (0);
        auto result = build (args);
        juce::DeletedAtShutdown::deleteAll(); // the framework's glyph caches
        return result;
    }
    if (args.size() == 6 && args[0] == "typeface")
    {
        auto error = resgen::convertTypeface (juce::File (args[1]), args[2], args[3] == "1", args[4] == "1",
                                              juce::File (args[5]));
        return error.isEmpty() ? 0 : fail (error);
    }
    std::cerr << "usage: rx310resgen build <manifest> <typeface dir> <preset dir> <out dir>\n"
                 "       rx310resgen typeface <font file> <family> <bold 0|1> <italic 0|1> <out file>\n";
    return 2;
}
