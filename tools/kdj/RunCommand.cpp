/*
 * Reads the prices and checks the first bar against them before loading the plug-in, then
 * calculates and writes the result, returning 0.
 */
#include "tools/kdj/Commands.h"

#include "tools/kdj/CalculationOutput.h"
#include "tools/kdj/IndicatorRun.h"
#include "tools/kdj/PriceFile.h"

int RunCommand(const CalculationRequest& request) {
    const PriceFile prices = ReadPriceFile(request.Prices);
    CheckFirstBar(prices, request.Settings);
    const PluginLibrary plugin(request.Plugin);
    WriteCalculation(request, prices, RunIndicator(plugin, prices, request.Settings));
    return 0;
}
