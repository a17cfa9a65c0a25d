#pragma once

#include <string>

namespace kvz {

// The program's contact values, shared by the About text and the position statement.
inline constexpr char kWebAddress[] = "https://kvz-calcs.example.org/";
inline constexpr char kEmailAddress[] = "kvz-calcs@example.org";

// The information texts in UTF-8, built anew on every call with their own CR and LF
// sequences: the window and the browser edition show the same words.
std::string versionText();
std::string aboutText();
std::string positionStatementText();

} // namespace kvz
