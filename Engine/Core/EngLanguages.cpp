/*
 * Loads the language files of a folder into an array, each language holding tokens whose text is
 * cut into sub-texts, and answers lookups from the current one. EngLanguagesInit releases what was
 * loaded, lists the folder twice to size and fill the array, then parses each file in two passes,
 * one counting token lines and one storing them. The array, its count, the current index and the
 * folder are file-wide state, so lookups need an earlier load. Strings handed out point into this
 * storage and last until the release.
 */
#include "Engine/Core/EngLanguages.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/DirList.h"
#include "Engine/Core/EngFile.h"

namespace {
constexpr char kParse[] = "EngLangParseLanguage";
constexpr char kInit[] = "EngLanguagesInit";
constexpr char kGet[] = "EngLanguagesGetString";

// Survives EngLanguagesReleaseAll, which lets a later EngLanguagesInit without a folder load the
// same one again.
char g_folder[ENG_LANGUAGE_MAX_FOLDER + 1];
EngLanguage* g_languages = nullptr;
i32 g_count = 0;
i32 g_current = 0;

enum class LineKind { kIgnored, kInvalid, kToken };

// The LF goes first, because a CR before it only becomes the last character once the LF is gone.
void StripLineEnd(char* line) {
  size_t len = strlen(line);
  if (len > 0 && line[len - 1] == '\n') line[--len] = 0;
  if (len > 0 && line[len - 1] == '\r') line[--len] = 0;
}

// Sets *equals to the position of the first '=' of a token line.
LineKind Classify(const char* line, size_t* equals) {
  // Tested before the search for '=', so ";A=B" is a comment and not a token named ";A".
  if (!line[0] || line[0] == ';' || line[0] == '[') return LineKind::kIgnored;
  const char* eq = strchr(line, '=');
  if (!eq || eq == line || eq - line > ENG_LANGUAGE_MAX_TOKEN_NAME) return LineKind::kInvalid;
  *equals = static_cast<size_t>(eq - line);
  return LineKind::kToken;
}

// Needs i below the text's length, so that text[i + 1] is at worst the terminator. In "A#B##C" the
// '#' at 1 separates, while those at 3 and 4 are each other's neighbours and stay in the text.
bool IsSeparator(const char* text, size_t i) {
  return text[i] == '#' && (i == 0 || text[i - 1] != '#') && text[i + 1] != '#';
}

// One sub-text of length n: "\n" pairs become newlines, then the first "##" one '#'.
char* MakeSubText(const char* from, size_t n, i32* length) {
  auto* text = static_cast<char*>(malloc(n + 1));
  if (!text) return nullptr;
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    // The i + 1 < n test keeps the pair inside this sub-text; a backslash at its very end is
    // copied as it is.
    if (from[i] == '\\' && i + 1 < n && from[i + 1] == 'n') {
      text[out++] = '\n';
      ++i;
    } else {
      text[out++] = from[i];
    }
  }
  text[out] = 0;
  *length = static_cast<i32>(out);
  // Runs after the length is stored, so "B##C" reports 4 while the text becomes "B#C". The + 1
  // moves the terminator along.
  if (char* pair = strstr(text, "##")) memmove(pair + 1, pair + 2, strlen(pair + 2) + 1);
  return text;
}

// Fills a token from its line; false on a memory failure (what was made stays in the token
// for the language's release).
bool MakeToken(EngLanguageToken* token, const char* line, size_t equals) {
  token->name = static_cast<char*>(malloc(equals + 1));
  if (!token->name) {
    DebugError(kParse, "No memory (1)");
    return false;
  }
  memcpy(token->name, line, equals);
  token->name[equals] = 0;
  token->nameLength = static_cast<i32>(equals);
  const char* text = line + equals + 1;
  size_t len = strlen(text);
  i32 parts = 1;
  for (size_t i = 0; i < len; ++i)
    if (IsSeparator(text, i)) ++parts;
  // Zeroed, so parts not reached after a failure hold null, which free() accepts. subTextCount is
  // set only once the array exists, since the release loops over that many entries.
  token->subTexts = static_cast<EngLanguageSubText*>(calloc(parts, sizeof(EngLanguageSubText)));
  if (!token->subTexts) {
    DebugError(kParse, "No memory (2)");
    return false;
  }
  token->subTextCount = parts;
  size_t start = 0;
  i32 part = 0;
  // Goes one step past the last character so that the end of the text closes the final part.
  // "A#B##C" is cut at 1 and 6, giving "A" and "B##C"; an empty text gives one empty part.
  for (size_t i = 0; i <= len; ++i) {
    if (i < len && !IsSeparator(text, i)) continue;
    EngLanguageSubText* sub = &token->subTexts[part++];
    sub->text = MakeSubText(text + start, i - start, &sub->length);
    if (!sub->text) {
      DebugError(kParse, "No memory (3)");
      return false;
    }
    start = i + 1;
  }
  return true;
}

// Leaves the file at its end, so the caller must rewind. It has to strip and classify lines
// exactly as the second pass does, or the two counts would differ.
i32 CountTokenLines(EngFile* file) {
  char line[ENG_LANGUAGE_LINE_SIZE];
  size_t equals = 0;
  i32 count = 0;
  while (file->ReadLine(line, sizeof line)) {
    StripLineEnd(line);
    if (Classify(line, &equals) == LineKind::kToken) ++count;
  }
  return count;
}

// Expects the name set and the token fields zero. Failures up to the token array leave this
// language without tokens and the others untouched; later ones release every language, after which
// the language pointer is dangling.
bool EngLangParseLanguage(EngLanguage* language) {
  char path[ENG_LANGUAGE_MAX_FOLDER + ENG_LANGUAGE_NAME_SIZE + 8];
  snprintf(path, sizeof path, "%s/%s.txt", g_folder, language->name);
  EngFile file;
  if (!file.OpenForReadingIfExists(path, true)) {
    DebugError(kParse, "Could not open file <%s>", path);
    return false;
  }
  i32 expected = CountTokenLines(&file);
  if (expected == 0) {
    DebugError(kInit, "No texts found in file");
    return false;
  }
  if (!file.Rewind()) {
    DebugError(kParse, "Could not rewind file <%s>", path);
    return false;
  }
  language->tokens = static_cast<EngLanguageToken*>(calloc(expected, sizeof(EngLanguageToken)));
  if (!language->tokens) {
    DebugError(kParse, "No memory");
    return false;
  }
  char line[ENG_LANGUAGE_LINE_SIZE];
  size_t equals = 0;
  while (file.ReadLine(line, sizeof line)) {
    StripLineEnd(line);
    LineKind kind = Classify(line, &equals);
    if (kind == LineKind::kInvalid)
      DebugError(kParse, "ParseLang: Invalid token in line <%s>", line);
    if (kind != LineKind::kToken) continue;
    // The file may change between the two passes.
    if (language->tokenCount >= expected) {
      DebugError(kParse, "Internal Error 2");
      EngLanguagesReleaseAll();
      return false;
    }
    // The count rises before the token is filled, so that a half-made token lies within the range
    // the release frees.
    if (!MakeToken(&language->tokens[language->tokenCount++], line, equals)) {
      EngLanguagesReleaseAll();
      return false;
    }
  }
  if (language->tokenCount != expected) {
    DebugError(kParse, "Internal Error 2");
    EngLanguagesReleaseAll();
    return false;
  }
  return true;
}

// Needs g_count above 0, since it indexes the array unchecked. The search is linear.
const EngLanguageToken* FindToken(const char* name) {
  const EngLanguage& language = g_languages[g_current];
  for (i32 i = 0; i < language.tokenCount; ++i)
    if (!strcmp(language.tokens[i].name, name)) return &language.tokens[i];
  return nullptr;
}

// Lists the folder's language files; calls each(name) for every one. The count of names.
template <typename Each>
i32 ListLanguageFiles(Each each) {
  if (!DirListUnicodePrepareToGetFilenamesInDir()) return 0;
  i32 count = 0;
  // An empty name ends the listing. The callback also receives a running index from 0.
  for (const char* name = DirListUnicodeGetNextFilenameInDir(nullptr); name[0];
       name = DirListUnicodeGetNextFilenameInDir(nullptr)) {
    each(count, name);
    ++count;
  }
  DirListUnicodeCleanupAfterGettingFilenamesInDir();
  return count;
}

// Makes the language array from the folder's listing and picks the default language.
bool MakeLanguages(const char* defaultName) {
  i32 files = ListLanguageFiles([](i32, const char*) {});
  if (files == 0) {
    DebugError(kInit, "No language files found in directory <%s>", g_folder);
    return false;
  }
  g_languages = static_cast<EngLanguage*>(calloc(files, sizeof(EngLanguage)));
  if (!g_languages) {
    DebugError(kInit, "No memory");
    return false;
  }
  g_count = files;
  i32 defaultIndex = -1;
  i32 listed = ListLanguageFiles([&](i32 i, const char* name) {
    // A file added since the first listing would fall outside the array; the count still rises, so
    // the comparison below notices it.
    if (i >= files) return;
    // Drops ".txt": "English.txt" has 11 characters, so 7 are kept. The filter given to
    // DirListUnicodeOpenDir accepts 5 to 59 characters, which leaves 1 to 55 and fits the field.
    snprintf(g_languages[i].name, sizeof g_languages[i].name, "%.*s",
             static_cast<int>(strlen(name) - 4), name);
    if (defaultIndex < 0 && !strcasecmp(g_languages[i].name, defaultName)) defaultIndex = i;
  });
  if (listed != files) {
    DebugError(kInit, "Language files changed while loading <%s>", g_folder);
    EngLanguagesReleaseAll();
    return false;
  }
  if (defaultIndex < 0) {
    DebugError(kInit, "Could not find default language - using language 0 <%s>",
               g_languages[0].name);
    defaultIndex = 0;
  }
  g_current = defaultIndex;
  return true;
}
}  // namespace

// The old languages go first, so a false answer leaves none loaded. A file that cannot be opened
// or has no tokens is logged and stays in the list as a language without texts.
bool EngLanguagesInit(const char* folder, const char* defaultName) {
  EngLanguagesReleaseAll();
  if (folder && folder[0]) {
    if (strlen(folder) > static_cast<size_t>(ENG_LANGUAGE_MAX_FOLDER)) {
      DebugError(kInit, "Languages directory too long <%s>", folder);
      return false;
    }
    snprintf(g_folder, sizeof g_folder, "%s", folder);
  }
  if (!g_folder[0]) return false;
  if (!EngFileDirectoryExists(g_folder)) {
    DebugError(kInit, "Languages directory does not exists <%s>", g_folder);
    return false;
  }
  if (!DirListUnicodeOpenDir(g_folder, EngLanguagesIsLanguageFile)) {
    DebugError(kInit, "DirListUnicodeOpenDir() failed");
    return false;
  }
  bool made = MakeLanguages(defaultName ? defaultName : "English");
  DirListUnicodeCloseDir();
  if (!made) return false;
  // A memory failure releases every language, which ends the loop.
  for (i32 i = 0; i < g_count; ++i) {
    // Copied before parsing, because a failure there can free g_languages while the log line still
    // needs the name.
    char name[ENG_LANGUAGE_NAME_SIZE];
    snprintf(name, sizeof name, "%s", g_languages[i].name);
    if (!EngLangParseLanguage(&g_languages[i]))
      DebugError(kInit, "Failed parsing language <%s>", name);
  }
  return true;
}

// An unknown token is logged, but a sub-text out of range gives the empty string silently, unlike
// in EngLanguagesGetStringByTokenNum.
const char* EngLanguagesGetString(const char* tokenName, i32 subText) {
  if (!tokenName || !tokenName[0]) {
    DebugError(kGet, "Token not specified");
    return "";
  }
  if (g_count == 0) {
    DebugError(kGet, "Languages not setup");
    return "";
  }
  if (g_languages[g_current].tokenCount == 0) {
    DebugError(kGet, "Texts not setup");
    return "";
  }
  const EngLanguageToken* token = FindToken(tokenName);
  if (!token) {
    DebugError(kGet, "Token <%s:%d> not found", tokenName, subText);
    return "";
  }
  return subText >= 0 && subText < token->subTextCount ? token->subTexts[subText].text : "";
}

const char* EngLanguagesGetFirstString(const char* tokenName) {
  return EngLanguagesGetString(tokenName, 0);
}

const char* EngLanguagesGetStringByTokenNum(i32 token, i32 subText) {
  if (g_count == 0) {
    DebugError(kGet, "Languages are not setup");
    return "";
  }
  const EngLanguage& language = g_languages[g_current];
  if (language.tokenCount == 0) {
    DebugError(kGet, "Texts are not setup");
    return "";
  }
  if (token < 0 || token >= language.tokenCount) {
    DebugError(kGet, "Token <%d> does not exist", token);
    return "";
  }
  const EngLanguageToken& t = language.tokens[token];
  if (t.subTextCount < 1) {
    DebugError(kGet, "No sub texts exist for token <%s>", t.name);
    return "";
  }
  if (subText < 0 || subText >= t.subTextCount) {
    DebugError(kGet, "Sub text num <%d> does not exist in token <%s>", subText, t.name);
    return "";
  }
  return t.subTexts[subText].text;
}

const char* EngLanguagesGetFirstStringByTokenNum(i32 token) {
  return EngLanguagesGetStringByTokenNum(token, 0);
}

// Asks without logging, which suits texts that may be absent.
bool EngLanguagesDoesStringExist(const char* tokenName, i32 subText) {
  if (!tokenName || g_count == 0) return false;
  const EngLanguageToken* token = FindToken(tokenName);
  return token && subText >= 0 && subText < token->subTextCount;
}

bool EngLanguagesDoesFirstStringExist(const char* tokenName) {
  return EngLanguagesDoesStringExist(tokenName, 0);
}

const char* EngLanguagesGetTokenName(i32 token) {
  if (g_count == 0 || token < 0 || token >= g_languages[g_current].tokenCount) return "";
  return g_languages[g_current].tokens[token].name;
}

i32 EngLanguagesGetTokenNum(const char* tokenName, i32* subTextCount) {
  // Zeroed before the checks, so the count is defined on the -1 paths too.
  if (subTextCount) *subTextCount = 0;
  if (!tokenName || g_count == 0) return -1;
  const EngLanguageToken* token = FindToken(tokenName);
  if (!token) return -1;
  if (subTextCount) *subTextCount = token->subTextCount;
  // FindToken points into the tokens array, so the distance from its start is the index.
  return static_cast<i32>(token - g_languages[g_current].tokens);
}

bool EngLanguagesAreAvailable() { return g_count > 0; }

i32 EngLanguagesGetNumLanguages() { return g_count; }

// Leaves the name and the place in the array, so g_count still includes this language. Resetting
// the pointer and count makes a second call free nothing more.
void EngLanguagesFreeLanguage(EngLanguage* language) {
  if (!language) return;
  for (i32 i = 0; i < language->tokenCount; ++i) {
    EngLanguageToken& token = language->tokens[i];
    for (i32 s = 0; s < token.subTextCount; ++s) free(token.subTexts[s].text);
    free(token.subTexts);
    free(token.name);
  }
  free(language->tokens);
  language->tokens = nullptr;
  language->tokenCount = 0;
}

void EngLanguagesReleaseAll() {
  for (i32 i = 0; i < g_count; ++i) EngLanguagesFreeLanguage(&g_languages[i]);
  free(g_languages);
  g_languages = nullptr;
  g_count = 0;
  g_current = 0;
}

// strnlen stops at 60, so any longer name measures 60 and is refused. The match is case-sensitive:
// "A.TXT" is not listed.
bool EngLanguagesIsLanguageFile(u32, const char* fileName, const char*) {
  size_t len = fileName ? strnlen(fileName, 60) : 0;
  return len >= 5 && len <= 59 && !strcmp(fileName + len - 4, ".txt");
}
