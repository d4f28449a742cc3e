/*
 * Lets Python read price files through the C++ reader, from a path or from bytes, or ask only for
 * the instruments a file names. Each reading function first turns its settings into ReadOptions
 * with the GIL held, then runs the reader inside ReadHandlingSignals, whose callback may touch C++
 * values only. For the two that return prices, the rows are then copied into numpy arrays on the
 * calling thread. AddPriceReading binds these functions to the module and sets how the reader's
 * refusals become Python exceptions.
 */
#include "python/src/PriceReading.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/ColumnMeaning.h"
#include "price_reader/InputError.h"
#include "price_reader/Layout.h"
#include "price_reader/PriceFile.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"
#include "python/src/ReadHandlingSignals.h"

namespace py = pybind11;

namespace kdj::python {
namespace {

// kdj's reading options as the package passes them, checked already but for
// what only the reader knows: the column list.
price_reader::ReadOptions OptionsOf(const std::optional<std::string>& columns, bool dayFirst, bool yearFirst,
                                    const std::optional<std::string>& decimal, const std::string& encoding,
                                    const std::string& symbol, const std::optional<std::string>& notation) {
    // An absent optional leaves its field at the reader's own default; the two flags, the encoding
    // and the symbol are copied in every case.
    price_reader::ReadOptions options;
    if (columns) {
        try {
            options.Columns = price_reader::ParseColumnList(*columns);
        } catch (const std::invalid_argument& error) {
            throw py::value_error(std::string("columns: ") + error.what());
        }
    }
    options.DayFirst = dayFirst;
    options.YearFirst = yearFirst;
    if (decimal) {
        // Refusing other texts here lets the choice below treat whatever is not a point as a
        // comma.
        if (*decimal != "." && *decimal != ",") {
            throw py::value_error("decimal must be \".\" or \",\"");
        }
        options.Decimal = *decimal == "." ? price_reader::DecimalMark::Point : price_reader::DecimalMark::Comma;
    }
    if (notation) {
        if (*notation != "decimal" && *notation != "32nds") {
            throw py::value_error("notation must be \"decimal\" or \"32nds\"");
        }
        options.Notation =
            *notation == "32nds" ? price_reader::PriceNotation::ThirtySeconds : price_reader::PriceNotation::Decimal;
    }
    options.Encoding = encoding;
    options.Symbol = symbol;
    return options;
}

// The file's bars as columns: the instants (milliseconds since 1970 UTC) and
// the zones they were written in; the prices as one array of a column each,
// the open where the file has one, high, low, close and the volume where the
// file has one, column by column in memory so that a DataFrame takes it as it
// is, and the columns' names; whether some bar has a time of day; the
// reader's notes.
py::dict ColumnsOf(const price_reader::PriceFile& prices) {
    const auto count = static_cast<py::ssize_t>(prices.Rows.size());
    py::array_t<std::int64_t> times(count);
    py::array_t<std::int16_t> zones(count);
    py::list names;
    // The order here must match the column pointers set up below, and the number of names is the
    // width of the array: three without open and volume, five with both.
    for (const char* name : {"open", "high", "low", "close", "volume"}) {
        const std::string_view column = name;
        if ((column != "open" || prices.HasOpen) && (column != "volume" || prices.HasVolume)) {
            names.append(name);
        }
    }
    // Column-major layout starts column c at offset c * count, which the pointer arithmetic below
    // relies on.
    py::array_t<double, py::array::f_style> values({count, static_cast<py::ssize_t>(names.size())});
    {
        // The arrays are this call's own until it returns.
        std::int64_t* time = times.mutable_data();
        std::int16_t* zone = zones.mutable_data();
        double* open = values.mutable_data();
        // With three bars and an open column the offsets are 0, 3, 6, 9 and 12; without one, high
        // takes offset 0 and the rest move up by a column. Then open equals high, and without
        // volumes the volume pointer is one past the last column, so the loop must test both flags
        // before it writes through either.
        double* high = prices.HasOpen ? open + count : open;
        double* low = high + count;
        double* close = low + count;
        double* volume = close + count;
        // The pointers are fetched before this because that goes through Python objects; the loop
        // itself touches only plain memory. The enclosing block ends the release before the Python
        // lists are built.
        py::gil_scoped_release unlocked;
        for (py::ssize_t bar = 0; bar < count; ++bar) {
            const price_reader::PriceRow& row = prices.Rows[static_cast<std::size_t>(bar)];
            time[bar] = row.Time;
            zone[bar] = row.Zone;
            if (prices.HasOpen) {
                open[bar] = row.Open;
            }
            high[bar] = row.High;
            low[bar] = row.Low;
            close[bar] = row.Close;
            if (prices.HasVolume) {
                volume[bar] = row.Volume;
            }
        }
    }
    py::list notes;
    for (const std::string& note : prices.Notes) {
        // A path that is not UTF-8 stays readable, as in the reader's errors.
        notes.append(py::str(price_reader::Printable(price_reader::WordSettings(note, price_reader::FrontEnd::Python))));
    }
    py::dict read;
    read["time"] = times;
    read["zone"] = zones;
    read["prices"] = values;
    read["columns"] = names;
    read["intraday"] = prices.Intraday;
    read["notes"] = notes;
    return read;
}

py::dict ReadPrices(const std::string& path, const std::optional<std::string>& columns, bool dayFirst,
                    bool yearFirst, const std::optional<std::string>& decimal, const std::string& encoding,
                    const std::string& symbol, const std::optional<std::string>& notation) {
    const price_reader::ReadOptions options =
        OptionsOf(columns, dayFirst, yearFirst, decimal, encoding, symbol, notation);
    price_reader::PriceFile prices;
    // The callback must pass on `reading`, not `options`: only `reading` carries the stop flag
    // that lets Ctrl-C end the read early. Writing to `prices` by reference works because
    // ReadHandlingSignals joins its thread before it returns or throws.
    ReadHandlingSignals(options, [&](const price_reader::ReadOptions& reading) {
        prices = price_reader::ReadPriceFile(path, reading);
    });
    return ColumnsOf(prices);
}

// The same for a file's bytes that a file object gave, read as a file's are.
py::dict ReadPriceBytes(const py::bytes& data, const std::string& name, std::optional<std::int64_t> modified,
                        const std::optional<std::string>& columns, bool dayFirst, bool yearFirst,
                        const std::optional<std::string>& decimal, const std::string& encoding,
                        const std::string& symbol, const std::optional<std::string>& notation) {
    price_reader::ReadOptions options = OptionsOf(columns, dayFirst, yearFirst, decimal, encoding, symbol, notation);
    options.LastModified = modified;
    char* bytes = nullptr;
    py::ssize_t size = 0;
    // Gives a pointer into the bytes object itself, without a copy. Because the size is asked for
    // too, zero bytes in the data are accepted, and the view below takes its length from that
    // size. On failure Python's error is already set and is thrown on as it is.
    if (PyBytes_AsStringAndSize(data.ptr(), &bytes, &size) != 0) {
        throw py::error_already_set();
    }
    price_reader::PriceFile prices;
    // The bytes object cannot change, and the call's argument keeps it.
    ReadHandlingSignals(options, [&](const price_reader::ReadOptions& reading) {
        prices = price_reader::ReadPriceBytes(std::string_view(bytes, static_cast<std::size_t>(size)), name,
                                              reading);
    });
    return ColumnsOf(prices);
}

// The instruments a price file's rows name, read as read_prices reads; the
// settings as read_prices takes them.
std::vector<std::string> PriceFileInstruments(const std::string& path, const std::optional<std::string>& columns,
                                              bool dayFirst, bool yearFirst, const std::optional<std::string>& decimal,
                                              const std::string& encoding, const std::string& symbol,
                                              const std::optional<std::string>& notation) {
    const price_reader::ReadOptions options =
        OptionsOf(columns, dayFirst, yearFirst, decimal, encoding, symbol, notation);
    std::vector<std::string> instruments;
    ReadHandlingSignals(options, [&](const price_reader::ReadOptions& reading) {
        instruments = price_reader::PriceFileInstruments(path, reading);
    });
    return instruments;
}

}  // namespace

void AddPriceReading(py::module_& module) {
    // Static, because the translator below has to be a lambda without captures and must still
    // reach the exception type when an error is raised later.
    static auto& error = py::register_exception<price_reader::InputError>(module, "PriceFileError", PyExc_ValueError);
    error.attr("__doc__") =
        "A price file that the reader refuses: the file, line and column, and the fault, with the settings it "
        "names as read_prices takes them.";
    // pybind11 tries the translator registered last first, so this one has to come after
    // register_exception: it then handles InputError before the plain one installed there, and the
    // message names the settings as Python knows them. An exception of another type escapes the
    // catch and goes on to the next translator.
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) {
                std::rethrow_exception(raised);
            }
        } catch (const price_reader::InputError& refusal) {
            const std::string words = price_reader::WordSettings(refusal.what(), price_reader::FrontEnd::Python);
            PyErr_SetString(error.ptr(), words.c_str());
        }
    });

    // None of the arguments has a default, so the caller passes each one; None becomes an empty
    // optional through pybind11/stl.h. The binding does not release the GIL, since the function
    // needs it on entry and gives it up itself.
    module.def("read_prices", &ReadPrices, py::arg("path"), py::arg("columns"), py::arg("dayfirst"),
               py::arg("yearfirst"), py::arg("decimal"), py::arg("encoding"), py::arg("symbol"), py::arg("notation"),
               "A price file read as kdj reads it: the bars' instants and the zones they were written in (NO_ZONE "
               "for none, UTC_ZONE for Z or an epoch number, else the offset in minutes), their prices, whether "
               "some bar has a time of day, and the reader's notes.");
    module.def("read_price_bytes", &ReadPriceBytes, py::arg("data"), py::arg("name"), py::arg("modified"),
               py::arg("columns"), py::arg("dayfirst"), py::arg("yearfirst"), py::arg("decimal"),
               py::arg("encoding"), py::arg("symbol"), py::arg("notation"),
               "The same for a file's bytes, read as a file's are; name stands for the file in messages, modified "
               "for its modification time in milliseconds since 1970 (None for a stream).");
    module.def("price_file_instruments", &PriceFileInstruments, py::arg("path"), py::arg("columns"),
               py::arg("dayfirst"), py::arg("yearfirst"), py::arg("decimal"), py::arg("encoding"),
               py::arg("symbol"), py::arg("notation"),
               "The instruments a price file's rows name (symbol, ticker, ...), each once, in the order they first "
               "appear; none for a file without such a column.");
    // The zone column holds these two values among real offsets in minutes; exporting them lets
    // Python code tell them apart without repeating the numbers.
    module.attr("NO_ZONE") = price_reader::NoZone;
    module.attr("UTC_ZONE") = price_reader::UtcZone;
    module.def("knows_encoding", &price_reader::KnowsEncoding, py::arg("name"),
               "Whether the reader converts from the encoding of this name.");
    module.def("quoted_excerpt", &price_reader::QuotedExcerpt, py::arg("text"),
               "A value for a message, as kdj quotes one: printable and cut, in double quotes.");
}

}  // namespace kdj::python
