#include "billing/bill_impl.h"

namespace kvz {

// The program's own type only; the tests instantiate the others beside their judge.
template BillAmounts<Extended> computeBillWith<Extended>(const BillInputs &);

} // namespace kvz
