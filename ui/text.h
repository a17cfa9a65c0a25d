#pragma once

#include "billing/tariff.h"

#include <QString>

#include <string_view>

// The bill's texts are UTF-8 views; the window shows QStrings.
inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A text of the form with each figure of the tariff that it states in place of the figure's
// placeholder ("{kLevyEtmear per MWh}" becomes "8,74"), as the tariff has it now.
inline QString withTariffFigures(QString text)
{
    if (!text.contains(u'{'))
        return text;
    for (const kvz::tariff::TextFigure &figure : kvz::tariff::kTextFigures)
        text.replace(toQString(figure.placeholder), toQString(figure.text));
    return text;
}
