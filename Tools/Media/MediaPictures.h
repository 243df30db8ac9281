// The groups of pictures the media tool paints; each writes its numbered files into dir and
// answers whether every one was written.
#pragma once
#include <string>

bool MediaPaintGame(const std::string& dir);
bool MediaPaintSkin(const std::string& dir);
bool MediaPaintScenes(const std::string& dir);
bool MediaPaintAds(const std::string& dir);
bool MediaPaintFlags(const std::string& dir, const std::string& flagsDir);
