/*
 * Reads the corpus at PRICE_FORMS, turning an exception into a recorded failure and an empty list.
 */
#include "price_forms/CorpusForms.h"

#include <exception>

#include <gtest/gtest.h>

namespace price_forms {

std::vector<PriceForm> CorpusForms() {
    try {
        return ReadForms(PRICE_FORMS);
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
        return {};
    }
}

}  // namespace price_forms
