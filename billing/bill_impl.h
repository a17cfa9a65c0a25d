#pragma once

// The arithmetic of one bill, generic over the extended type so that the native 80-bit
// type and the software one run the very same recipe. Each quantity is one line: its
// brackets are the order of evaluation, every operand is widened to extended on purpose,
// and `store` is the rounding to a double that the bill makes after each quantity.

#include "billing/bill.h"
#include "billing/fpu.h"
#include "billing/tariff.h"

#include <cfenv>
#include <cmath>

namespace kvz {

template <class X> X extendedValue(const ExtendedConstant &c);

template <> inline long double extendedValue<long double>(const ExtendedConstant &c)
{
    return c.native;
}

// The compact type's figures are made from their literals at compile time (tariff.h).
template <> inline CompactExtended extendedValue<CompactExtended>(const ExtendedConstant &c)
{
    return c.compact;
}

// Arithmetic faults (invalid operation, division by zero, overflow) of one bill: the x87
// unit's status flags for the native type, the software types' own flags for them.
template <class X> struct ArithmeticFaults {
    static void clear() { std::feclearexcept(FE_ALL_EXCEPT); }
    static bool raised()
    {
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
        return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
#else
        // WebAssembly keeps no floating-point status flags; its bills use the compact type,
        // which keeps its own.
        return false;
#endif
    }
};

template <> struct ArithmeticFaults<CompactExtended> {
    static void clear() { CompactExtended::clearFaults(); }
    static bool raised() { return CompactExtended::faultRaised(); }
};

template <class X> double store(const X &v)
{
    return static_cast<double>(v);
}

template <class X> BillAmounts<X> computeBillWith(const BillInputs &in)
{
    namespace t = tariff;
    [[maybe_unused]] ExtendedPrecisionScope precision;
    ArithmeticFaults<X>::clear();

    const auto c = [](const ExtendedConstant &k) { return extendedValue<X>(k); };
    const X D = X(in.dayKwh);
    const X N = X(in.nightKwh);
    const X T = X(in.days);
    // Integer sums and products are formed in 64 bits: with every field up to 2147483647 the
    // 32-bit forms would wrap and turn charges negative.
    const X DN = X(std::int64_t { in.dayKwh } + std::int64_t { in.nightKwh });
    const X fourNT = X((in.nightSwitch ? t::kNightFixed : 0) * std::int64_t { in.days });
    const X fourT = X(t::kNightFixed * std::int64_t { in.days });
    const std::int32_t kva = t::contractedPower(in.supplyIndex);
    const X P = X(kva);
    const X days120 = X(t::kFixedPeriodDays);
    const X days365 = X(t::kPowerPeriodDays);

    BillAmounts<X> a;

    // Energy: the whole day consumption at the price of its band.
    a.dayEnergy = store(D * c(t::dayEnergyPrice(in.dayKwh)));
    const double F = t::fixedCharge(kva, in.dayKwh);

    // Minimum charge: the day energy charge brought to 120 days is set against the minimum
    // of the supply class, and a charge below it is replaced by the minimum for the period.
    // The fixed charge is not taken off first: doing so would lower charges that are above
    // the minimum, and with the three-phase fixed charge 9.20 would even make them negative.
    // So the rule only ever raises the day energy charge.
    const double perPeriod = store((X(a.dayEnergy) * days120) / T);
    if (X(F) < X(t::kFixedClassDivide)) {
        if (X(perPeriod) < c(t::kMinimumSinglePhase))
            a.dayEnergy = store((T * c(t::kMinimumSinglePhase)) / days120);
    } else if (X(F) > X(t::kFixedClassDivide)) {
        if (X(perPeriod) < (c(t::kMinimumThreePhase) - X(F)))
            a.dayEnergy = store(((c(t::kMinimumThreePhase) - X(F)) * T) / days120);
    }

    a.dayFixed = store((T * X(F)) / days120);
    a.nightFixed = store(fourNT / days120);
    a.nightEnergy = store(c(t::kNightPrice) * N);
    a.energySum = store(((X(a.dayEnergy) + X(a.dayFixed)) + X(a.nightFixed)) + X(a.nightEnergy));

    // Transmission network.
    a.transPower = store(((P * c(t::kTransmissionPower)) * T) / days365);
    a.transEnergy = store(D * c(t::kTransmissionEnergy));
    a.transOther = store(DN * c(t::kTransmissionOther));
    a.transSum = store((X(a.transPower) + X(a.transEnergy)) + X(a.transOther));

    // Distribution network.
    a.distPower = store(((P * c(t::kDistributionPower)) * T) / days365);
    a.distEnergy = store(D * c(t::kDistributionEnergy));
    a.distSum = store(X(a.distPower) + X(a.distEnergy));

    // Public service and levies. ΔΕΤΕ is levied on the first three groups.
    a.serviceDay = store(D * c(t::serviceDayRate(in.dayKwh)));
    a.service = store((N * c(t::kServiceNight)) + X(a.serviceDay));
    a.etmear = store(DN * c(t::kLevyEtmear));
    a.excise = store(DN * c(t::kLevyExcise));
    a.dete = store(((X(a.energySum) + X(a.transSum)) + X(a.distSum)) * c(t::kLevyDete));
    a.leviesSum = store(((X(a.service) + X(a.etmear)) + X(a.excise)) + X(a.dete));

    // Totals. ΔΕΤΕ carries no VAT, so it is taken out of the VAT base.
    a.total = store(((X(a.energySum) + X(a.transSum)) + X(a.distSum)) + X(a.leviesSum));
    const X vatRate = X(in.vatFactor) - X(1);
    a.vat = store((X(a.total) - X(a.dete)) * vatRate);
    a.nightVat = store(vatRate * ((fourT / days120) + (N * c(t::kLumpedNightRate))));
    a.nightShare = store((fourT / days120) + (N * c(t::kLumpedNightRate)));
    a.totalWithVat = X(a.total) + X(a.vat);

    // Averages with VAT, kept extended. The night share is the night fixed charge and every
    // night kWh at the lumped night rate; the day average carries the rest of the bill.
    if (in.dayKwh > 0 && in.nightKwh > 0) {
        a.averageDay = (a.totalWithVat - (X(a.nightShare) + X(a.nightVat))) / D;
        a.averageNight = (X(a.nightVat) + X(a.nightShare)) / N;
        a.averageAll = a.totalWithVat / DN;
    } else if (in.dayKwh > 0) {
        a.averageDay = a.totalWithVat / D;
    } else if (in.nightKwh > 0) {
        a.averageNight = (X(a.nightVat) + X(a.nightShare)) / N;
    }

    if (ArithmeticFaults<X>::raised() || !std::isfinite(a.total))
        throw FloatingPointFault("Floating point fault in the bill computation");
    return a;
}

} // namespace kvz
