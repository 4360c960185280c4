// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue.h"

namespace saboq::assetgen {

namespace {
// Ties each picture's file name, pixel size and stored encoding to the function that paints it.
// The table is constant and has static storage, so the span catalogue() returns stays valid for
// the whole run.
const Picture kPictures[] = {
    {"splash.jpg", {800, 605}, Encoding::BaselineJpeg, drawSplash},
    {"menu.jpg", {800, 587}, Encoding::BaselineJpeg, drawMenu},
    {"strip.jpg", {800, 138}, Encoding::BaselineJpeg, drawStrip},
    {"primer-background.bmp", {160, 160}, Encoding::Palette256Bmp, drawPrimerBackground},
    {"document-background.bmp", {609, 350}, Encoding::Rle16Bmp, drawDocumentBackground},
    {"tolib-background.jpg", {250, 168}, Encoding::ProgressiveJpeg, drawTileWork},
    {"nahw-background.jpg", {1024, 768}, Encoding::BaselineJpeg, drawStormCity},
    {"primer-cover.jpg", {840, 585}, Encoding::BaselineJpeg, drawPrimerCover},
    {"tajwid-cover.jpg", {3090, 1836}, Encoding::BaselineJpeg, drawTajwidCover},
    {"reading-cover.jpg", {2591, 1453}, Encoding::BaselineJpeg, drawReadingCover},
    {"loudspeaker.bmp", {35, 30}, Encoding::Rgb24Bmp, drawLoudspeaker},
    {"saboq.png", {128, 128}, Encoding::Png, drawIcon},
};
} // namespace

std::span<const Picture> catalogue()
{
    // The span takes its length from the array, so adding or removing a row needs no count changed
    // here.
    return kPictures;
}

} // namespace saboq::assetgen
