#pragma once

// The goal lines that `make bench` ends with, one per goal:
//
//   bench::Goals goals;
//   goals.atMost("custom_filter_1m", 84.2, "ns/record", 100);
//   goals.atLeast("custom_vs_qsfpm_cold", 3.1, "x", 2.5);
//   goals.print();   // goal custom_filter_1m: 84.2 ns/record (target <= 100) ok
//
// A goal whose measurement is missing (a negative value, as MedianReporter
// gives for a benchmark that did not run) reads MISS.

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

class Goals {
public:
    void atMost(std::string name, double measured, std::string unit, double target)
    {
        m_goals.push_back({ std::move(name), measured, std::move(unit), "<=", target,
            measured >= 0 && measured <= target });
    }

    void atLeast(std::string name, double measured, std::string unit, double target)
    {
        m_goals.push_back({ std::move(name), measured, std::move(unit), ">=", target,
            measured >= 0 && measured >= target });
    }

    /// Records a goal made of several conditions, met only when `met`.
    void custom(std::string name, double measured, std::string unit, std::string op, double target, bool met)
    {
        m_goals.push_back({ std::move(name), measured, std::move(unit), std::move(op), target, met });
    }

    void print() const
    {
        for (const Goal& goal : m_goals)
            std::printf("goal %s: %.3g %s (target %s %g) %s\n", goal.name.c_str(), goal.measured,
                goal.unit.c_str(), goal.op.c_str(), goal.target, goal.met ? "ok" : "MISS");
        std::fflush(stdout);
    }

private:
    struct Goal {
        std::string name;
        double measured;
        std::string unit;
        std::string op;
        double target;
        bool met;
    };
    std::vector<Goal> m_goals;
};

} // namespace bench
