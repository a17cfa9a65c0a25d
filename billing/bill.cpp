#include "billing/bill_impl.h"

namespace kvz {

#if defined(KVZ_NATIVE_EXTENDED)
template BillAmounts<long double> computeBillWith<long double>(const BillInputs &);
#endif
template BillAmounts<CompactExtended> computeBillWith<CompactExtended>(const BillInputs &);
#if defined(KVZ_HAVE_MPFR)
template BillAmounts<SoftExtended> computeBillWith<SoftExtended>(const BillInputs &);
#endif

} // namespace kvz
