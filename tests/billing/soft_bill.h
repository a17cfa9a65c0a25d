#pragma once

// The bill computed with the tests' judge on MPFR (softextended.h): the bill's own recipe
// (billing/bill_impl.h) and captions (billing/captions_impl.h) over SoftExtended, each tariff
// figure rounded from its decimal text by MPFR. soft_bill.cpp instantiates them, and the
// bill's other types that the program does not compute with on this target.

#include "billing/bill_impl.h"
#include "billing/calculate.h"
#include "tests/billing/softextended.h"

namespace kvz {

template <> inline SoftExtended extendedValue<SoftExtended>(const ExtendedConstant &c)
{
    return SoftExtended::fromDecimal(c.decimal);
}

template <> struct ArithmeticFaults<SoftExtended> {
    static void clear() { SoftExtended::clearFaults(); }
    static bool raised() { return SoftExtended::faultRaised(); }
};

} // namespace kvz
