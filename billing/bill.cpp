#include "bill_impl.h"

namespace kvz {

#if !defined(KVZ_SOFT_EXTENDED)
template BillAmounts<long double> computeBillWith<long double>(const BillInputs &);
#endif

} // namespace kvz
