/*
 * Turns a text held in memory into numbered lines of words, one Next call at a time; Fail puts the
 * current number into messages.
 */
#include "tools/textsource.h"

bool TextSource::Next() {
    while (std::getline(in, full)) {
        number++;
        line = full.substr(0, full.find('#'));
        words.clear();
        std::istringstream split(line);
        for (std::string w; split >> w;)
            words.push_back(w);
        if (!words.empty()) return true;
    }
    return false;
}

bool TextSource::Fail(const std::string& why, std::string* error) const {
    *error = "line " + std::to_string(number) + ": " + why;
    return false;
}
