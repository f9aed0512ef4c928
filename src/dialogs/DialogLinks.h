/*
 * Holds the web addresses as plain C strings, which a juce::String can append directly, as the
 * catalogue wait window does with supportSite. Being inline constexpr, they can be included in
 * several sources and remain single objects.
 */
#pragma once

// The maker's addresses that the dialog windows show or open.
namespace dialoglinks
{
inline constexpr const char* website = "https://www.kestrune.example/";
inline constexpr const char* supportSite = "https://support.kestrune.example/";
inline constexpr const char* supportTicket = "https://support.kestrune.example/index.php?a=add";
inline constexpr const char* knowledgeBase = "https://support.kestrune.example/knowledgebase.php?category=22";
inline constexpr const char* socialNetwork = "https://social.kestrune.example/";
inline constexpr const char* shortMessages = "https://short.kestrune.example/";
inline constexpr const char* audioSite = "https://audio.kestrune.example/";
inline constexpr const char* videoSite = "https://video.kestrune.example/";
} // namespace dialoglinks
