#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Most modules reach WriteLog through this header, so it still brings the log's names.
#include "classlib/base/DiagnosticLog.h"

// The text routines shared by every program: tokens of command lines, settings values and
// description files. A "blank" is the space character only; tabs are ordinary characters here.

constexpr int MAX_STRING_LENGTH = 5000;

// printf into a string of whatever length the text needs (the window texts and titles).
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Blank-delimited token: returns the offset in text after the token (and its one delimiter).
std::size_t GetToken(std::string_view text, std::string& out, std::size_t limit);
// Double-quoted token: returns the offset after the closing quote (or the text's end).
// A token of capacity characters or more ends the process (exit 11).
std::size_t GetQuotedToken(std::string_view text, std::string& out, std::size_t capacity);
// One line without its line feed (a carriage return stays). Returns the number of characters,
// or -1 at end of file with nothing read. A final line without a line feed is returned like any
// other. capacity characters in a line end the process (exit 1).
int ReadInputLine(std::FILE* stream, std::string& buffer, int capacity);
std::string& CleanFront(std::string& text);
std::string& CleanBack(std::string& text);
std::string& CutAtBlank(std::string& text);
std::size_t SkipBlanks(std::string_view text);
std::string BaseFileName(std::string_view path);
// Trims blanks at both ends (in place); 0 when what remains is a non-empty run of digits.
int IsDigitString(std::string& text);
// Next double-quoted text of at most 50 characters; -1 at end of file.
int GQT(std::FILE* stream, std::string& out);
