#pragma once

#include <string>

namespace kvz {

// The program's contact values (cmake/version.cmake), shared by the About text and the
// position statement.
extern const char kWebAddress[];
extern const char kEmailAddress[];

// The information texts in UTF-8, built anew on every call with their own CR and LF
// sequences: the window and the browser edition show the same words.
std::string versionText();
std::string aboutText();
std::string positionStatementText();

} // namespace kvz
