#pragma once

// Expected amounts for the window's tests, never written by hand: a bill of the answer key
// (tests/billing/worked_bills.h), or else a bill as the program gives it, from
// tests/web/page_bills.json, which billing_page_bills holds to the bill and scripts/tariff.sh
// makes again with the tariff.

#include "billing/calculate.h"
#include "tests/billing/worked_bills.h"
#include "ui/text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The amounts by label name of the bill that `of` gives: the form's start inputs with those of
// `of` in their place (night, vat and supply by item number, day, nightKwh, days), in the Greek
// form ("," for the separator; null for a hidden average).
inline QJsonObject programBill(const QJsonObject &of)
{
    using namespace Qt::StringLiterals;
    QJsonObject inputs { { "night"_L1, true }, { "vat"_L1, "0"_L1 }, { "supply"_L1, "0"_L1 },
        { "day"_L1, "1100"_L1 }, { "nightKwh"_L1, "600"_L1 }, { "days"_L1, "125"_L1 } };
    for (auto it = of.begin(); it != of.end(); ++it)
        inputs[it.key()] = it.value();
    QFile file(QStringLiteral(KVZ_PAGE_BILLS));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", KVZ_PAGE_BILLS);
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll())["bills"_L1].toArray()) {
        QJsonObject bill = value.toObject();
        const QJsonArray amounts = bill.take("amounts"_L1).toArray();
        if (bill != inputs)
            continue;
        QJsonObject byLabel;
        for (int i = 0; i < kvz::kLabelCount; ++i)
            byLabel[toQString(kvz::labelInfo(kvz::Label(i)).name)] = amounts[i];
        return byLabel;
    }
    qFatal("%s holds no bill %s", KVZ_PAGE_BILLS, QJsonDocument(inputs).toJson().constData());
}

// A label's caption as the window writes it with `separator`: of a bill the program gives
// (programBill), or of a bill of the answer key.
inline QString programCaption(const QJsonObject &of, kvz::Label label, QChar separator = u'.')
{
    const kvz::LabelInfo &info = kvz::labelInfo(label);
    return toQString(info.prefix)
        + programBill(of)[toQString(info.name)].toString().replace(u',', separator);
}

inline QString workedCaption(const char *bill, kvz::Label label, const char *separator = ".")
{
    return QString::fromStdString(kvz::worked::caption(
        kvz::worked::bill(bill), std::string(kvz::labelInfo(label).name), separator));
}
