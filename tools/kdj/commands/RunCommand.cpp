#include "tools/kdj/commands/Commands.h"

#include "tools/kdj/commands/CalculationOutput.h"
#include "tools/kdj/commands/FreedMemory.h"
#include "tools/kdj/calculation/IndicatorRun.h"
#include "price_reader/PriceFile.h"

namespace kdj_cli {

int RunCommand(const CalculationRequest& request) {
    const stand_in::PluginLibrary plugin = LoadedPlugin(request.Plugin);
    RefuseOverwritingInputs(request, plugin);
    CalculationTargets targets(request);
    price_reader::PriceFile prices = ReadPriceFile(request.Prices, request.Reading);
    CheckPrices(prices, request.Settings, plugin);
    std::unique_ptr<stand_in::HostSession> session = RunIndicator(plugin, prices, request.Settings,
                     ProgressOf("calculating", prices.Rows.size(), plugin, request.Settings));
    WriteCalculation(request, targets, prices, PublishedBy(*session), [&] {
        session.reset();
        prices = price_reader::PriceFile();
        ReturnFreedMemory();
    });
    return 0;
}

}  // namespace kdj_cli
