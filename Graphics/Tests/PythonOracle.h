#pragma once
#include <string>
#include <vector>

// Runs one of the checked-in oracle scripts (Tests/Oracles) with Debian's
// python3 as an argument vector, feeding it input on standard input, and
// gives back what it printed. A failing script fails the calling test.
std::string RunOracle(const std::string& script, const std::vector<std::string>& args,
                      const std::string& input = std::string());

// The numbers of a text, whitespace separated ("nan" and "inf" included).
std::vector<double> ParseNumbers(const std::string& text);

// The lines of a text, each split into its numbers.
std::vector<std::vector<double>> ParseNumberLines(const std::string& text);

// Numbers written so that python reads back the same double.
std::string ExactText(double value);
