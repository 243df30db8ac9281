// Draws the skin atlas's looks nine-sliced at the skin's borders into one PNG, for looking at.
#pragma once
#include <string>

bool MediaPreviewSlices(const std::string& out, const std::string& atlasFile);
