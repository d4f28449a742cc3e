#pragma once

#include <vector>

#include "price_forms/PriceForm.h"

namespace price_forms {

// The corpus's forms, for a suite to take as its parameters: a corpus that
// does not read is a test failure naming the file and line, not a crash at
// start-up.
std::vector<PriceForm> CorpusForms();

}  // namespace price_forms
