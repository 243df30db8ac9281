// Language texts: every language file of one folder is loaded at start-up; texts are asked
// for by token name (or index) and sub-text index from the current language. A missing text
// is the empty string, never a failure.
//
// The file format, one entry per line, read in pieces of at most 4,094 characters (a longer
// line arrives as several pieces, each parsed as a line of its own); a trailing LF and then a
// trailing CR are removed:
//   ;comment          ignored
//   [section]         ignored (sections have no meaning)
//   NAME=TEXT         a token: NAME is everything before the first '=' (1 to 63 characters)
//   empty line        ignored
//   anything else     logged as an invalid token and skipped
// TEXT splits into sub-texts at every '#' with no '#' directly before or after it. In each
// sub-text a backslash followed by 'n' becomes a newline, then the first "##" becomes '#'.
// Several lines may carry one NAME; lookups find the first. Names are case-sensitive.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 ENG_LANGUAGE_NAME_SIZE = 64;
constexpr i32 ENG_LANGUAGE_MAX_TOKEN_NAME = 63;
constexpr i32 ENG_LANGUAGE_LINE_SIZE = 4095;
constexpr i32 ENG_LANGUAGE_MAX_FOLDER = 511;

struct EngLanguageSubText {
  char* text;
  i32 length;  // after the newline conversion, before the "##" reduction
};

struct EngLanguageToken {
  char* name;
  i32 nameLength;
  i32 subTextCount;
  EngLanguageSubText* subTexts;
};

struct EngLanguage {
  char name[ENG_LANGUAGE_NAME_SIZE];  // the file name without ".txt"
  i32 tokenCount;
  EngLanguageToken* tokens;
};

// Loads every "*.txt" of the folder (nullptr or empty: the previous call's folder). The
// default language is the one named defaultName ("English" for nullptr), ignoring case, else
// the first. Earlier loaded languages are released first.
bool EngLanguagesInit(const char* folder, const char* defaultName);
const char* EngLanguagesGetString(const char* tokenName, i32 subText);
const char* EngLanguagesGetFirstString(const char* tokenName);
const char* EngLanguagesGetStringByTokenNum(i32 token, i32 subText);
const char* EngLanguagesGetFirstStringByTokenNum(i32 token);
bool EngLanguagesDoesStringExist(const char* tokenName, i32 subText);
bool EngLanguagesDoesFirstStringExist(const char* tokenName);
const char* EngLanguagesGetTokenName(i32 token);
// The index of the first token of that name, or -1; subTextCount (when given) gets its count.
i32 EngLanguagesGetTokenNum(const char* tokenName, i32* subTextCount);
bool EngLanguagesAreAvailable();
i32 EngLanguagesGetNumLanguages();
void EngLanguagesReleaseAll();
void EngLanguagesFreeLanguage(EngLanguage* language);
// The listing filter: a name of 5 to 59 characters ending in ".txt".
bool EngLanguagesIsLanguageFile(u32 index, const char* fileName, const char* folder);
