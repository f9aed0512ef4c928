#pragma once

#include "model/CabinetGeometry.h"
#include "model/MemoryTables.h"

// Fixed numbers of the catalogue pages, named once. Positions are pixels of
// the page pictures at scale 1.0.
namespace catalogue
{
// The "Download" film strip: 31 frames of 103 x 95 stacked vertically.
constexpr int kDownloadFrames = 31;
constexpr int kDownloadLastFrame = kDownloadFrames - 1;
constexpr int kDownloadStripWidth = 103;
constexpr int kDownloadStripHeight = 2945;
constexpr int kDownloadFrameHeight = kDownloadStripHeight / kDownloadFrames;
constexpr double kRowDownloadScale = 0.35;
// Its words, under the picture (which is drawn too small to carry them), a
// blank band between the two.
constexpr int kRowDownloadCaptionHeight = 14;
constexpr int kRowDownloadCaptionWidth = 92;
constexpr int kRowDownloadCaptionGap = 4;
// The details' download picture is drawn whole and carries its words itself.
constexpr float kDetailsDownloadCaptionHeight = 13.0f;

// Cabinet rows.
constexpr int kRowNameFontHeight = 27;
constexpr int kRowSizeFontHeight = 20;
// A row's words stand clear of the list's left border and of the row above.
constexpr int kRowTextX = 10;
constexpr int kRowNameTop = 4;
constexpr int kLumoInfoX = 245;
constexpr int kLumoDownloadX = 305;
constexpr int kLumoScrollBarShift = 25; // room for the scroll bar past this many rows
constexpr int kLumoRowsWithoutScrollBar = 5;
// Lumo lists: the wheel's single step in design pixels (categories, cabinets).
constexpr int kLumoCategoryScrollStep = 11;
constexpr int kLumoCabScrollStep = 20;
constexpr int kRXInfoX = 220;
constexpr int kRXDownloadAreaX = 270;
constexpr int kRXDownloadPictureX = 280;
constexpr int kRowInfoY = 15;
constexpr int kRowInfoHitY = 10;
constexpr int kRowDownloadY = 10;
constexpr int kLoupeWidth = 30;
constexpr int kLoupeHeight = 24;

// A cabinet's picture in its details: its top, centred on the panel.
constexpr int kCabinetPictureY = 140;

// The rating row: five hover stars of 28 x 26.
constexpr int kStars = 5;
constexpr int kStarWidth = 28;
constexpr int kStarHeight = 26;
constexpr int kRXStarX[kStars] = { 868, 896, 925, 953, 982 };
constexpr int kRXStarY = 886;
constexpr int kLumoStarX[kStars] = { 924, 952, 981, 1009, 1038 };
constexpr int kLumoStarY = 892;
constexpr int kMaxRating = 5;

// Device values of the sound controls.
constexpr int kPercentRawMax = 127;
constexpr int kPercentMax = 100;
constexpr int kPresetCount = 100;      // device presets 0..99
constexpr int kEditedPreset = 100;     // parameter 93 while the working preset is edited
constexpr int kLumoPresetValues = 129; // parameter 38 holds 0..128
constexpr int kCabinetSlots = 50;
constexpr int kCabinetSlotBytes = MemoryTables::cabinetRecordSize;
constexpr int kMicrophones = CabinetHeader::numMicrophones;
constexpr int kMicrophoneTypes = CabinetHeader::highestMicType + 1;

// Pages and timers.
constexpr int kTimerIntervalMs = 50;
constexpr int kSearchWaitFrameMs = 100;
// The Lumo page's picture. The page leaves out part of its empty left margin
// (inside the frame's two columns), so that it is as wide as the RX page and
// fits a 1920-pixel screen; a multiple of 4 moves every child by whole
// pixels at each scale.
constexpr int kLumoWidth = 1956;
constexpr int kLumoHeight = 956;
constexpr int kLumoLeftCut = 56;
constexpr int kPictureFrameWidth = 2;
constexpr int kRXWidth[3] = { 950, 1425, 1900 }; // scale 0.5, 0.75, 1.0
constexpr int kRXHeight[3] = { 475, 713, 950 };
constexpr int kDetailsRepaintX = 606;
constexpr int kDetailsRepaintY = 96;
constexpr int kLumoDetailsRepaintWidth = 522;
constexpr int kRXDetailsRepaintWidth = 412;
constexpr int kDetailsRepaintHeight = 828;
} // namespace catalogue
