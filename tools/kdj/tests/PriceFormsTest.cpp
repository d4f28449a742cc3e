// Every form of the price-form corpus through the program: a form that reads
// gives the table and the chart of a plain file of its expected bars, with its
// notes on standard error; a refused one stops run and live with the refusal in the
// corpus's words and leaves no output.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "price_forms/CorpusForms.h"
#include "price_forms/PriceForm.h"
#include "tools/kdj/tests/KdjProgram.h"

namespace {

using price_forms::PriceForm;

// The command, then the form's settings as kdj's options.
std::vector<std::string> CommandFor(std::vector<std::string> command, const PriceForm& form) {
    for (const price_forms::Setting& setting : form.Settings) {
        command.push_back("--" + setting.Name);
        if (!setting.Value.empty()) {
            command.push_back(setting.Value);
        }
    }
    return command;
}

// The expected bars as the plainest price file there is.
std::string PlainFile(const PriceForm& form) {
    const auto line = [](const std::vector<std::string>& fields) {
        std::string text;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            text += (i == 0 ? "" : ",") + (fields[i] == "-" ? std::string() : fields[i]);
        }
        return text + "\n";
    };
    std::string text = line(form.Columns);
    for (const std::vector<std::string>& bar : form.Bars) {
        text += line(bar);
    }
    return text;
}

class PriceForms : public KdjTest, public ::testing::WithParamInterface<PriceForm> {};

TEST_P(PriceForms, ReadAsTheirExpectationSays) {
    const PriceForm& form = GetParam();
    const std::string prices = File("prices.csv", ReadText(form.Input));
    if (!form.Modified.empty()) {
        price_forms::SetModified(prices, form.Modified);
    }
    if (!form.Error.empty()) {
        for (const char* command : {"run", "live"}) {
            const ProgramRun run = RunKdj(CommandFor(
                {command, prices, "--out", Path("table.csv").string(), "--chart", Path("chart.svg").string()}, form));
            EXPECT_EQ(run.Status, 1) << command;
            EXPECT_EQ(run.Out, "") << command;
            EXPECT_EQ(run.Err, "kdj: " + price_forms::Named(prices, form.Error) + "\n") << command;
            EXPECT_EQ(Files(), std::vector<std::string>{"prices.csv"}) << command;
        }
        return;
    }
    // The chart draws the opens, which the table does not show; it names the
    // file, so the plain file has the same name in a folder of its own.
    const ProgramRun run = RunKdj(CommandFor({"run", prices, "--chart", Path("form.svg").string()}, form));
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::string notes;
    for (const price_forms::Message& message : form.Messages) {
        notes += "kdj: " + message.Kind + ": " + price_forms::Named(prices, message.Text) + "\n";
    }
    EXPECT_EQ(run.Err, notes);
    std::filesystem::create_directory(Path("plain"));
    const ProgramRun plain =
        RunKdj({"run", File("plain/prices.csv", PlainFile(form)), "--chart", Path("plain.svg").string()});
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(plain.Err, "");
    EXPECT_EQ(run.Out, plain.Out);
    EXPECT_EQ(ReadText(Path("form.svg")), ReadText(Path("plain.svg")));
}

// Epoch numbers and local midnights with an offset: the table writes their
// days as dates and their UTC times without a zone, as for the plain form.
TEST_F(KdjTest, ZonedFormsWriteTheTableOfThePlainForm) {
    const std::vector<std::pair<std::string, const char*>> pinned = {
        {"epoch_seconds", SixBarTable},
        {"epoch_milliseconds", SixBarTable},
        {"no_header_epoch_milliseconds_named_by_columns", SixBarTable},
        {"local_midnights_east_of_utc", SixBarTable},
        {"local_midnights_west_of_utc_across_an_offset_change", SixBarTable},
        {"epoch_microseconds", IntradayTable}};
    const std::vector<PriceForm> forms = price_forms::CorpusForms();
    for (const auto& [name, table] : pinned) {
        const auto form = std::find_if(forms.begin(), forms.end(), [&](const PriceForm& f) { return f.Name == name; });
        ASSERT_NE(form, forms.end()) << name;
        EXPECT_EQ(RunKdj(CommandFor({"run", form->Input.string()}, *form)).Out, table) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Kdj, PriceForms, ::testing::ValuesIn(price_forms::CorpusForms()),
                         [](const ::testing::TestParamInfo<PriceForm>& form) { return form.param.Name; });

}  // namespace
