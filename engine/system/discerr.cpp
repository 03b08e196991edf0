/*
 * Keeps one current disc error and shows its message over the whole screen. Setting a code only
 * stores it; drawing looks up the text by language and code, wraps it into centred lines and
 * prints those straight into the frame buffer. The wrapping step touches neither the error state
 * nor the screen, so it can run on its own. Texts are Latin-1, one byte per character, which lets
 * the layout count bytes as columns.
 */
#include "engine/system/discerr.h"

#include <cctype>
#include <cstring>

#include "console/os/os.h"
#include "engine/render/gp.h"
#include "engine/text/translation.h"
#include "engine/text/xfont.h"

int nCurrErr = -1;

// Latin-1 texts, one row per translation language, one column per error code.
const char* const gConsoleDiscErrors[kDiscErrLanguages][kDiscErrCodes] = {
    // English
    {"An error has occurred. Turn off the power and refer to the console's Instruction Booklet for "
     "further instructions.",
     "Please insert the Dorvin Vantrel Game Disc.",
     "The Disc Cover is open. If you want to continue the game, please close the Disc Cover.",
     "The Game Disc could not be read. Please read the console's Instruction Booklet for more "
     "information.",
     "Please insert the Dorvin Vantrel Game Disc."},
    // American
    {"An error has occurred. Turn off the power and refer to the console's Instruction Booklet for "
     "further instructions.",
     "Please insert the Dorvin Vantrel Game Disc.",
     "The Disc Cover is open. If you want to continue the game, please close the Disc Cover.",
     "The Game Disc could not be read. Please read the console's Instruction Booklet for more "
     "information.",
     "Please insert the Dorvin Vantrel Game Disc."},
    // French
    {"Une erreur est survenue. Eteignez la console et r\xE9"
     "f\xE9"
     "rez-vous au manuel d'utilisation de la console pour de plus amples informations.",
     "Ins\xE9"
     "rer le disque Dorvin Vantrel.",
     "Le couvercle est ouvert. Pour continuer \xE0"
     " jouer, veuillez le fermer.",
     "La lecture du disque a \xE9"
     "chou\xE9"
     ". Veuillez vous r\xE9"
     "f\xE9"
     "rer au manuel d'utilisation de la console pour de plus amples informations.",
     "Ins\xE9"
     "rer le disque Dorvin Vantrel."},
    // Spanish
    {"Ha ocurrido un error. Apaga y mira el manual de instrucciones de la consola para m\xE1"
     "s informaci\xF3"
     "n.",
     "Por favor, inserta el disco de Dorvin Vantrel.",
     "La Tapa est\xE1"
     " abierta. Si quieres conrinuar jugando, cierra la Tapa.",
     "No se puede leer el disco. Por favor, lee el manual de instrucciones de la consola para m\xE1"
     "s informaci\xF3"
     "n.",
     "Por favor, inserta el disco de Dorvin Vantrel."},
    // German
    {"Ein Fehler ist aufgetreten. Bitte die Konsole ausschalten und die Bedienungsanleitung lesen, "
     "um weitere Informationen zu erhalten.",
     "Bitte die 'Dorvin Vantrel'-disc einlegen.",
     "Der Disc-Deckel ist ge\xF6"
     "ffnet. Bitte den Disc-Deckel schliessen, um mit dem Spiel fortzufahren",
     "Diese Game Disc kann nicht gelesen werden. Bitte Bedienungsanleitung lesen, um weitere "
     "Informationen zu erhalten.",
     "Bitte die 'Dorvin Vantrel'-disc einlegen."},
    // Italian
    {"Si \xE8"
     " verificato un errore. Spegni (OFF) e controlla il manuale d'istruzioni della console per "
     "ulteriori indicazioni.",
     "Inserisci il disco di Dorvin Vantrel.",
     "Il coperchio del disco \xE8"
     " aperto. Se vuoi proseguire nel gioco, chiudi il coperchio del disco.",
     "Impossibile leggere il disco di gioco. Consulta il manuale d'istruzioni della console per "
     "ulteriori indicazioni.",
     "Inserisci il disco di Dorvin Vantrel."},
    // Dutch
    {"An error has occurred. Turn off the power and refer to the console's Instruction Booklet for "
     "further instructions.",
     "Please insert the Dorvin Vantrel Game Disc.",
     "The Disc Cover is open. If you want to continue the game, please close the Disc Cover.",
     "The Game Disc could not be read. Please read the console's Instruction Booklet for more "
     "information.",
     "Please insert the Dorvin Vantrel Game Disc."},
    // Japanese
    {"An error has occurred. Turn off the power and refer to the console's Instruction Booklet for "
     "further instructions.",
     "Please insert the Dorvin Vantrel Game Disc.",
     "The Disc Cover is open. If you want to continue the game, please close the Disc Cover.",
     "The Game Disc could not be read. Please read the console's Instruction Booklet for more "
     "information.",
     "Please insert the Dorvin Vantrel Game Disc."},
};

// Stores the code without a range check, replacing the one before; the lookup does the checking.
void DiscErr_SetError(int code) {
    nCurrErr = code;
}
void DiscErr_ClearError() {
    nCurrErr = -1;
}
bool DiscErr_IsError() {
    // Tests only for -1, so a code outside the table, such as 7, still counts as an error although
    // it has no message.
    return nCurrErr != -1;
}

// The game's own translation language picks the row; the console's language setting is asked only
// when that value lies outside the table. The code is checked first because it indexes the columns
// directly.
const char* DiscErr_GetErrorString() {
    if (nCurrErr < 0 || nCurrErr >= kDiscErrCodes) return nullptr;
    int row = Translation_GetLanguage();
    if (row < 0 || row >= kDiscErrLanguages) {
        // These row numbers must follow the row order of gConsoleDiscErrors. Rows 1 and 7 are
        // reached only through the translation language; a console language not listed gets
        // English.
        switch (OSGetLanguage()) {
        case OS_LANG_GERMAN:
            row = 4;
            break;
        case OS_LANG_FRENCH:
            row = 2;
            break;
        case OS_LANG_SPANISH:
            row = 3;
            break;
        case OS_LANG_ITALIAN:
            row = 5;
            break;
        case OS_LANG_DUTCH:
            row = 6;
            break;
        default:
            row = 0;
            break;
        }
    }
    return gConsoleDiscErrors[row][nCurrErr];
}

void DiscErr_DrawErrorString() {
    DiscErr_DrawString(DiscErr_GetErrorString());
}

// Letters, digits, punctuation and bytes above 0xC0 hold a line together; anything else (in
// practice a blank) is where a line may break.
static bool IsBreak(unsigned char c) {
    if (c > 0xC0) return false;
    // The c < 128 test keeps the locale from deciding how bytes of the upper half are classed.
    if (c < 128 && (isalnum(c) || ispunct(c))) return false;
    return true;
}

// Splits the text greedily. The 43 characters of "Please insert the Dorvin Vantrel Game Disc."
// start at row 13: index 27 falls inside "Vantrel", so the search backs up to the blank at 24.
// That gives 24 characters at column 4, then the remaining 18 at column 7, row 15. The caller's
// array must hold maxLines entries; text beyond that is dropped, and null or empty text gives 0
// lines.
int DiscErr_Layout(const char* text, DiscErrLine* lines, int maxLines) {
    if (!text) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // Longer texts start higher, one row for each full 54 characters: 120 characters start at row
    // 11.
    int row = 13 - int(strlen(text)) / 54;
    int count = 0;
    while (*p && count < maxLines) {
        int remaining = int(strlen(reinterpret_cast<const char*>(p)));
        int length = remaining;
        int next = remaining;
        if (remaining > 27) {
            // The search starts at index 27, one past the longest line, so a word ending exactly
            // there keeps all 27 characters. The index is valid because more than 27 characters
            // remain.
            int b = 27;
            while (b > 0 && !IsBreak(p[b]))
                b--;
            if (IsBreak(p[b])) {
                length = b;
                // The break character is skipped, not printed. This also guarantees progress when
                // the break is at index 0: the line is empty, but one character is consumed.
                next = b + 1;
            } else {
                // No place to break in the first 28 characters: the line is cut at 27, so
                // the layout always moves on.
                length = 27;
                next = 27;
            }
        }
        // A newline inside the chosen span ends the line earlier, even when the whole remainder
        // would fit. Wrapping has already consumed one that sits at the break itself.
        for (int i = 0; i < length; i++) {
            if (p[i] == '\n') {
                length = i;
                next = i + 1;
                break;
            }
        }
        DiscErrLine& line = lines[count++];
        // Only ASCII is upper-cased; accented letters keep their Latin-1 byte and so their case.
        for (int i = 0; i < length; i++)
            line.text[i] = char(p[i] < 128 ? toupper(p[i]) : p[i]);
        // The length is at most 27, so the terminator fits the 28-byte buffer.
        line.text[length] = 0;
        line.column = 16 - length / 2;
        line.row = row;
        row += 2;
        p += next;
    }
    return count;
}

// The frame is finished before the CPU clears the buffer and writes into it. Null text still
// clears the screen, so an error without a message shows as plain black.
void DiscErr_DrawString(const char* text) {
    GPDoneRender();
    XFONTClearScreen(7);
    if (text) {
        DiscErrLine lines[64];
        int count = DiscErr_Layout(text, lines, 64);
        for (int i = 0; i < count; i++)
            XFONTPrintf(short(lines[i].column), short(lines[i].row), "%s", lines[i].text);
    }
    // Has to come last: pixels written by the CPU may still sit in its data cache, while video
    // output reads main memory.
    DCFlushRange(GPGetCurrentBuffer(), 0x84000);
}
