#pragma once
#include <string>
#include <vector>

#include "GCubicBezierCurve.h"
#include "GPointBase.h"
#include "GTable.h"
#include "PythonOracle.h"

// The largest distance of the samples to the segments, measured by the
// oracle on a dense sampling of each segment.
inline double LargestDistance(const std::vector<GPointBase<double>>& samples, const GTable<GCubicBezierCurve>& curves)
{
    std::string input;
    for (const GPointBase<double>& p : samples)
        input += "P " + ExactText(p.GetX()) + " " + ExactText(p.GetY()) + "\n";
    for (int32_t i = 0; i < curves.GetCount(); ++i) {
        const GCubicBezierCurve& c = curves[i];
        input += "C";
        for (const GPointBase<double>* p : {&c.start, &c.control1, &c.control2, &c.end})
            input += " " + ExactText(p->GetX()) + " " + ExactText(p->GetY());
        input += "\n";
    }
    const std::vector<double> answer = ParseNumbers(RunOracle("curve_oracles.py", {"distance"}, input));
    return answer.empty() ? 1e300 : answer[0];
}
