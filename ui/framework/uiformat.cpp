/*
 * Copies a format into a caller's buffer, putting digits in place of "%d"; text and digits pass
 * through the same bounded writer, so a number too can be cut short.
 */
#include "ui/framework/uiformat.h"

#include <cstdio>

int UI_FormatInts(char* out, int size, const char* format, const int* values, int count) {
    if (!out || size <= 0) return 0;
    int n = 0;
    int used = 0;
    auto put = [&](char c) {
        if (n < size - 1) out[n++] = c;
    };
    for (const char* p = format; p && *p && n < size - 1; p++) {
        if (p[0] == '%' && p[1] == 'd' && values && used < count) {
            // The longest int, "-2147483648", takes 12 bytes with its terminator.
            char digits[16];
            snprintf(digits, sizeof(digits), "%d", values[used++]);
            for (const char* d = digits; *d; d++)
                put(*d);
            p++;
        } else {
            put(*p);
        }
    }
    out[n] = '\0';
    return n;
}
