// zem-report --steps: a battle's figures and events step by step, one JSON line per step.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/report/report_lib.h"
#include "tools/report/step_figures.h"

namespace report {

std::string StepJson(int battle, const stepfigures::StepFigures& step);
extern const char* const kStepsHelp;

// Replays the battles as the plain report does and writes each one's step lines; a battle that
// stops with a fatal error gets the lines of the steps that ended and one line that says so,
// and the report stops there (status 1).
int RunSteps(const std::vector<uint8_t>& file, const std::vector<int>& battles, std::ostream& out);

}  // namespace report
