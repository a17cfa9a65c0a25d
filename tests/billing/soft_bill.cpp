#include "tests/billing/soft_bill.h"

#include "billing/captions_impl.h"

namespace kvz {

template BillAmounts<SoftExtended> computeBillWith<SoftExtended>(const BillInputs &);
template BillCaptions captionsFor<SoftExtended>(
    const BillAmounts<SoftExtended> &, std::string_view);

// The bill's types that the program itself does not compute with here (billing/bill.cpp has
// its own), for the tests that hold them side by side.
#if defined(KVZ_COMPACT_EXTENDED)
#if defined(KVZ_NATIVE_EXTENDED)
template BillAmounts<long double> computeBillWith<long double>(const BillInputs &);
template BillCaptions captionsFor<long double>(const BillAmounts<long double> &, std::string_view);
#endif
#else
template BillAmounts<CompactExtended> computeBillWith<CompactExtended>(const BillInputs &);
template BillCaptions captionsFor<CompactExtended>(
    const BillAmounts<CompactExtended> &, std::string_view);
#endif

} // namespace kvz
