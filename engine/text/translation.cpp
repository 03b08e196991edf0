/*
 * Keeps one language's text in a buffer and hands it out as two parallel arrays, strings and tags,
 * indexed by string number. Translation_InitModule has to run first: it measures the language
 * files, lists those present and allocates one buffer that fits the largest.
 * Translation_SetLanguage then loads a file into that buffer and has Translation_Parse cut it up
 * in place. The arrays point into the buffer or at the shared empty string, so pointers taken from
 * them last only until the next language change or Translation_DeinitModule.
 */
#include "engine/text/translation.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/render/gp.h"
#include "engine/core/heap.h"
#include "engine/core/tempmem.h"
#include "engine/core/str.h"

// Indexed by language number, so the rows must stay in the order of the kLanguage constants. The
// sizes are filled in by Translation_InitModule.
TranslationLanguageInfo gLanguageInfo[kTranslationLanguages] = {
    {"English (UK)", "English", "EN", "Translations.English.txt", 0},
    {"English (US)", "American", "EN", "Translations.American.txt", 0},
    {"Francois", "French", "FR", "Translations.French.txt", 0},
    {"Espanol", "Spanish", "ES", "Translations.Spanish.txt", 0},
    {"Deutch", "German", "DE", "Translations.German.txt", 0},
    {"Italiano", "Italian", "IT", "Translations.Italian.txt", 0},
    {"Nederlands", "Dutch", "NL", "Translations.Dutch.txt", 0},
    {"Japanese", "Japanese", "JP", "Translations.Japanese.txt", 0},
};

char* gpTranslation_StringArray[kTranslationMaxStrings];
char* gpEnumTagArray[kTranslationMaxStrings];
int gNmbrOfStrings = 0;
char gNullStr[1] = {0};
const char* gpLanguageOptionStrings[kTranslationLanguages + 1];
TranslationLanguage gLanguageOptionLanguages[kTranslationLanguages];

static char* gpTranslationBuffer = nullptr;
static int sBufferSize = 0;
static TranslationLanguage gCurrentLanguage = -1;

// Points each slot at the shared empty string rather than null, so a number without an entry reads
// as empty text.
static void ClearTable() {
    for (int i = 0; i < kTranslationMaxStrings; i++) {
        gpTranslation_StringArray[i] = gNullStr;
        gpEnumTagArray[i] = gNullStr;
    }
    gNmbrOfStrings = 0;
}

void Translation_InitModule() {
    int largest = 0, options = 0;
    for (int i = 0; i < kTranslationLanguages; i++) {
        int size = 0;
        // A missing file counts as size 0, which is what Translation_IsLanguageAvailable tests.
        if (!FileSys_Exists(gLanguageInfo[i].fileName, &size) || size < 0) size = 0;
        gLanguageInfo[i].fileSize = size;
        if (size > 0) {
            gpLanguageOptionStrings[options] = gLanguageInfo[i].displayName;
            gLanguageOptionLanguages[options] = i;
            options++;
        }
        if (size > largest) largest = size;
    }
    // Even with all eight languages present there is room for this null, as the array has one
    // element more.
    gpLanguageOptionStrings[options] = nullptr;
    // The extra byte holds the zero written after the text of the largest file.
    gpTranslationBuffer = ORN_NEW char[largest + 1];
    sBufferSize = gpTranslationBuffer ? largest + 1 : 0;
    ClearTable();
    gCurrentLanguage = -1;
}

void Translation_DeinitModule() {
    // Cleared before the buffer is freed, because the slots point into it.
    ClearTable();
    Orn_HeapFree(gpTranslationBuffer);
    gpTranslationBuffer = nullptr;
    sBufferSize = 0;
    gCurrentLanguage = -1;
}

// Takes an unsigned char because a signed one would make bytes from 128 up negative. Tabs and line
// ends fall under the codes below 32.
static bool IsTagEnd(unsigned char c) {
    return c == ' ' || c < 32 || c >= 128;
}

static bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

// The block a word starting with '[' selects: 1 counting (common or "[GCN]"), 0 another
// platform's, -1 not a block name (the block stays).
static int BlockOf(const char* word, int length) {
    static const char* const kCounting[] = {"[]", "[GCN]"};
    static const char* const kOther[] = {"[PS2]", "[XBOX]", "[PC]"};
    // The lengths must match as well, so a longer word that merely begins with a block name is not
    // taken for it; case is ignored.
    for (const char* name : kCounting)
        if (int(strlen(name)) == length && strnicmp(word, name, length) == 0) return 1;
    for (const char* name : kOther)
        if (int(strlen(name)) == length && strnicmp(word, name, length) == 0) return 0;
    return -1;
}

// Ends the string that starts at `from` at the end of its line, without the blanks and tabs
// at its end; returns where the next line starts.
static int EndString(char* text, int size, int from) {
    // For "Hi  " and an LF, starting at 0, the line ends at 4, the zero goes to 2 and 5 is
    // returned. On a last line without an LF the zero can land at text[size], so that byte must be
    // writable.
    int eol = from;
    while (eol < size && text[eol] != '\n')
        eol++;
    int last = eol;
    while (last > from && IsBlankOrTab(text[last - 1]))
        last--;
    text[last] = 0;
    return eol < size ? eol + 1 : size;
}

// Lines end with LF, CR LF or CR: every line end becomes one LF (the text closes up behind
// a CR LF pair), so that a tag alone on its line finds its string on the next line whatever
// the file's line ends are.
static int NormaliseLineEnds(char* text, int size) {
    // The write position never passes the read position, so the text can be rewritten in place:
    // "a", CR, LF, "b" shrinks from 4 bytes to 3.
    int out = 0;
    for (int i = 0; i < size; i++) {
        if (text[i] == '\r') {
            text[out++] = '\n';
            if (i + 1 < size && text[i + 1] == '\n') i++;
        } else {
            text[out++] = text[i];
        }
    }
    if (out < size) text[out] = 0;
    return out;
}

int Translation_Parse(char* text, int size) {
    ClearTable();
    size = NormaliseLineEnds(text, size);
    int count = 0;
    bool counting = true;
    bool warned = false;
    int pos = 0;
    while (pos < size) {
        while (pos < size && text[pos] == ' ')
            pos++;
        if (pos >= size) break;
        if (text[pos] == '\n') {
            pos++;
            continue;
        }
        // Stops on the LF, which the next pass of the loop consumes.
        if (text[pos] == '#') {
            while (pos < size && text[pos] != '\n')
                pos++;
            continue;
        }
        int tagEnd = pos;
        while (tagEnd < size && !IsTagEnd(static_cast<unsigned char>(text[tagEnd])))
            tagEnd++;
        if (text[pos] == '[') {
            int block = BlockOf(text + pos, tagEnd - pos);
            // The choice holds for the entries that follow, until another known block name changes
            // it.
            if (block >= 0) counting = block == 1;
            while (pos < size && text[pos] != '\n')
                pos++;
            continue;
        }
        if (!counting) {
            // Another platform's entries are passed over word by word.
            pos = tagEnd > pos ? tagEnd : pos + 1;
            continue;
        }
        // An entry: its number is the count, or N of a "tag=N" when that is larger.
        char* tag = text + pos;
        int number = count;
        for (int i = pos; i < tagEnd; i++) {
            if (text[i] != '=') continue;
            long n = 0;
            // Digits stop adding up once n reaches 1000000, so it stays below 10000000 and cannot
            // overflow.
            for (int d = i + 1; d < tagEnd && text[d] >= '0' && text[d] <= '9'; d++)
                if (n < 1000000) n = n * 10 + (text[d] - '0');
            // With count at 2, "TAG=10" gets number 10 and the next entry 11, leaving 2 to 9
            // empty; "TAG=1" stays at 2. Numbers therefore only rise, and no slot is filled twice.
            if (n > count) number = int(n);
            text[i] = 0;
            break;
        }
        count = number + 1;
        char* string = gNullStr;
        int next;
        // The following line is taken whole as the string, even if it is blank or starts with '#'
        // or '['.
        if (tagEnd >= size || text[tagEnd] == '\n') {
            // The tag alone on its line: the next line is the string.
            int from = tagEnd + 1;
            if (tagEnd < size) text[tagEnd] = 0;
            if (from < size) {
                string = text + from;
                next = EndString(text, size, from);
            } else {
                next = size;
            }
        } else {
            int from = tagEnd;
            while (from < size && IsBlankOrTab(text[from]))
                from++;
            // Written only after the blanks are skipped, since a zero here would stop that loop at
            // once.
            if (IsBlankOrTab(text[tagEnd])) text[tagEnd] = 0;
            // Only blanks follow the tag, so the string stays empty and the next line is read as
            // an entry of its own.
            if (from >= size || text[from] == '\n') {
                next = from < size ? from + 1 : size;
            } else {
                string = text + from;
                next = EndString(text, size, from);
            }
        }
        if (number < kTranslationMaxStrings) {
            gpTranslation_StringArray[number] = string;
            gpEnumTagArray[number] = tag;
        } else if (!warned) {
            warned = true;
            OSReport("Translation: string number %d is past the table's %d entries; skipped\n",
                     number, kTranslationMaxStrings);
        }
        pos = next;
    }
    // This is the highest number used plus one, gaps included, and not the number of entries read.
    gNmbrOfStrings = count < kTranslationMaxStrings ? count : kTranslationMaxStrings;
    return gNmbrOfStrings;
}

void Translation_SetLanguage(TranslationLanguage language) {
    if (!Translation_IsLanguageAvailable(language) || !gpTranslationBuffer) {
        OSReport("Translation: language %d is not on the disc\n", language);
        return;
    }
    int size = gLanguageInfo[language].fileSize;
    // Leaves a byte of the buffer for the closing zero.
    if (size >= sBufferSize) size = sBufferSize - 1;
    gCurrentLanguage = language;
    // The old strings lie in the buffer about to be overwritten. If the load fails, the table
    // stays empty while the new language is already the current one.
    ClearTable();
    int loaded = 0;
    if (!FileSys_Load(gLanguageInfo[language].fileName, &loaded, gpTranslationBuffer, size)) {
        OSReport("Translation: cannot load %s\n", gLanguageInfo[language].fileName);
        return;
    }
    gpTranslationBuffer[size] = 0;
    // A table that is not text or holds no entry is said once; what parsed is used as it is.
    bool text = FileSys_IsText(gpTranslationBuffer, size);
    int entries = Translation_Parse(gpTranslationBuffer, size);
    if (!text)
        FileSys_WarnUnusable(gLanguageInfo[language].fileName, "it is not text",
                             "its texts are not readable");
    else if (entries == 0)
        FileSys_WarnUnusable(gLanguageInfo[language].fileName,
                             "it has no entry (a tag and its text)", "no texts in that language");
}

TranslationLanguage Translation_GetLanguage() {
    return gCurrentLanguage;
}

bool Translation_IsLanguageAvailable(TranslationLanguage language) {
    return language >= 0 && language < kTranslationLanguages &&
           gLanguageInfo[language].fileSize > 0;
}

const char* Translation_GetLanguageCode(TranslationLanguage language) {
    // Anything out of range, including -1 for none loaded, gets the first row's code, "EN".
    if (language < 0 || language >= kTranslationLanguages) return gLanguageInfo[0].code;
    return gLanguageInfo[language].code;
}

TranslationLanguage Translation_GetDefaultLanguage() {
    TranslationLanguage language;
    switch (OSGetLanguage()) {
    case OS_LANG_GERMAN:
        language = kLanguageGerman;
        break;
    case OS_LANG_FRENCH:
        language = kLanguageFrench;
        break;
    case OS_LANG_SPANISH:
        language = kLanguageSpanish;
        break;
    case OS_LANG_ITALIAN:
        language = kLanguageItalian;
        break;
    case OS_LANG_DUTCH:
        language = kLanguageDutch;
        break;
    default:
        language = kLanguageEnglish;
        break;
    }
    // A console set to German without a German file falls through to the English choices: American
    // if the region is 1 and its file is present, else English, whose own file is not checked
    // here.
    if (language != kLanguageEnglish && Translation_IsLanguageAvailable(language)) return language;
    if (gDisplay.region == 1 && Translation_IsLanguageAvailable(kLanguageAmerican))
        return kLanguageAmerican;
    return kLanguageEnglish;
}
