/*
 * Checks how a setting named inside a message reaches the user. SettingMark puts the setting, with
 * its value if it has one, into the text as a mark, and WordSettings replaces each mark with the
 * spelling of the command line or of Python. Text without a complete, known mark must come through
 * unchanged.
 */
#include "price_reader/text_forms/SettingText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using price_reader::FrontEnd;
using price_reader::Setting;
using price_reader::SettingMark;
using price_reader::WordSettings;

TEST(SettingText, EachSettingIsWordedAsEachFrontEndTakesIt) {
    struct Case {
        std::string Mark;
        std::string CommandLine;
        std::string Python;
    };
    // The command line takes a value as it is, while Python gets a quoted string with quotes and
    // backslashes escaped. In a list of columns, "-" becomes None.
    const Case cases[] = {
        {SettingMark(Setting::DayFirst), "--dayfirst", "dayfirst=True"},
        {SettingMark(Setting::YearFirst), "--yearfirst", "yearfirst=True"},
        {SettingMark(Setting::Decimal, "."), "--decimal .", "decimal=\".\""},
        {SettingMark(Setting::Decimal, ","), "--decimal ,", "decimal=\",\""},
        {SettingMark(Setting::Encoding, "windows-1252"), "--encoding windows-1252", "encoding=\"windows-1252\""},
        {SettingMark(Setting::Symbol, "A\"B\\C"), "--symbol A\"B\\C", "symbol=\"A\\\"B\\\\C\""},
        {SettingMark(Setting::Columns), "--columns", "columns=[...]"},
        {SettingMark(Setting::Notation, "32nds"), "--notation 32nds", "notation=\"32nds\""},
        {SettingMark(Setting::Columns, "date,-,open"), "--columns date,-,open", "columns=[\"date\", None, \"open\"]"},
    };
    for (const Case& c : cases) {
        const std::string text = "use " + c.Mark + " here";
        EXPECT_EQ(WordSettings(text, FrontEnd::CommandLine), "use " + c.CommandLine + " here");
        EXPECT_EQ(WordSettings(text, FrontEnd::Python), "use " + c.Python + " here");
    }
}

TEST(SettingText, TextWithoutAWholeSettingStaysAsItIs) {
    // The characters U+E000 and U+E002 in UTF-8, which open and close a mark.
    const std::string start = "\xEE\x80\x80";
    const std::string end = "\xEE\x80\x82";
    // In turn: no mark at all, a mark never closed, a closed mark of an unknown name, and a close
    // before its open.
    for (const std::string& text : {std::string("plain, with -- and ="), start + "dayfirst",
                                    start + "unknown" + end + " after", end + start}) {
        EXPECT_EQ(WordSettings(text, FrontEnd::Python), text);
    }
    // Two marks side by side are each replaced, with nothing added between them.
    EXPECT_EQ(WordSettings(SettingMark(Setting::DayFirst) + SettingMark(Setting::Decimal, ","), FrontEnd::Python),
              "dayfirst=Truedecimal=\",\"");
}

}  // namespace
