#pragma once

#include <vector>

#include "tools/kdj/commands/Commands.h"

// Notes and warnings, one line each on standard error.
void PrintNotes(const std::vector<std::string>& notes);

// Refuses a first bar that the file does not have.
void CheckFirstBar(const PriceFile& prices, const RunSettings& settings);

// Writes the table (and the chart, when asked for) of a calculation.
void WriteCalculation(const CalculationRequest& request, const PriceFile& prices,
                      const std::vector<BarOutputs>& outputs);
