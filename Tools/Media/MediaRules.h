// The rules document, laid out from its text source into a PDF.
#pragma once
#include <string>

bool MediaWriteRules(const std::string& source, const std::string& pdf);
