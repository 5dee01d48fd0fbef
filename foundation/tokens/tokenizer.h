#pragma once
// Splitting text at separator characters. Separators are a set of single
// characters; every occurrence of one ends a token, so adjacent separators
// delimit empty tokens ("A;B;;C" has 4 tokens, the third empty). Tokens are
// numbered from 1; a number of 0 or above the count gives empty text.
//
// On std::string the texts are UTF-8 and separators are characters (code
// points); the char buffer forms work on bytes, as 8-bit texts are.
#include <string>
#include <string_view>

namespace kx {

// True when the character is not one of the separators.
bool StrCharIsNotInArray(std::string_view separators, char c);

// 0 for an empty source, else 1 + the number of separator characters in it.
int StrGetTNum(const char* source, const char* separators);
// Copies token `number` of source into target, which must hold at least
// strlen(source) + 1 bytes; returns target.
char* StrGetToken(const char* source, const char* separators, char* target, int number);

int GetTNum(std::string_view source, std::string_view separators);
std::string GetToken(std::string_view source, std::string_view separators, int number);

}  // namespace kx
