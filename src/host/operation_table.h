#pragma once
#include "common/operation.h"

namespace quorvel::host {

// Every operation the page can call, in registration order.
OperationTable operation_table();

}  // namespace quorvel::host
