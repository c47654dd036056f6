// zem-report [--odds | --steps] [--trace] [--battle K] [--player N] [--text] [--pixels] FILE, or
// --help
//
// Replays the battles of the battle file FILE with the viewer's own combat code, without a
// screen or sound, in the current directory (which holds BEAMSPEC.DAT, TORPSPEC.DAT,
// RESOURCE.PLN and TECH.MOF as for the viewer), and writes one JSON line per battle. The screen
// keeps no pixels unless --pixels is given; the output is the same either way.
#include <iostream>
#include <string>
#include <vector>

#include "tools/report/odds.h"
#include "tools/report/report_lib.h"
#include "tools/report/steps.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  report::ReportOptions options;
  std::string error;
  if (!report::ParseReportArguments(args, options, error)) {
    std::cerr << "zem-report: " << error << "\n" << report::kReportUsage;
    return 2;
  }
  if (options.help) {
    std::cout << report::kReportUsage << report::kReportHelp << report::kOddsHelp
              << report::kStepsHelp;
    return 0;
  }
  return report::RunReport(options, std::cout, std::cerr);
}
