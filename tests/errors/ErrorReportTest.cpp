/*
 * Failure reports are checked as exact text, since users are asked to pass them on word for word.
 * ReportText is called directly for the layout, then ErrorReporter is run against a recording
 * interface to show that it fills in the description and hands the report over.
 */
#include "errors/ErrorReport.h"

#include <gtest/gtest.h>

#include "support/RecordingUserInterface.h"

namespace quillpress {
namespace {

TEST(ReportText, HasTheFixedLayout) {
    ReportContext context{"/opt/quillpress/bin", "https://support.example"};
    std::string text =
        ReportText(context, 53, "File not found", "GetLang", "No Language Definition file found\r\n");
    // The extra text brings its own line break here, and the layout adds two more after it, which
    // makes the two empty lines.
    EXPECT_EQ(text,
              "An Error has occured.\r\n"
              "Title        : Quillpress\r\n"
              "App Path     : /opt/quillpress/bin\r\n"
              "Software Ver : 5.0.3.\r\n"
              "Module       : GetLang.\r\n"
              "Error Number : 53\r\n"
              "Description  : File not found.\r\n"
              "Extra Info   : \r\n"
              "No Language Definition file found\r\n"
              "\r\n"
              "\r\n"
              "If the error persists, please report it at: https://support.example\r\n"
              "PLEASE SUPPLY A FULL DESCRIPTION OF THE ERROR,\r\n"
              "EXACTLY as you see it in this error message.");
}

TEST(ReportText, EmptyExtraGivesTwoEmptyLines) {
    std::string text = ReportText({"/p", "s"}, 5, "Invalid procedure call or argument", "Select Font", "");
    EXPECT_NE(text.find("Extra Info   : \r\n\r\n\r\nIf the error"), std::string::npos);
}

TEST(ErrorReporter, ShowsTheReportWithTheStandardDescription) {
    testing::RecordingUserInterface ui;
    ErrorReporter reporter(ui, {"/p", "s"});
    // Only the failure's number is given; the description checked below is derived from it.
    reporter.ReportError(Failure(FailureNumber::InputPastEndOfFile), "Load Verse Count", "x");
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_NE(ui.reports[0].find("Description  : Input past end of file.\r\n"), std::string::npos);
    EXPECT_EQ(ui.events, std::vector<std::string>{"report:Load Verse Count"});
}

}  // namespace
}  // namespace quillpress
