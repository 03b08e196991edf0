// Disc errors: the current error code and its full-screen message in the player's language,
// written into the frame buffer with the debug text while the main thread is suspended.
#pragma once

// Codes: 0 general error, 1 no disc, 2 cover open, 3 disc could not be read, 4 wrong disc;
// -1 no error.
enum { kDiscErrLanguages = 8, kDiscErrCodes = 5 };

extern int nCurrErr;
extern const char* const gConsoleDiscErrors[kDiscErrLanguages][kDiscErrCodes];

void DiscErr_SetError(int code);
void DiscErr_ClearError();
bool DiscErr_IsError();
// The message of the current code in the player's language; null for codes outside 0..4.
const char* DiscErr_GetErrorString();
void DiscErr_DrawErrorString();
// Ends the frame, clears the frame buffer to black and writes the text centred in lines of
// at most 27 characters, upper-cased.
void DiscErr_DrawString(const char* text);

// One line of a message: the layout DiscErr_DrawString follows, for tests.
struct DiscErrLine {
    char text[28]; // upper-cased, NUL-terminated
    int column;
    int row;
};
// Lays the text out into at most maxLines lines; returns how many.
int DiscErr_Layout(const char* text, DiscErrLine* lines, int maxLines);
