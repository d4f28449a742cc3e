#pragma once

#include <vector>

#include "tools/kdj/commands/Commands.h"

// Notes and warnings, one line each on standard error.
void PrintNotes(const std::vector<std::string>& notes);

// Refuses, before anything is read or written, outputs that are the price
// file, the tick file, the plug-in or each other, under any path or link:
// UsageError.
void RefuseOverwritingInputs(const CalculationRequest& request);

// Before a calculation: prints the price file's notes, refuses a first bar
// that the file does not have, then prints the run's warnings.
void CheckPrices(const PriceFile& prices, const RunSettings& settings);

// Draws the chart of a calculation, when asked for.
void WriteChart(const CalculationRequest& request, const PriceFile& prices, const OutputsOf& outputs);

// Writes the chart, when asked for, then the table of a calculation.
void WriteCalculation(const CalculationRequest& request, const PriceFile& prices, const OutputsOf& outputs);
