// Texts built at run time from a translation string used as a format. Translations are data,
// so the format is never handed to printf: only "%d" tokens are replaced, by the given
// numbers in order, and everything else (other conversions included) is copied as it stands.
#pragma once

// Writes format into out (size bytes, always terminated when size > 0), each "%d" replaced by
// the next of the count values; a "%d" past the last value is copied literally. The text is
// cut where the buffer ends. A null format gives the empty text. Returns the length written.
int UI_FormatInts(char* out, int size, const char* format, const int* values, int count);
