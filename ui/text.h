#pragma once

#include <QString>

#include <string_view>

// The bill's texts are UTF-8 views; the window shows QStrings.
inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
