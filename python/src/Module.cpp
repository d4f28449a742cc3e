// _kdj: the plug-in run through the stand-in host, for the Python package.
// The package checks and converts what users pass; this module takes
// one-dimensional float64 arrays and plain numbers, and checks only what
// keeps it from reading outside them.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "batch/BatchKdj.h"
#include "plugin_warnings/PluginWarnings.h"
#include "plugin_warnings/RunCost.h"
#include "price_reader/ColumnMeaning.h"
#include "price_reader/InputError.h"
#include "price_reader/text_forms/Printable.h"
#include "python/src/InPieces.h"
#include "python/src/LiveRecord.h"
#include "python/src/PluginRuns.h"
#include "python/src/PriceColumn.h"
#include "python/src/PriceReading.h"
#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/application/PluginLibrary.h"

namespace py = pybind11;

namespace kdj::python {
namespace {

using Prices = py::array_t<double, py::array::forcecast>;

py::tuple AsTuple(const KdjValues& values) { return py::make_tuple(values.K, values.D, values.J); }

// A failed load reaches Python as OSError. PyErr_SetString has to come before the throw, because
// error_already_set picks up the Python error that is set at that moment.
std::shared_ptr<stand_in::PluginLibrary> LoadPlugin(const std::string& path) {
    try {
        return std::make_shared<stand_in::PluginLibrary>(path);
    } catch (const std::runtime_error& error) {
        PyErr_SetString(PyExc_OSError, price_reader::ShownWithName(error.what(), path).c_str());
        throw py::error_already_set();
    }
}

// Has to pass before shape(0) is read, as a zero-dimensional array has no first axis.
void RequireOneDimension(const Prices& prices, const char* name) {
    if (prices.ndim() != 1) {
        throw py::value_error(std::string(name) + " must be one-dimensional");
    }
}

// The common gate of the functions that take prices: it returns the one length that the three
// arrays share. BarsOf asks each of them for every index below that count, so a shorter low or
// close must not get past here. Empty arrays pass and give 0.
std::size_t BarCount(const Prices& high, const Prices& low, const Prices& close) {
    RequireOneDimension(high, "high");
    RequireOneDimension(low, "low");
    RequireOneDimension(close, "close");
    const auto count = static_cast<std::size_t>(high.shape(0));
    if (static_cast<std::size_t>(low.shape(0)) != count || static_cast<std::size_t>(close.shape(0)) != count) {
        throw py::value_error("high, low and close must have the same length");
    }
    // The host record counts bars in 32-bit signed integers: 2147483647 bars pass, one more is
    // refused. The narrowing casts in CalculateHistory rely on this.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw py::value_error(std::to_string(count) + " bars are more than a host record holds");
    }
    return count;
}

// The prices, read in place, strided, misaligned or not, into the host's
// bars: their one copy. Needs no GIL.
std::vector<stand_in::PriceBar> BarsOf(const Prices& high, const Prices& low, const Prices& close, std::size_t count) {
    const PriceColumn highs(high), lows(low), closes(close);
    std::vector<stand_in::PriceBar> bars;
    // Room for all bars is taken at once, so the vector does not move them again while it grows.
    bars.reserve(count);
    for (std::size_t bar = 0; bar < count; ++bar) {
        // PriceBar is filled by position: high, low, close. All three are doubles, so another
        // order would compile just as well and give wrong values.
        bars.push_back(stand_in::PriceBar{highs.At(bar), lows.At(bar), closes.At(bar)});
    }
    return bars;
}

// Three new float64 arrays of `count` values and where the plug-in's values go.
struct OutputArrays {
    // Creates Python objects, so the GIL must be held. The arrays start with unset contents, not
    // zeros: each element has to be written before Tuple hands them out.
    explicit OutputArrays(std::size_t count)
        : K(static_cast<py::ssize_t>(count)), D(static_cast<py::ssize_t>(count)), J(static_cast<py::ssize_t>(count)) {}
    // Bare pointers into the arrays, good only as long as this object keeps them.
    KdjColumns Columns() { return KdjColumns{K.mutable_data(), D.mutable_data(), J.mutable_data()}; }
    // Treats the arrays as given up, so it comes last, after the values are written and with the
    // GIL held.
    py::tuple Tuple() { return py::make_tuple(std::move(K), std::move(D), std::move(J)); }

    py::array_t<double> K;
    py::array_t<double> D;
    py::array_t<double> J;
};

py::tuple Compute(const stand_in::PluginLibrary& plugin, const Prices& high, const Prices& low, const Prices& close,
                  const Lengths& lengths) {
    const std::size_t count = BarCount(high, low, close);
    OutputArrays out(count);
    std::vector<stand_in::PriceBar> bars;
    {
        py::gil_scoped_release unlocked;
        bars = BarsOf(high, low, close, count);
    }
    // Stands outside the block above because CalculateInPieces releases the GIL itself around each
    // piece and looks for signals in between, which needs it held on entry. The bars are moved in,
    // which keeps them at one copy.
    CalculateHistory(plugin, std::move(bars), lengths, out.Columns());
    return out.Tuple();
}

// The batch kernel over the prices, in place where they are aligned and
// contiguous float64, else over aligned copies.
py::tuple ComputeBatch(const Prices& high, const Prices& low, const Prices& close, const Lengths& lengths) {
    const std::size_t count = BarCount(high, low, close);
    OutputArrays out(count);
    const PriceColumn highs(high), lows(low), closes(close);
    // Declared outside the block below, since prices may point into these copies until the run has
    // finished.
    std::vector<double> highCopy, lowCopy, closeCopy;
    batch::KdjPrices prices{};
    {
        py::gil_scoped_release unlocked;
        prices = {highs.Contiguous(highCopy), lows.Contiguous(lowCopy), closes.Contiguous(closeCopy), count};
    }
    // Of the three lengths only M1 enters the size of the scratch. Both vectors get that many
    // slots and must outlive the run, which is handed their bare pointers.
    const std::size_t slots = batch::ScratchSlots(count, lengths[1]);
    std::vector<double> range(slots), distance(slots);
    const KdjColumns columns = out.Columns();
    batch::KdjRun run(prices, {lengths[0], lengths[1], lengths[2]}, {range.data(), distance.data(), slots},
                      {columns.K, columns.D, columns.J});
    // One run serves all pieces: it is told only where to stop, so it has to remember where it
    // stopped before. With 10000 bars the first end is 4096; if that took under 10 ms the piece
    // doubles to 8192, is cut to the 5904 bars left, and the second end is 10000.
    CalculateInPieces(count, [&](std::size_t end) { run.CalculateUpTo(end); });
    return out.Tuple();
}

// Unlike Compute, this loads the whole history in one go with the GIL released throughout, so no
// signal is looked at until Load returns. The arrays are made before the release and the tuple
// after it, as both need the GIL.
py::tuple LoadHistory(LiveRecord& live, const Prices& high, const Prices& low, const Prices& close) {
    const std::size_t count = BarCount(high, low, close);
    OutputArrays out(count);
    {
        // The record is Live's own, not yet shared with another thread.
        py::gil_scoped_release unlocked;
        live.Load(BarsOf(high, low, close, count), out.Columns());
    }
    return out.Tuple();
}

// The lengths longer than the history, with roughly how long the engine (the
// plug-in when one is given, else the batch kernel) then takes, timed here as
// kdj times the plug-in; none when no length is that long.
std::optional<std::string> LongerThanHistory(const std::shared_ptr<stand_in::PluginLibrary>& plugin,
                                             const Lengths& lengths, std::size_t bars) {
    const std::vector<double> params(lengths.begin(), lengths.end());
    // One run of the engine over the calibration bars given. It uses the plug-in or the batch
    // kernel by the same choice as the caller, so the estimate is for the engine that will do the
    // work. The calculated values are dropped.
    const auto calculate = [&](const std::vector<plugin_warnings::CalibrationBar>& calibration) {
        const std::size_t count = calibration.size();
        if (plugin) {
            std::vector<stand_in::PriceBar> history;
            history.reserve(count);
            for (const plugin_warnings::CalibrationBar& bar : calibration) {
                history.push_back({bar.High, bar.Low, bar.Close});
            }
            stand_in::HostSession session(std::move(history));
            session.SetParams(params);
            // One Execute from the first bar, as in CalculateFromFirstBar, rather than pieces:
            // CalculateInPieces expects the GIL, which is released while this runs.
            session.Record().CurrentBar = 0;
            plugin->Execute(&session.Record());
            return;
        }
        // The kernel reads columns, not bars, so the calibration bars are split into three arrays
        // first. The vectors k, d and j only give it somewhere to write.
        std::vector<double> high(count), low(count), close(count), k(count), d(count), j(count);
        const std::size_t slots = batch::ScratchSlots(count, lengths[1]);
        std::vector<double> range(slots), distance(slots);
        for (std::size_t bar = 0; bar < count; ++bar) {
            high[bar] = calibration[bar].High;
            low[bar] = calibration[bar].Low;
            close[bar] = calibration[bar].Close;
        }
        batch::CalculateKdj({high.data(), low.data(), close.data(), count}, {lengths[0], lengths[1], lengths[2]},
                            {range.data(), distance.data(), slots}, {k.data(), d.data(), j.data()});
    };
    // Held until the function returns: nothing below touches a Python object, and pybind11
    // converts the resulting text once the GIL is back.
    py::gil_scoped_release unlocked;
    // The measuring sits inside the callback, so a timed run happens only when an estimate is
    // asked for.
    return plugin_warnings::LongerThanHistory(params, bars, "the history's", [&](std::size_t history) {
        return plugin_warnings::EstimatedSeconds(plugin_warnings::MeasureRunCost(params, calculate), history);
    });
}

// The meaning of each column by its name (None where it has none) and the
// clashes (first, second, meaning) of two columns whose words are of one
// meaning and rank, as the price reader takes a header.
py::tuple HeaderMeaningsOf(const std::vector<std::string>& names) {
    // The views point into names, which lasts for the whole call.
    const std::vector<std::string_view> views(names.begin(), names.end());
    const price_reader::HeaderMeanings meanings = price_reader::MeaningsOfNames(views);
    py::list columns;
    for (const std::optional<price_reader::ColumnMeaning>& meaning : meanings.Meanings) {
        // Both branches need one type, hence py::object. None is appended rather than skipped, so
        // that later entries keep their positions.
        columns.append(meaning ? py::object(py::str(std::string(price_reader::MeaningName(*meaning)))) : py::none());
    }
    py::list clashes;
    for (const price_reader::HeaderMeanings::Clash& clash : meanings.Clashes) {
        clashes.append(
            py::make_tuple(clash.First, clash.Second, std::string(price_reader::MeaningName(clash.Meaning))));
    }
    return py::make_tuple(columns, clashes);
}

}  // namespace
}  // namespace kdj::python

PYBIND11_MODULE(_kdj, module) {
    using namespace kdj::python;
    module.doc() = "The KDJ plug-in run through the stand-in host; see the kdj package.";

    // The shared_ptr holder matches what LoadPlugin returns and what LiveRecord stores, so a live
    // record keeps the library object alive after Python has dropped its Plugin.
    py::class_<stand_in::PluginLibrary, std::shared_ptr<stand_in::PluginLibrary>>(module, "Plugin",
                                                              "A plug-in library loaded by path, its Execute resolved.")
        .def(py::init(&LoadPlugin), py::arg("path"));

    module.def("compute", &Compute, py::arg("plugin"), py::arg("high"), py::arg("low"), py::arg("close"),
               py::arg("lengths"), "K, D and J of every bar from Execute on a fresh record, in pieces.");
    module.def("compute_batch", &ComputeBatch, py::arg("high"), py::arg("low"), py::arg("close"), py::arg("lengths"),
               "K, D and J of every bar from the batch kernel: the plug-in's bits.");

    module.def(
        "length_warnings",
        [](const Lengths& lengths) {
            return plugin_warnings::LengthsNotWhole(std::vector<double>(lengths.begin(), lengths.end()));
        },
        py::arg("lengths"),
               "What the plug-in does with each of N, M1 and M2 that is not a whole number of at least 1, one "
               "sentence each, as kdj warns of it.");

    // Here the plug-in is a shared_ptr, for which pybind11 turns None into null, and null selects
    // the batch kernel. The function compute takes a reference instead, so None is refused there.
    module.def("longer_than_history", &LongerThanHistory, py::arg("plugin"), py::arg("lengths"), py::arg("bars"),
               "The lengths longer than the history, which make every bar sum and scan all bars so far, with roughly "
               "how long the engine (the plug-in given, else the batch kernel) then takes, as kdj warns of them; "
               "None when none is.");

    module.def("header_meanings", &HeaderMeaningsOf, py::arg("names"),
               "What each column of a price file's header holds (date, time, timestamp, open, high, low, close, "
               "volume, tick volume, symbol; None for another name), of two columns of one meaning the one whose "
               "word takes precedence, and the clashes (first, second, meaning) of two whose words are of one rank.");

    AddPriceReading(module);

    // Of the methods below only load releases the GIL in its wrapper; the others call the record
    // with it held.
    py::class_<LiveRecord>(module, "LiveRecord", "One indicator instance on a chart whose last bar is forming.")
        .def(py::init([](std::shared_ptr<stand_in::PluginLibrary> plugin, const Lengths& lengths) {
                 return std::make_unique<LiveRecord>(std::move(plugin), lengths);
             }),
             py::arg("plugin"), py::arg("lengths"))
        .def("load", &LoadHistory, py::arg("high"), py::arg("low"), py::arg("close"),
             "The bars on the chart when the indicator is put on it: their K, D and J.")
        .def("open", [](LiveRecord& live, double price) { return AsTuple(live.Open(price)); }, py::arg("price"))
        .def("tick", [](LiveRecord& live, double price) { return AsTuple(live.Tick(price)); }, py::arg("price"))
        .def(
            "update",
            [](LiveRecord& live, double high, double low, double close) {
                return AsTuple(live.Update(stand_in::PriceBar{high, low, close}));
            },
            py::arg("high"), py::arg("low"), py::arg("close"))
        .def("last", [](const LiveRecord& live) { return AsTuple(live.Last()); })
        .def_property_readonly("bars", &LiveRecord::Bars);
}
