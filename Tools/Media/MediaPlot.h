// Draws the waveforms of 16-bit mono PCM WAV files side by side into one PNG.
#pragma once
#include <string>
#include <vector>

bool MediaPlotSounds(const std::string& out, const std::vector<std::string>& files);
