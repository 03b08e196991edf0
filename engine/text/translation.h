// Translation tables: the game's text in eight languages, one file each on the disc. One
// language at a time is loaded into a buffer and parsed in place into a table of strings by
// number, which the game reads directly (gpTranslation_StringArray[n]).
#pragma once

typedef int TranslationLanguage; // 0..7 in the order below; -1 none loaded

enum {
    kLanguageEnglish = 0,
    kLanguageAmerican,
    kLanguageFrench,
    kLanguageSpanish,
    kLanguageGerman,
    kLanguageItalian,
    kLanguageDutch,
    kLanguageJapanese,
    kTranslationLanguages
};

enum { kTranslationMaxStrings = 1025 };

struct TranslationLanguageInfo {
    const char* displayName;
    const char* name;
    const char* code;
    const char* fileName;
    int fileSize; // 0: the file is not on the disc
};

extern TranslationLanguageInfo gLanguageInfo[kTranslationLanguages];
extern char* gpTranslation_StringArray[kTranslationMaxStrings];
extern char* gpEnumTagArray[kTranslationMaxStrings];
extern int gNmbrOfStrings;
extern char gNullStr[1];
// The present languages' display names (null-terminated) and their numbers, in table order.
extern const char* gpLanguageOptionStrings[kTranslationLanguages + 1];
extern TranslationLanguage gLanguageOptionLanguages[kTranslationLanguages];

void Translation_InitModule();
// Releases the loaded language and its table.
void Translation_DeinitModule();
// Loads and parses a language's file; a language whose file is absent is ignored (the loaded
// one stays).
void Translation_SetLanguage(TranslationLanguage language);
TranslationLanguage Translation_GetLanguage();
TranslationLanguage Translation_GetDefaultLanguage();
bool Translation_IsLanguageAvailable(TranslationLanguage language);
const char* Translation_GetLanguageCode(TranslationLanguage language);

// Parses a translation file's text in place (size bytes, a zero after them; any line ends)
// into the string table; returns the number of strings. Used by Translation_SetLanguage; tests call
// it too.
int Translation_Parse(char* text, int size);
