// The game's sound files, synthesised into dir as numbered WAV files.
#pragma once
#include <string>

bool MediaSynthesiseSounds(const std::string& dir);
