// Every supported form of a price file gives the table of the plain form.

#include <string>

#include "tools/kdj/tests/KdjProgram.h"

namespace {

// The six bars' table, as the plug-in publishes it.
const char* const SixBarTable =
    "date,K,D,J,Ref1,Ref2\n"
    "2024-01-11,75,75,75,20,80\n"
    "2024-01-12,61.53846153846154,70.51282051282051,43.58974358974359,20,80\n"
    "2024-01-15,53.57142857142857,63.369963369963365,33.97435897435899,20,80\n"
    "2024-01-16,59.375,58.16163003663004,61.80173992673993,20,80\n"
    "2024-01-17,61.76470588235294,58.23704481792716,68.82002801120451,20,80\n"
    "2024-01-18,72.22222222222221,64.45397603485839,87.75871459694986,20,80\n";

struct Form {
    const char* Name;
    const char* Text;
};

const Form Forms[] = {
    {"plain", SixBars},
    {"quoted_reordered_upper_case_crlf_bom_blank_lines",
     "\xEF\xBB\xBF\"CLOSE\",\"Low\",\"HIGH\",\"open\",\"Name, of it\",\"DATE\"\r\n"
     "\"11\",\"8\",\"12\",\"10\",\"a, \"\"quoted\"\" name\",\"2024/01/11\"\r\n\r\n"
     "10,9,13,11,x,2024/01/12\r\n10.5,10,11,10,x,2024/01/15\r\n 13 , 9.5 ,14,10.5,x,2024/01/16\r\n"
     "11,10.5,12.5,12,x,2024/01/17\r\n13,11,+13.5,11,x,2024/01/18\r\n\r\n"},
    {"semicolons_decimal_commas_day_first_dots",
     "Date;Open;High;Low;Close\n"
     "11.01.2024;10;12;8;11\n"
     "12.01.2024;11;13;9;10\n"
     "15.01.2024;10;11;10;10,5\n"
     "16.01.2024;10,5;14;9,5;13\n"
     "17.01.2024;12;12,5;10,5;11\n"
     "18.01.2024;11;13,5;11;13\n"},
    {"month_first_slashes",
     "date,open,high,low,close\n"
     "01/11/2024,10,12,8,11\n"
     "01/12/2024,11,13,9,10\n"
     "01/15/2024,10,11,10,10.5\n"
     "01/16/2024,10.5,14,9.5,13\n"
     "01/17/2024,12,12.5,10.5,11\n"
     "01/18/2024,11,13.5,11,13\n"},
    {"day_first_slashes",
     "date,open,high,low,close\n"
     "11/01/2024,10,12,8,11\n"
     "12/01/2024,11,13,9,10\n"
     "15/01/2024,10,11,10,10.5\n"
     "16/01/2024,10.5,14,9.5,13\n"
     "17/01/2024,12,12.5,10.5,11\n"
     "18/01/2024,11,13.5,11,13\n"},
    {"day_first_dashes",
     "date,open,high,low,close\n"
     "11-01-2024,10,12,8,11\n"
     "12-01-2024,11,13,9,10\n"
     "15-01-2024,10,11,10,10.5\n"
     "16-01-2024,10.5,14,9.5,13\n"
     "17-01-2024,12,12.5,10.5,11\n"
     "18-01-2024,11,13.5,11,13\n"},
    {"compact_dates",
     "time,open,high,low,close\n"
     "20240111,10,12,8,11\n"
     "20240112,11,13,9,10\n"
     "20240115,10,11,10,10.5\n"
     "20240116,10.5,14,9.5,13\n"
     "20240117,12,12.5,10.5,11\n"
     "20240118,11,13.5,11,13\n"},
    {"epoch_seconds",
     "timestamp,open,high,low,close\n"
     "1704931200,10,12,8,11\n"
     "1705017600,11,13,9,10\n"
     "1705276800,10,11,10,10.5\n"
     "1705363200,10.5,14,9.5,13\n"
     "1705449600,12,12.5,10.5,11\n"
     "1705536000,11,13.5,11,13\n"},
    {"epoch_milliseconds",
     "Timestamp,Open,High,Low,Close\n"
     "1704931200000,10,12,8,11\n"
     "1705017600000,11,13,9,10\n"
     "1705276800000,10,11,10,10.5\n"
     "1705363200000,10.5,14,9.5,13\n"
     "1705449600000,12,12.5,10.5,11\n"
     "1705536000000,11,13.5,11,13\n"},
    {"iso_midnight_with_zones",
     "datetime,open,high,low,close\n"
     "2024-01-11T00:00:00Z,10,12,8,11\n"
     "2024-01-12T01:00+01:00,11,13,9,10\n"
     "2024-01-15 00:00:00.000,10,11,10,10.5\n"
     "2024-01-16T00:00Z,10.5,14,9.5,13\n"
     "2024-01-17,12,12.5,10.5,11\n"
     "2024-01-17T19:00:00-0500,11,13.5,11,13\n"},
};

void PrintTo(const Form& value, std::ostream* out) { *out << value.Name; }

class InputForms : public KdjTest, public ::testing::WithParamInterface<Form> {};

TEST_P(InputForms, GiveTheTableOfThePlainForm) {
    const ProgramRun run = RunKdj({"run", File("prices.csv", GetParam().Text)});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, SixBarTable);
}

INSTANTIATE_TEST_SUITE_P(Kdj, InputForms, ::testing::ValuesIn(Forms),
                         [](const ::testing::TestParamInfo<Form>& form) { return std::string(form.param.Name); });

TEST_F(KdjTest, IntradayBarsFromSeparateDateAndTimeColumnsKeepTheirTimes) {
    const ProgramRun run = RunKdj({"run", File("intraday.csv",
                                               "Date,Time,Open,High,Low,Close\n"
                                               "2024.03.15,09:30,10,12,8,11\n"
                                               "2024.03.15,09:31:30.250,11,13,9,10\n")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "time,K,D,J,Ref1,Ref2");
    EXPECT_NE(run.Out.find("\n2024-03-15 09:30:00,75,75,75,20,80\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\n2024-03-15 09:31:30.250,61.53846153846154,"), std::string::npos) << run.Out;
}

TEST_F(KdjTest, OutWritesTheTableToAFileAndReplacesAnOldOne) {
    const std::string prices = File("prices.csv", SixBars);
    const std::string out = File("table.csv", "an older table\n");
    const ProgramRun run = RunKdj({"run", prices, "--out", out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadText(out), SixBarTable);
    EXPECT_EQ(Files(), (std::vector<std::string>{"prices.csv", "table.csv"}));
}

TEST_F(KdjTest, OutputsGoThroughLinksAndIntoDevices) {
    const std::string table = File("table.csv", "an older table\n");
    std::filesystem::create_symlink("table.csv", Path("link.csv"));
    const ProgramRun run =
        RunKdj({"run", File("prices.csv", SixBars), "--out", Path("link.csv").string(), "--chart", "/dev/null"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.csv")));
    EXPECT_EQ(ReadText(table), SixBarTable);
    EXPECT_EQ(Files(), (std::vector<std::string>{"link.csv", "prices.csv", "table.csv"}));
}

}  // namespace
