/*
 * Checks ParseProgramOptions and HelpText from the outside. Each case's arguments are run with the
 * program's name put in front and standard error captured, and the test compares both whether
 * options came back and the exact line printed. The front_ends mask says which front ends the
 * build has. Further tests check the values kept from accepted arguments, and that the help names
 * only the front ends in the mask in lines that fit 80 columns.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands for a build with only the PNG writer and the window, as a mask of FrontEnd bits.
constexpr unsigned kPngOnly = static_cast<unsigned>(FrontEnd::kPng) | static_cast<unsigned>(FrontEnd::kWindow);

struct Case {
  std::vector<std::string> arguments;
  std::string said;  // on standard error, the whole line; empty where they are taken
  // All bits are set, so every front end counts as present unless a case says otherwise.
  unsigned front_ends = ~0u;
};

// As Unix programs of the kind read options, and as the program has always told its users.
TEST(ProgramOptions, ReadsAndRefusesAsTheProgramAlwaysHas) {
  // One line is printed per refused list, so the cases also fix which complaint wins: a missing
  // value outranks unknown names, which are gathered and listed without their dashes. In the
  // --size 3m case, 3 m is 118.11 inches, and at 300 pixels per inch that is 35433 pixels; 32000
  // pixels at 300 ppi are 106.7 inches, or 270.9 cm.
  const Case cases[] = {
      {{"--png", "a.png", "--figure=3XS0-KHSY9M 17bf6t1o", "--scale", " +2.5 "}, ""},
      {{"-png", "a.png", "-size", "A4", "-ppi=600"}, ""},
      {{"--png", "-", "--steps", "300"}, ""},
      {{"--root", "--window-id", "0x1A", "--watch", "3"}, ""},
      {{"--nope"}, "Unknown option 'nope'"},
      {{"--nope", "-nada", "--png"}, "Missing value after '--png'"},
      {{"--nope", "-nada"}, "Unknown options: nope, nada"},
      {{"--png="}, "--png needs a value"},
      {{"--full-screen=yes"}, "Unexpected value after '--full-screen'"},
      {{"--png", "a.png", "--scale=2", "--scale", "3"}, "--scale is given twice"},
      {{"--png", "a.png", "--", "--scale"}, "unexpected argument \"--scale\""},
      {{"--png", "a.png", "--scale", "0x10"}, "--scale takes a number from 0.25 to 64, not \"0x10\""},
      {{"--png", "a.png", "--scale", "nan"}, "--scale takes a number from 0.25 to 64, not \"nan\""},
      {{"--png", "a.png", "--steps", "1.5"}, "--steps takes a whole number from 0 to 500000, not \"1.5\""},
      {{"--slideshow", "0"}, "--slideshow takes a number from 1 to 86400, not \"0\""},
      {{"--png", "a.png", "--size", "3m"},
       "--size 3m is 35433 pixels across at 300 pixels per inch; the largest is 32000 (270.9 cm)"},
      {{"--png", "a.png", "--size", "10px"}, "--size 10px is 10 pixels across; the smallest is 125"},
      {{"--png", "a.png", "--ppi", "300"}, "--ppi goes with --size"},
      {{"--scale", "2"}, "--scale goes with --png"},
      {{"--window-id", "0"}, "--window-id takes an X window's number, decimal or 0x hex, not \"0\""},
      {{"--root", "--png", "a.png"}, "--root does not go with --png"},
      {{"--png", "a.png", "--full-screen"}, "--full-screen does not go with --png"},
      {{"--png", "a.png", "--figure", "3XS0KHSY9M17BF6T11"},
       "\"3XS0KHSY9M17BF6T11\" is not a figure code: its characters do not agree with their check; it may be "
       "mistyped"},
      // A program without some front ends does not know their options.
      {{"--video", "a.mp4"}, "Unknown option 'video'", kPngOnly},
      {{"--png", "a.png", "--watch", "3"}, "--watch does not go with --png", kPngOnly},
  };
  for (const Case& c : cases) {
    // The name goes first, as in argv, and it is the prefix of every message.
    std::vector<std::string> arguments = {"tavelune"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    testing::internal::CaptureStderr();
    const bool taken = ParseProgramOptions(arguments, c.front_ends).has_value();
    const std::string said = testing::internal::GetCapturedStderr();
    // The first argument names the case that failed.
    EXPECT_EQ(taken, c.said.empty()) << c.arguments.front();
    // A refusal is a single line: the name, the message, and the pointer to --help.
    EXPECT_EQ(said, c.said.empty() ? "" : "tavelune: " + c.said + "; see --help\n");
  }
}

TEST(ProgramOptions, KeepsWhatWasGiven) {
  const std::optional<ProgramOptions> options = ParseProgramOptions(
      {"tavelune", "-png=out.png", "--figure", "3xs0-khsy9m 17bf6t10", "--scale", "1.5", "--", "--"});
  ASSERT_FALSE(options);  // the second "--" is an argument after the options
  const std::optional<ProgramOptions> png =
      ParseProgramOptions({"tavelune", "-png=out.png", "--figure", "3xs0-khsy9m 17bf6t10", "--scale", "1.5"});
  ASSERT_TRUE(png);
  EXPECT_EQ(png->front_end, FrontEnd::kPng);
  EXPECT_EQ(png->png, "out.png");
  // The code comes back in upper case, without its dash and space.
  EXPECT_EQ(png->figure->Code(), "3XS0KHSY9M17BF6T10");
  EXPECT_EQ(png->scale, 1.5);
  // A --figure value that is not a code is kept as a file name, and without --png the window is
  // the front end.
  const std::optional<ProgramOptions> file = ParseProgramOptions({"tavelune", "--figure", "Saved.PNG"});
  ASSERT_TRUE(file);
  EXPECT_EQ(file->front_end, FrontEnd::kWindow);
  EXPECT_EQ(file->figure_file, "Saved.PNG");
  // Asking for help does not save a list that has a malformed option.
  EXPECT_EQ(ParseProgramOptions({"tavelune", "-h", "--png"}).has_value(), false);
  EXPECT_EQ(ParseProgramOptions({"tavelune", "-?"})->front_end, FrontEnd::kInfo);
}

TEST(ProgramOptions, HelpNamesOnlyTheFrontEndsThere) {
  const std::string everything = HelpText(), png = HelpText(kPngOnly);
  EXPECT_NE(everything.find("\n  --video <FILE>"), std::string::npos);
  EXPECT_EQ(png.find("\n  --video"), std::string::npos);
  EXPECT_NE(png.find("\n  --png <FILE>"), std::string::npos);
  // Walks each line that ends in a newline; end - at is its length without the newline.
  for (std::size_t at = 0, end; (end = everything.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_LE(end - at, 79u) << everything.substr(at, end - at);
  }
}

}  // namespace
