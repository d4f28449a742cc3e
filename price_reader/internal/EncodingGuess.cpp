#include "price_reader/internal/EncodingGuess.h"

#include <algorithm>
#include <memory>

#include <uchardet/uchardet.h>

#include "price_reader/Layout.h"

namespace price_reader {

namespace {

struct DeletedDetector {
    void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

// Names that say the bytes are text the reader takes as it stands, or that
// it already tells apart by their byte-order mark and 0 bytes: suggesting
// them for a file that is not UTF-8 would send the user round in a circle.
bool NamesNoOtherEncoding(std::string_view name) {
    return name.empty() || name == "ASCII" || name.starts_with("UTF-") || name.starts_with("X-ISO-10646");
}

}  // namespace

std::optional<std::string> GuessedEncoding(std::string_view bytes) {
    const std::unique_ptr<uchardet, DeletedDetector> detector(uchardet_new());
    if (!detector) {
        return std::nullopt;
    }
    const std::string_view shown = bytes.substr(0, std::min(bytes.size(), MostGuessedBytes));
    if (uchardet_handle_data(detector.get(), shown.data(), shown.size()) != 0) {
        return std::nullopt;
    }
    uchardet_data_end(detector.get());
    const char* const charset = uchardet_get_charset(detector.get());
    const std::string name = charset == nullptr ? "" : charset;
    if (NamesNoOtherEncoding(name) || !KnowsEncoding(name)) {
        return std::nullopt;
    }
    return name;
}

}  // namespace price_reader
