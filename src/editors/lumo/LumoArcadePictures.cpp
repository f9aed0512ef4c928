/*
 * Picks the arcade page's pictures by number or menu item and fetches them by resource name
 * through lumoPicture(). Room numbers are range-checked and microphone types clamped before they
 * index a table; a menu item that is neither catalogue nor computer gives a null image.
 */
#include "editors/lumo/LumoArcadePictures.h"

#include "editors/lumo/CabinetUnit.h"
#include "editors/lumo/LumoPictureTables.h"
#include "editors/rx310/RXPictureTables.h"

// The position is the room number, so moving an entry changes which room shows it.
const char* const gArcadeRoomPictures[8] = { "studio_a_png", "studio_b_png", "basement_png", "loft_png",
                                             "hall_a_png",   "hall_b_png",   "crypt_png",    "cathedral_png" };

const char* const gMicrophoneTypePictures[4] = { "cond_png", "dyn_2_png", "rib_png", "dyn_2_png" };

juce::Image arcadeRoomPicture (int room)
{
    return juce::isPositiveAndBelow (room, 8) ? lumoPicture (gArcadeRoomPictures[room]) : juce::Image();
}

juce::Image arcadeMicrophoneTypePicture (int type)
{
    return lumoPicture (gMicrophoneTypePictures[lumo::cabinet::clampMicrophoneType (type)]);
}

juce::Image arcadeRowMicrophonePicture (int type)
{
    return lumoPicture (gMicrophonePictures[lumo::cabinet::clampMicrophoneType (type)][0]);
}

juce::Image arcadeMenuIcon (const lumo::cabinet::MenuNode& item, int numFiltered)
{
    using Icon = lumo::cabinet::MenuNode::Icon;
    // Favourites are numbered after the filtered cabinets: with numFiltered at 40, id 40 takes the
    // negative picture and id 41 the plain one.
    const bool favourite = item.id > numFiltered;
    if (item.icon == Icon::Catalogue)
        return lumoPicture (favourite ? "charriot_png" : "charriot_neg_png");
    if (item.icon == Icon::Computer)
        return lumoPicture (favourite ? "computer2_png" : "computer2_neg_png");
    return {};
}

juce::Image simulationMenuIcon (const lumo::cabinet::MenuNode& item)
{
    using Icon = lumo::cabinet::MenuNode::Icon;
    return item.icon == Icon::Catalogue  ? lumoPicture ("charriot_png")
           : item.icon == Icon::Computer ? lumoPicture ("computer2_png")
                                         : juce::Image();
}
