// A host that reaches into what the tests share: refused.
#include "test_support/FailingAllocator.h"
