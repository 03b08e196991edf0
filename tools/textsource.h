// The line reader of the tools' text sources: each line is numbered from 1, loses its comment
// ('#' to the end of the line) and is split into words at white space; lines without a word
// are passed over. A failure names its line as "line N: why".
#pragma once
#include <sstream>
#include <string>
#include <vector>

class TextSource {
  public:
    explicit TextSource(const std::string& text) : in(text) {}
    // Moves to the next line that holds a word; false at the end of the text.
    bool Next();
    // The current line's number, counting from 1 (passed-over lines included).
    int LineNumber() const { return number; }
    // The current line without its comment, and as it was read.
    const std::string& Line() const { return line; }
    const std::string& FullLine() const { return full; }
    const std::vector<std::string>& Words() const { return words; }
    // Writes "line N: why" for the current line into *error; returns false for the parser to
    // return.
    bool Fail(const std::string& why, std::string* error) const;

  private:
    std::istringstream in;
    std::string full, line;
    std::vector<std::string> words;
    int number = 0;
};
