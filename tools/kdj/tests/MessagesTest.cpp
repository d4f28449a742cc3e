// A file name or an option value that a message quotes reaches the terminal
// printable and cut: its controls as \xHH (a name with ESC or BEL could
// retitle or clear the terminal) and a huge one as its start and "...".

#include <string>
#include <vector>

#include "price_reader/text_forms/Printable.h"
#include "tools/kdj/tests/KdjProgram.h"

namespace {

struct Quoting {
    const char* Name;
    std::vector<std::string> Arguments;  // "{}" stands for the value, alone or within an argument
    int Status;
};

// Each is refused with a message that quotes the value.
const Quoting QuotingCases[] = {
    {"price_file", {"run", "{}"}, 1},
    {"price_file_followed", {"live", "--follow", "{}"}, 1},
    {"tick_file", {"live", "PRICES", "--ticks", "{}"}, 1},
    {"out", {"run", "PRICES", "--out", "/no-such-folder/{}"}, 1},
    {"sample_out", {"sample", "--bars", "3", "--out", "/no-such-folder/{}"}, 1},
    {"chart", {"run", "PRICES", "--chart", "{}.gif"}, 2},
    {"plugin", {"--plugin", "/no-such-folder/{}.so", "run", "PRICES"}, 1},
    {"encoding", {"run", "PRICES", "--encoding", "{}"}, 2},
    {"symbol", {"run", "PRICES", "--symbol", "{}"}, 1},
    {"params", {"run", "PRICES", "--params", "{}"}, 2},
    {"columns", {"run", "PRICES", "--columns", "date,{}"}, 2},
    {"decimal", {"run", "PRICES", "--decimal", "{}"}, 2},
    {"scale", {"run", "PRICES", "--scale", "{}"}, 2},
    {"digits", {"run", "PRICES", "--digits", "{}"}, 2},
    {"from", {"run", "PRICES", "--from", "{}"}, 2},
    {"last", {"run", "PRICES", "--chart", "kdj.svg", "--last", "{}"}, 2},
    {"bars", {"sample", "--bars", "{}"}, 2},
    {"seed", {"sample", "--seed", "{}"}, 2},
    {"start", {"sample", "--start", "{}"}, 1},
    {"interval", {"sample", "--interval", "{}"}, 2},
    {"help_topic", {"help", "{}"}, 2},
    {"extra_argument", {"run", "PRICES", "{}"}, 2},
    {"option_value_joined", {"run", "PRICES", "--encoding={}"}, 2},
    {"flag_value", {"run", "PRICES", "--dayfirst={}"}, 2},
    {"follow_value", {"live", "PRICES", "--follow={}"}, 2},
};

struct Value {
    const char* Name;
    std::string Text;
    std::string Shown;  // what the message holds of it
};

const std::string Huge(100'000, 'x');

const Value Values[] = {
    {"escape_and_bell", "a\x1b]0;owned\x07" "b", "a\\x1B]0;owned\\x07b"},
    {"c1_control", "a\xc2\x9b" "2jb", "a\\xC2\\x9B2jb"},
    {"huge", Huge, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The terminal acts on none of it: no C0 control but the line ends, no DEL,
// no C1 control in UTF-8.
bool IsPrintable(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f ||
            (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0)) {
            return false;
        }
    }
    return true;
}

void PrintTo(const Quoting& quoting, std::ostream* out) { *out << quoting.Name; }
void PrintTo(const Value& value, std::ostream* out) { *out << value.Name; }

class QuotedValues : public KdjTest, public ::testing::WithParamInterface<std::tuple<Quoting, Value>> {};

TEST_P(QuotedValues, ArePrintableAndCut) {
    const auto& [quoting, value] = GetParam();
    const std::string prices = File("prices.csv", SixBars);
    std::vector<std::string> arguments;
    for (const std::string& argument : quoting.Arguments) {
        arguments.push_back(argument == "PRICES" ? prices : Replaced(argument, "{}", value.Text));
    }
    const ProgramRun run = RunKdj(arguments);
    EXPECT_EQ(run.Status, quoting.Status) << run.Err.substr(0, 300);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(IsPrintable(run.Err)) << run.Err.substr(0, 300);
    EXPECT_NE(run.Err.find(value.Shown), std::string::npos) << run.Err.substr(0, 300);
    EXPECT_LT(run.Err.size(), 1000U) << run.Err.substr(0, 300);
}

INSTANTIATE_TEST_SUITE_P(Kdj, QuotedValues, ::testing::Combine(::testing::ValuesIn(QuotingCases),
                                                                ::testing::ValuesIn(Values)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).Name) + "_" + std::get<1>(test.param).Name;
                         });

}  // namespace
